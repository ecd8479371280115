/*
 * Checks that a document's header, its lines and its number are written in one data::runUnit
 * transaction. A failing line rolls back the header, the lines and the number taken from PREFIJOS,
 * leaves every dataset edit pending and shows one error dialog. SetUp adds a lines table tied to
 * FACTURAS and a PT prefix whose counter is at 00000100. It also accepts every dialog and keeps
 * the engine message of each error dialog in mostrados.
 */
#include "core/tfmenserror.h"
#include "core_fixture.h"

using namespace kelvaro;
using data::Dataset;

namespace {

// A document is its header, its lines and its number: stored together or not at all.
class DocumentUnit : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // TOTAL NOT NULL is what makes the third line fail, and the cascade removes lines together
        // with their invoice.
        company(QStringLiteral(
            "CREATE TABLE LINEAS_FACTURA (FACT_ID BIGINT NOT NULL REFERENCES FACTURAS (FACT_ID) "
            "ON DELETE CASCADE, ITEM INTEGER NOT NULL, TOTAL NUMERIC(18,4) NOT NULL, "
            "PRIMARY KEY (FACT_ID, ITEM))"));
        // PREF_ACTUAL is the counter tome_numero takes from: it holds 00000100 before a save and
        // 00000101 after a successful one.
        company(QStringLiteral(
            "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_AUTO, PREF_ACTUAL) VALUES (31, 'PT', "
            "'S', '00000100')"));
        ui::Modal::answer([this](QDialog *d) {
            // Only error dialogs are recorded; any other dialog is still accepted.
            if (auto *m = qobject_cast<Tfmenserror *>(d))
                mostrados << m->mensaje_original;
            return int(QDialog::Accepted);
        });
    }

    int cuenta(const char *tabla)
    {
        return modulo->Kelvaro->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla))
            .toInt();
    }

    QStringList mostrados;
};

TEST_F(DocumentUnit, FailingLastLineLeavesNothingStoredAndNoNumberUsed)
{
    Dataset encabezado(modulo->Kelvaro);
    encabezado.setCommandText(QStringLiteral("SELECT * FROM FACTURAS WHERE FACT_ID = 1"));
    ASSERT_TRUE(encabezado.open());
    encabezado.append();
    encabezado.setValue(QStringLiteral("FACT_ID"), 1);
    encabezado.setValue(QStringLiteral("PREF_PRE"), QStringLiteral("PT"));
    // The header is posted without a number; the number is set only inside the unit.
    encabezado.post();
    Dataset lineas(modulo->Kelvaro);
    lineas.setCommandText(QStringLiteral("SELECT * FROM LINEAS_FACTURA WHERE FACT_ID = 1"));
    ASSERT_TRUE(lineas.open());
    for (int item = 1; item <= 3; ++item) {
        lineas.append();
        lineas.setValue(QStringLiteral("FACT_ID"), 1);
        lineas.setValue(QStringLiteral("ITEM"), item);
        // The last line is missing its total.
        if (item < 3)
            lineas.setValue(QStringLiteral("TOTAL"), QVariant::fromValue(Money::fromInt(10 * item)));
        lineas.post();
    }
    QString numero;
    auto grabe = [&] {
        // runUnit passes its transaction to the lambda. A false result rolls everything back,
        // including the counter step tome_numero made.
        return data::runUnit(*modulo->Kelvaro, [&](data::Transaction &tx) {
            numero = Tfdm::tome_numero(tx, 31, QStringLiteral("PT"), QStringLiteral("00000100"));
            // An empty number means none could be taken, so the unit aborts before touching the
            // datasets.
            if (numero.isEmpty())
                return false;
            encabezado.setValue(QStringLiteral("FACT_NUMERO"), numero);
            encabezado.post();
            // applyUpdates returns how many changes failed; && skips the lines when the header
            // already failed.
            return encabezado.applyUpdates(tx) == 0 && lineas.applyUpdates(tx) == 0;
        });
    };
    const auto actual = [&] {
        return modulo->Kelvaro
            ->scalar(
                QStringLiteral("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_PRE = 'PT'"))
            .toString();
    };

    // The third line's missing TOTAL breaks NOT NULL, so the whole unit fails.
    EXPECT_FALSE(grabe());
    EXPECT_EQ(cuenta("FACTURAS"), 0);
    EXPECT_EQ(cuenta("LINEAS_FACTURA"), 0);
    EXPECT_EQ(actual(), QStringLiteral("00000100")) << "the number taken went back with the rest";
    EXPECT_EQ(mostrados.size(), 1);
    // One header and three lines make four changes, still pending, so the same datasets can be
    // corrected and saved again without being typed in again.
    EXPECT_EQ(encabezado.changeCount() + lineas.changeCount(), 4) << "everything still pending";

    // Completed, the same document is stored whole, with the number the failed attempt did not use.
    lineas.last();
    lineas.setValue(QStringLiteral("TOTAL"), QVariant::fromValue(Money::fromInt(30)));
    lineas.post();
    ASSERT_TRUE(grabe());
    // The failed attempt's number was rolled back, so the retry takes 00000100 again and the
    // counter moves on to 00000101.
    EXPECT_EQ(numero, QStringLiteral("00000100"));
    EXPECT_EQ(actual(), QStringLiteral("00000101"));
    EXPECT_EQ(cuenta("LINEAS_FACTURA"), 3);
    EXPECT_EQ(modulo->Kelvaro->scalar(QStringLiteral("SELECT FACT_NUMERO FROM FACTURAS WHERE FACT_ID = 1"))
                  .toString(),
              QStringLiteral("00000100"));
    EXPECT_EQ(encabezado.changeCount() + lineas.changeCount(), 0);
    // Still 1: the successful save showed no new error dialog.
    EXPECT_EQ(mostrados.size(), 1);
}

} // namespace
