#include <QImage>
#include <QLabel>
#include <map>

#include "arqueo_fixture.h"
#include "cash/arqueo_print.h"
#include "platform/settings/appsettings.h"

using namespace kelvaro;

namespace {

// The count's print on the demo's receipt-roll layouts. A count here is stored as a save leaves it: one
// line per denomination of the master, the pieces given, the others 0.
class TfimprarqueoTest : public test::ArqueoFixture
{
protected:
    qint64 guardado(const char *prefijo, const std::map<int, int> &piezas, const char *saldo = "0",
                    const char *consignaciones = "0", const char *egresos = "0", const char *anulado = "N")
    {
        const qint64 id = ++m_id;
        sql(QStringLiteral(
                "INSERT INTO ARQUEO_CAJA (ARQC_ID, PREF_PRE, ARQC_NUMERO, ARQC_FECHA, ARQC_HORA, "
                "ARQC_CAJA, ARQC_OBS, ARQC_SALDO, ARQC_CONSPEND, ARQC_EGRPEND, ARQC_ANULADO) VALUES "
                "(%1, '%2', '', '2026-06-15', '18:30:00', 1, 'CIERRE DE TURNO', %3, %4, %5, '%6')")
                .arg(id)
                .arg(QLatin1String(prefijo), QLatin1String(saldo), QLatin1String(consignaciones),
                     QLatin1String(egresos), QLatin1String(anulado)));
        sql(QStringLiteral("INSERT INTO ARQUEO_CAJA_DET (ARQC_ID, ARQD_ITEM, DENO_ID, ARQD_CANT, ARQD_MONTO, "
                           "ARQD_TOTAL) SELECT %1, DENO_ID, DENO_ID, 0, DENO_MONTO, 0 FROM DENOMINACIONES")
                .arg(id));
        for (const auto &[deno, n] : piezas)
            sql(QStringLiteral(
                    "UPDATE ARQUEO_CAJA_DET SET ARQD_CANT = %1, ARQD_TOTAL = %1 * ARQD_MONTO WHERE "
                    "ARQC_ID = %2 AND DENO_ID = %3")
                    .arg(n)
                    .arg(id)
                    .arg(deno));
        return id;
    }

    // The print window of a count, as the save or the consultation hands it over, and one key pressed.
    void imprima(qint64 id, int key = Qt::Key_F2, bool *cerrada = nullptr)
    {
        fdmcja->id_impr_arqueo = QString::number(id);
        Tfimprarqueo w;
        EXPECT_TRUE(fdmcja->id_impr_arqueo.isEmpty()) << "the window takes the count once";
        tecla(&w, key);
        if (cerrada)
            *cerrada = w.result() == QDialog::Accepted;
    }

    QString ultimo()
    {
        EXPECT_FALSE(impresos.empty());
        return impresos.empty() ? QString() : textoImpreso(impresos.back()).simplified();
    }

    qint64 m_id = 100;
};

// The count on paper: the header, a line per denomination with its pieces and amount, and after the last
// line the money counted, the pending amounts, the balance and both differences; a denomination without
// pieces leaves its places empty unless the settings print zeros.
TEST_F(TfimprarqueoTest, LinesTotalsAndDifferences)
{
    const qint64 id = guardado("0000", {{2, 3}, {9, 4}}, "153000", "1000", "0");
    bool cerrada = false;
    imprima(id, Qt::Key_F2, &cerrada);
    EXPECT_TRUE(cerrada);
    ASSERT_EQ(impresos.size(), 1u);
    EXPECT_EQ(impresos[0].title(), QStringLiteral("Arqueo caja No. 0000000001"));
    EXPECT_EQ(impresos[0].pageSize(), QSizeF(3.15, 14.0));
    const QString texto = ultimo();
    for (const char *esperado :
         {"ARQUEO DE CAJA No. 0000 000001", "Fecha: 2026/06/15", "Hora: 18:30:00", "Caja: 1 CAJA PRINCIPAL",
          "Responsable: SUPERVISOR DE CAJAS", "ORIGINAL", "Billete de $50.000 3 150,000",
          "Moneda de $500 4 2,000", "Dinero contado $152,000", "Consignaciones pendientes $1,000",
          "Saldo sistema $153,000", "Diferencia inicial $1,000"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Zeros print nothing: the net difference (153.000 − 153.000), the disbursements, an empty line's amount.
    EXPECT_TRUE(texto.contains(QStringLiteral("Diferencia neta Base"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Billete de $20.000 Billete de $10.000")))
        << texto.toStdString();

    setting(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
            QStringLiteral("IMPRIMIR CANTIDADES Y PRECIOS EN CERO"), QStringLiteral("SI"));
    imprima(id);
    const QString conCeros = ultimo();
    EXPECT_TRUE(conCeros.contains(QStringLiteral("Billete de $100.000 0 0"))) << conCeros.toStdString();
    EXPECT_TRUE(conCeros.contains(QStringLiteral("Diferencia neta $0"))) << conCeros.toStdString();
}

// F10 prints with the layout of the prefix "0000" even when the count's prefix has its own, and keeps it
// for the window's later prints. Copies: with the setting to wait, the window stays after a print, and
// each print counts a copy and names it.
TEST_F(TfimprarqueoTest, F10AndCopies)
{
    sql(QStringLiteral("UPDATE FORMATO_LINEAS SET FOLI_CADENA = 'ARQUEO CAJA 1 No.' WHERE TIDO_COD = 67 "
                       "AND PREF_PRE = 'AR' AND FOLI_CADENA = 'ARQUEO DE CAJA No.'"));
    const qint64 id = guardado("AR", {{1, 1}});
    imprima(id);
    const QString propio = ultimo();
    EXPECT_TRUE(propio.contains(QStringLiteral("ARQUEO CAJA 1 No. AR 000001"))) << propio.toStdString();
    imprima(id, Qt::Key_F10);
    EXPECT_TRUE(ultimo().contains(QStringLiteral("ARQUEO DE CAJA No. AR 000001")));

    setting(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
            QStringLiteral("ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS"), QStringLiteral("SI"));
    impresos.clear();
    fdmcja->id_impr_arqueo = QString::number(id);
    Tfimprarqueo w;
    tecla(&w, Qt::Key_F10);
    tecla(&w, Qt::Key_Return);
    EXPECT_NE(w.result(), int(QDialog::Accepted)) << "it waits for more copies";
    ASSERT_EQ(impresos.size(), 2u);
    EXPECT_TRUE(textoImpreso(impresos[0]).contains(QStringLiteral("COPIA 2")));
    EXPECT_TRUE(textoImpreso(impresos[1]).contains(QStringLiteral("COPIA 3")));
    EXPECT_TRUE(textoImpreso(impresos[1]).contains(QStringLiteral("ARQUEO DE CAJA No."))) << "F10 stays";
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COPI_IMPRESAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 67 AND COPI_IDDOC "
                             "= %1")
                  .arg(id))
            .toInt(),
        4);
}

// More lines than a page holds: with pages allowed, "PASAN" closes the page and the header opens the next;
// the annulled picture, in its own size an inch from the corner, is on the first page only. Without
// pages, the lines that do not fit are not printed.
TEST_F(TfimprarqueoTest, PagesPasanAndTheAnnulledPicture)
{
    QImage anulado(192, 96, QImage::Format_RGB32);
    anulado.fill(Qt::red);
    anulado.setDotsPerMeterX(3780); // 96 dpi
    anulado.setDotsPerMeterY(3780);
    ASSERT_TRUE(anulado.save(settings::applicationFile(QStringLiteral("anulado.bmp")), "BMP"));
    sql(QStringLiteral("UPDATE FORMATOS SET FORM_NROITEMS = 5 WHERE TIDO_COD = 67"));
    const qint64 id = guardado("0000", {{1, 1}, {12, 2}}, "0", "0", "0", "S");
    imprima(id);
    ASSERT_EQ(impresos.size(), 1u);
    const print::PageDocument &doc = impresos[0];
    ASSERT_EQ(doc.pageCount(), 3); // 12 lines, 5 a page
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        int pasan = 0, dibujos = 0;
        for (const print::PageItem &i : doc.page(p)) {
            pasan += i.kind == print::PageItem::Kind::Text && i.text == QLatin1String("PASAN");
            if (i.kind == print::PageItem::Kind::Picture) {
                ++dibujos;
                // Its own size: 192 x 96 pixels at 96 dpi, an inch from the top-left corner.
                EXPECT_NEAR(i.rect.left(), 1, 1e-6);
                EXPECT_NEAR(i.rect.top(), 1, 1e-6);
                EXPECT_NEAR(i.rect.width(), 2, 1e-3);
                EXPECT_NEAR(i.rect.height(), 1, 1e-3);
            }
        }
        EXPECT_EQ(pasan, p < 2 ? 1 : 0);
        EXPECT_EQ(dibujos, p == 0 ? 1 : 0);
    }
    EXPECT_TRUE(textoImpreso(doc).simplified().contains(QStringLiteral("Moneda de $50 2 100")));

    sql(QStringLiteral("UPDATE FORMATOS SET FORM_PAGINAS = 'N' WHERE TIDO_COD = 67"));
    imprima(id);
    EXPECT_EQ(impresos.back().pageCount(), 1);
    const QString texto = ultimo();
    EXPECT_FALSE(texto.contains(QStringLiteral("PASAN")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Moneda de $50 2"))) << "the twelfth line does not fit";
}

// A count whose layout is missing prints nothing, says so and the window still closes.
TEST_F(TfimprarqueoTest, NoLayout)
{
    sql(QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL) VALUES (67, 'SF', '1')"));
    const qint64 id = guardado("SF", {{1, 1}});
    bool cerrada = false;
    imprima(id, Qt::Key_F2, &cerrada);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("No se encontró el formato de impresión.")});
    EXPECT_TRUE(impresos.empty());
    EXPECT_TRUE(cerrada);
}

} // namespace
