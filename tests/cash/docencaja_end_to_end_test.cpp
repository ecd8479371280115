#include <QCoreApplication>

#include "arqueo_fixture.h"
#include "cash/tfdocencaja.h"

using namespace kelvaro;

namespace {

using DocumentosDelDia = test::ArqueoFixture;

// A day at the till, then the point's register in the held-documents window: the cash balance is
// yesterday's cash and the cash of the day's sales (change given back), and cash never shows as a
// document.
TEST_F(DocumentosDelDia, TheRegisterShowsTheCashOfTheDay)
{
    efectivoEnCaja(QStringLiteral("2026-06-14"), QStringLiteral("100705"));
    Tffactpos05 *venta = abrir();
    ASSERT_NE(venta, nullptr);
    item(venta, QStringLiteral("10001"), QStringLiteral("2"));
    item(venta, QStringLiteral("7701234100056"));
    ASSERT_EQ(venta->CFactura->money(QStringLiteral("FACT_TOTAL")), m("19320"));
    ASSERT_TRUE(efectivo(venta, QStringLiteral("20000")));
    QString entregada;
    imprimaAlCerrar(entregada);
    tecla(venta->Recibido, Qt::Key_F2);
    ASSERT_FALSE(entregada.isEmpty()) << "the sale closed into its invoice";
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList());

    const int caja = valor(QStringLiteral("SELECT CAJA_ID FROM PUNTO_VENTA WHERE PTVT_ID = 1")).toInt();
    Tfdocencaja w(caja, QDate(2026, 6, 15), false);
    EXPECT_EQ(w.caja(), caja);
    EXPECT_EQ(w.QDocencaja->recordCount(), 0);
    EXPECT_EQ(w.saldo_efectivo(), m("120025"));
    EXPECT_EQ(w.saldo_total(), m("120025"));
    // The day before, the sale was not there yet.
    Tfdocencaja ayer(caja, QDate(2026, 6, 14), false);
    EXPECT_EQ(ayer.saldo_efectivo(), m("100705"));
}

} // namespace
