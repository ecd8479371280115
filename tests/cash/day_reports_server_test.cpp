#include "cash/tfcierrevend.h"
#include "cash/tfinfartvend.h"
#include "cash/tfinfodev.h"
#include "platform/print/print_output.h"
#include "pos/till_server_fixture.h"

using namespace kelvaro;

namespace {

using test::TillOnTheServer;
using DayReportsOnTheServer = TillOnTheServer;

QString texts(const print::PageDocument &doc)
{
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const print::PageItem &it : doc.page(p))
            if (it.kind == print::PageItem::Kind::Text)
                out << it.text;
    return QLatin1Char('|') + out.join(QLatin1Char('|')) + QLatin1Char('|');
}

// An ordinary user of the server (no administrator, without the administrators' role) sells, and then
// prints the three reports of the day: the database lets him run their procedures, and they read what
// the sale stored.
TEST_F(DayReportsOnTheServer, AnOrdinaryUserPrintsTheReportsOfHisDay)
{
    print::overrideInstalledPrinters(QStringList{QStringLiteral("Caja")}, QStringLiteral("Caja"));
    std::vector<print::PageDocument> impresos;
    print::capturePrinting([&](const print::PageDocument &doc, const QString &) {
        impresos.push_back(doc);
        return true;
    });

    Tffactpos05 *w = abrir();
    ASSERT_NE(w, nullptr);
    item(w, QStringLiteral("10001"), QStringLiteral("2"));
    item(w, QStringLiteral("10005"));
    ASSERT_TRUE(efectivo(w, QStringLiteral("20000")));
    QString entregada;
    imprimaAlCerrar(entregada);
    tecla(w->Recibido, Qt::Key_F2);
    ventana.reset();
    ASSERT_EQ(impresos.size(), 1u) << "the invoice";
    // A return of the day, stored by the administrator as the return entry will.
    sql(QStringLiteral(
        "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, VEND_COD, PTVT_ID, DEVT_FECHA, "
        "DEVT_IVAMONTO, DEVT_TOTAL) VALUES (1, 'DV', '000001', 1, 1, '2026-06-15', 475, 9975)"));
    sql(QStringLiteral(
        "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, BODE_COD, ARTI_COD, DVDE_CANT, "
        "DVDE_UNIDAD, DVDE_PRUNIT, DVDE_IVAMONTO, DVDE_TOTAL) VALUES (1, 1, '01', '10005', 1, 'UND', 9975, "
        "475, 9975)"));
    fdm->fecha_documento = fprincipal->fecha_trabajo;

    Tfinfartvend ventas;
    ventas.SpeedButton1Click();
    Tfcierrevend cierre;
    cierre.SpeedButton1Click();
    Tfinfodev devoluciones;
    devoluciones.SpeedButton1Click();
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList());
    ASSERT_EQ(impresos.size(), 4u);
    // Sales by article: the day's invoice; the close: its net after the return; the returns: the beans.
    EXPECT_TRUE(texts(impresos[1]).contains(QStringLiteral("|$19,320|"))) << texts(impresos[1]).toStdString();
    EXPECT_TRUE(texts(impresos[2]).contains(QStringLiteral("|9,345|"))) << texts(impresos[2]).toStdString();
    EXPECT_TRUE(texts(impresos[3]).contains(QStringLiteral("|$9,975|"))) << texts(impresos[3]).toStdString();

    print::capturePrinting(nullptr);
    print::overrideInstalledPrinters(std::nullopt);
}

} // namespace
