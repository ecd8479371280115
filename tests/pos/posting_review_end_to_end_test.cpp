#include "payment_fixture.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "printing/tfimprfactura.h"

using namespace kelvaro;

namespace {

// The demo till posts each invoice as it closes, through the sales interface of its prefix FV.
class PostingReviewAtTheTill : public test::PaymentFixture
{
protected:
    void SetUp() override
    {
        PaymentFixture::SetUp();
        configurar("POS", "CONTABILIZAR FACTURAS EN LINEA", "SI");
        fprincipal->contabilizar_en_linea = true;
    }
    // Rings two items up through the quantity panel and pays them in cash with F2, F2.
    qint64 vendaYPague(Tffactpos05 *w)
    {
        for (const char *codigo : {"10001", "10005"})
            item(w, QLatin1String(codigo), QStringLiteral("1"));
        EXPECT_TRUE(ui::Messages::takeShownTexts().isEmpty());
        const qint64 ticket = w->ticket->id();
        EXPECT_TRUE(efectivo(w, QStringLiteral("50000")));
        tecla(w->Recibido, Qt::Key_F2);
        return valor(QStringLiteral("SELECT FACT_UUID FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ticket))
            .toLongLong();
    }
    // The print window the closing opens: the cashier leaves it.
    static int impresion(QDialog *d)
    {
        EXPECT_NE(qobject_cast<Tfimprfactura *>(d), nullptr);
        return int(QDialog::Rejected);
    }
};

// With the interface set to review, the cashier sees the proposal before it is stored: she moves the sales
// line to the wholesale centre and saves; the voucher balances in both books and carries that
// centre. With the review off, no window opens and the voucher is there all the same.
TEST_F(PostingReviewAtTheTill, TheCashierReviewsThePosting)
{
    revision(true);
    Tffactpos05 *w = abrir();
    ASSERT_NE(w, nullptr);
    bool revisada = false;
    ui::Modal::answer([&](QDialog *d) { return corrija_centro(d, QStringLiteral("MAYO"), revisada); });
    ui::Modal::answer(&PostingReviewAtTheTill::impresion);
    const qint64 factura = vendaYPague(w);
    ASSERT_NE(factura, 0);
    EXPECT_TRUE(revisada);
    EXPECT_TRUE(ui::Messages::takeShownTexts().isEmpty());

    const qint64 comprobante = valor(QStringLiteral("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE "
                                                    "ENCO_TIPOREF = 31 AND ENCO_IDREF = %1")
                                         .arg(factura))
                                   .toLongLong();
    ASSERT_NE(comprobante, 0) << "the reviewed posting became its voucher";
    for (const char *libro : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
        SCOPED_TRACE(libro);
        auto sumas = consulta(
            QStringLiteral("SELECT SUM(CODE_DEBITO), SUM(CODE_CREDITO) FROM %1 WHERE ENCO_CONSEC = %2")
                .arg(QLatin1String(libro))
                .arg(comprobante));
        EXPECT_EQ(Money::fromVariant(sumas->value(0, 0)), Money::fromVariant(sumas->value(0, 1)));
        EXPECT_GT(Money::fromVariant(sumas->value(0, 0)), Money());
    }
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = %1 AND CENT_COD = "
                             "'MAYO'")
                  .arg(comprobante))
            .toInt(),
        1)
        << "the line carries the centre the cashier chose";
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTABILIZACION")).toInt(), 0);

    // Review off: the next sale is posted in its closing's unit, and no window shows.
    revision(false);
    ui::Modal::answer(&PostingReviewAtTheTill::impresion);
    const qint64 otra = vendaYPague(w);
    ASSERT_NE(otra, 0);
    EXPECT_TRUE(ui::Modal::leftovers().isEmpty())
        << ui::Modal::leftovers().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(
        valor(QStringLiteral(
                  "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 31 AND ENCO_IDREF = "
                  "%1")
                  .arg(otra))
            .toInt(),
        1);
}

} // namespace
