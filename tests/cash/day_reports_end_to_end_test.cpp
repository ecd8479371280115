#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cash/cash_commands.h"
#include "cash/tfcierrevend.h"
#include "core/commands.h"
#include "core/tdtsetupform.h"
#include "core/tformmypreview.h"
#include "platform/print/print_output.h"
#include "pos/payment_fixture.h"
#include "support/external_tools.h"

using namespace kelvaro;

namespace {

// A day at the demo till: tickets rung up and paid in cash through the sale window by two salespeople,
// then the day reports printed from the main window's commands to PDF files through the print options,
// and read back as a person reads the paper.
class DayReportsEndToEnd : public test::PaymentFixture
{
protected:
    void SetUp() override
    {
        PaymentFixture::SetUp();
        cash::registrar_comandos();
        installPrintWindows();
        // The demo's administrator closes the day (no supervisor key), with the company the login read.
        fprincipal->administrador = true;
        fprincipal->nombre_compania = QStringLiteral("Comercializadora Demo S.A.S.");
        fprincipal->nit_compania = QStringLiteral("900123456");
        print::overrideInstalledPrinters(QStringList{QStringLiteral("Caja")}, QStringLiteral("Caja"));
        // The invoices printed as each sale closes go to the captured printer.
        print::capturePrinting([](const print::PageDocument &, const QString &) { return true; });
        ASSERT_TRUE(carpeta.isValid());
    }
    void TearDown() override
    {
        print::capturePrinting(nullptr);
        print::overrideInstalledPrinters(std::nullopt);
        core::Comandos::limpiar();
        PaymentFixture::TearDown();
    }

    // A sale of the salesperson: the items through the quantity panel (code and quantity; a negative
    // quantity takes an item back in return mode), then cash and F2.
    void venta(int vendedor, const std::vector<std::pair<QString, QString>> &items, const QString &entregado)
    {
        fprincipal->vendedor = vendedor;
        Tffactpos05 *w = abrir();
        ASSERT_NE(w, nullptr);
        for (const auto &[codigo, cantidad] : items) {
            if (cantidad.startsWith(QLatin1Char('-')))
                w->lbdevol->show(); // return mode, as F3 leaves it
            item(w, codigo, cantidad);
        }
        EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList()) << "no line was refused";
        const qint64 ticket = w->ticket->id();
        ASSERT_TRUE(efectivo(w, entregado));
        QString entregada;
        imprimaAlCerrar(entregada);
        tecla(w->Recibido, Qt::Key_F2);
        ASSERT_FALSE(valor(QStringLiteral("SELECT FACT_UUID FROM FACTURAS_POS WHERE FACT_ID = :id"),
                           {{QStringLiteral("id"), ticket}})
                         .isNull())
            << "the sale closed into its invoice";
        ventana.reset();
    }

    // Runs a command of the main window; its report window prints with F2 and the print options send
    // the report to a PDF file. Returns the text of the file.
    QString imprima(const QString &comando, const QString &archivo)
    {
        const QString base = carpeta.filePath(archivo);
        ui::Modal::answer([](QDialog *d) {
            EXPECT_TRUE(qobject_cast<cash::DayReportWindow *>(d)) << d->metaObject()->className();
            tecla(d, Qt::Key_F2);
            return int(QDialog::Accepted);
        });
        ui::Modal::answer([base](QDialog *d) {
            auto *opciones = qobject_cast<TdtSetupForm *>(d);
            EXPECT_NE(opciones, nullptr);
            if (!opciones)
                return int(QDialog::Rejected);
            EXPECT_EQ(opciones->windowTitle(), QStringLiteral("Opciones"));
            opciones->Archivo->setChecked(true);
            opciones->NombreArchivo->setText(base);
            opciones->OK->click();
            return opciones->result();
        });
        fprincipal->ejecutar_comando(comando);
        EXPECT_TRUE(ui::Modal::leftovers().isEmpty()) << ui::Modal::leftovers().join(u',').toStdString();
        return test::pdfText(base + QStringLiteral(".pdf"));
    }

    // The amounts printed on the lines that begin with a label, as the paper shows them ("39,991").
    static std::vector<Money> montos(const QString &texto, const QString &etiqueta)
    {
        static const QRegularExpression numero(QStringLiteral("(-?[\\d,]+(?:\\.\\d+)?)\\s*$"));
        std::vector<Money> out;
        for (const QString &linea : texto.split(QLatin1Char('\n'))) {
            if (!linea.trimmed().startsWith(etiqueta))
                continue;
            const QRegularExpressionMatch mt = numero.match(linea);
            if (mt.hasMatch())
                out.push_back(*Money::parse(mt.captured(1).remove(QLatin1Char(','))));
        }
        return out;
    }
    static Money monto(const QString &texto, const QString &etiqueta)
    {
        const std::vector<Money> m = montos(texto, etiqueta);
        EXPECT_EQ(m.size(), 1u) << etiqueta.toStdString() << " in\n" << texto.toStdString();
        return m.empty() ? Money() : m.front();
    }

    Money facturasDelDia()
    {
        return Money::fromVariant(valor(QStringLiteral(
            "SELECT SUM(FACT_TOTAL) FROM FACTURAS WHERE PTVT_ID = 1 AND FACT_FECHA = '2026-06-15' "
            "AND FACT_ANULADO = 'N'")));
    }

    QTemporaryDir carpeta;
};

TEST_F(DayReportsEndToEnd, TheReportsOfADayOfSalesAddUp)
{
    configurar("GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
    // Salesperson 1: rice and beans; then rice, beans and the rice taken back in the same ticket.
    venta(1,
          {{QStringLiteral("10001"), QStringLiteral("2")},
           {QStringLiteral("7701234100056"), QStringLiteral("1")}},
          QStringLiteral("20000"));
    venta(1,
          {{QStringLiteral("10001"), QStringLiteral("1")},
           {QStringLiteral("10005"), QStringLiteral("1")},
           {QStringLiteral("10001"), QStringLiteral("-1")}},
          QStringLiteral("10000"));
    // Salesperson 2: three beans.
    venta(2, {{QStringLiteral("10005"), QStringLiteral("3")}}, QStringLiteral("30000"));
    const Money dia = facturasDelDia();
    ASSERT_EQ(dia, m("9345") + m("9975") + m("9975") + m("29925"));

    configurar("GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI");
    // Sales by article: the sums are the day's invoices, the rice taken back netted.
    const QString articulos = imprima(QStringLiteral("VxArticulo"), QStringLiteral("articulos"));
    EXPECT_EQ(monto(articulos, QStringLiteral("TOTAL VENDIDO")), dia) << articulos.toStdString();
    EXPECT_EQ(monto(articulos, QStringLiteral("Artículos")), m("2"));
    EXPECT_TRUE(articulos.contains(QStringLiteral("PUNTO DE VENTA 1"))) << articulos.toStdString();

    // The close by salesperson: its net is the day's invoices, and the salespeople's nets add up to it.
    const QString cierre = imprima(QStringLiteral("Cierre Vend."), QStringLiteral("cierre"));
    EXPECT_EQ(monto(cierre, QStringLiteral("TOTAL NETO")), dia) << cierre.toStdString();
    EXPECT_EQ(monto(cierre, QStringLiteral("Total facturas")), dia);
    const std::vector<Money> netos = montos(cierre, QStringLiteral("Fact."));
    ASSERT_EQ(netos.size(), 2u) << cierre.toStdString();
    EXPECT_EQ(netos[0], m("9345") + m("9975") + m("9975"));
    EXPECT_EQ(netos[0] + netos[1], dia);

    // A return of the day, stored as the return entry stores it: beans of the first sale of salesperson 2.
    const qint64 factura =
        valor(QStringLiteral("SELECT FIRST 1 FACT_ID FROM FACTURAS WHERE VEND_COD = 2")).toLongLong();
    sql(QStringLiteral(
            "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, VEND_COD, PTVT_ID, DEVT_FECHA, "
            "DEVT_FACTID, DEVT_IVAMONTO, DEVT_TOTAL) VALUES (1, 'DV', '000001', 2, 1, '2026-06-15', %1, "
            "475, 9975)")
            .arg(factura));
    sql(QStringLiteral(
        "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, BODE_COD, ARTI_COD, DVDE_CANT, "
        "DVDE_UNIDAD, DVDE_PRUNIT, DVDE_IVAMONTO, DVDE_TOTAL) VALUES (1, 1, '01', '10005', 1, 'UND', 9975, "
        "475, 9975)"));
    const QString devoluciones = imprima(QStringLiteral("Dev. día"), QStringLiteral("devoluciones"));
    const Money devuelto = monto(devoluciones, QStringLiteral("TOTAL DEVUELTO"));
    EXPECT_EQ(devuelto, m("9975")) << devoluciones.toStdString();
    EXPECT_EQ(monto(devoluciones, QStringLiteral("Líneas devueltas")), m("1"));

    // The close again: the return comes off salesperson 2 and off the point's net.
    const QString despues = imprima(QStringLiteral("Cierre Vend."), QStringLiteral("cierre2"));
    EXPECT_EQ(monto(despues, QStringLiteral("Devoluciones")), devuelto) << despues.toStdString();
    EXPECT_EQ(monto(despues, QStringLiteral("TOTAL NETO")), dia - devuelto);
    const std::vector<Money> netos2 = montos(despues, QStringLiteral("Fact."));
    ASSERT_EQ(netos2.size(), 2u);
    EXPECT_EQ(netos2[0], netos[0]);
    EXPECT_EQ(netos2[1], netos[1] - devuelto);
}

} // namespace
