/*
 * Tests the daily exchange-rate window, Tftasacambiodia, and the main form's
 * establecer_tasa_cambio against a logged-in company database. Each test seeds TASA_CAMBIO_MONEDA
 * with SQL. Any modal window that opens is scripted through ui::Modal::answer. The test then
 * checks the form's tasa_cambio, the messages shown and the rows read back through tasas(). Some
 * tests reach the window through the main form; others build it directly with the argument 2 and
 * call its accept handler without running it modally.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPushButton>

#include "core/status_line.h"
#include "core/tftasacambiodia.h"
#include "login_fixture.h"

using namespace kelvaro;
using kelvaro::test::execOrFail;

namespace {

class ExchangeRate : public test::LoginFixture
{
protected:
    // Logs in before every test and keeps the returned access object in login. The assertion ends
    // the test early if the company connection did not open.
    void SetUp() override
    {
        LoginFixture::SetUp();
        login = ingresar();
        ASSERT_TRUE(fdm->Kelvaro->isOpen());
    }

    // Returns every stored rate, ordered by TACA_ID so that list order follows insertion order.
    // Each row becomes [TIMO_COD, date, value, TACA_ID], so tests read index 1 for the date, 2 for
    // the value and 3 for the id.
    QList<QVariantList> tasas()
    {
        QList<QVariantList> filas;
        for (const QVariantList &r :
             test::rows(*company, QStringLiteral("SELECT TIMO_COD, TACA_FECHA, TACA_VALOR, "
                                                 "TACA_ID FROM TASA_CAMBIO_MONEDA ORDER BY TACA_ID")))
            filas << QVariantList{r[0].toInt(), r[1].toDate(), r[2].toDouble(), r[3].toInt()};
        return filas;
    }

    // Held for the whole test, so the login lasts as long as the fixture.
    std::unique_ptr<Tfacceso> login;
};

TEST_F(ExchangeRate, TodaysStoredRateIsTakenWithoutAWindow)
{
    execOrFail(*company,
               QStringLiteral("INSERT INTO TASA_CAMBIO_MONEDA VALUES (0, '2026-06-15', 2, 3987.25)"));
    execOrFail(*company, QStringLiteral("INSERT INTO TASA_CAMBIO_MONEDA VALUES (0, '2026-06-15', 3, 4500)"));
    // If any window opens, the flag records it and the window is rejected.
    bool ventana = false;
    ui::Modal::answer([&](QDialog *) {
        ventana = true;
        return int(QDialog::Rejected);
    });
    // Two rates exist for the same day. The expected 3987.25 is the row inserted with 2, not the
    // 4500 row inserted with 3.
    EXPECT_TRUE(fprincipal->establecer_tasa_cambio());
    EXPECT_FALSE(ventana);
    EXPECT_DOUBLE_EQ(fprincipal->tasa_cambio, 3987.25);
    EXPECT_TRUE(ui::Messages::shownTexts().isEmpty());
}

TEST_F(ExchangeRate, RateStoredInTheWindow)
{
    // The only stored rate is from the previous day, so the window must open.
    execOrFail(*company, QStringLiteral("INSERT INTO TASA_CAMBIO_MONEDA VALUES (0, '2026-06-14', 2, 3900)"));
    ui::Modal::answer([](QDialog *d) {
        auto *w = qobject_cast<Tftasacambiodia *>(d);
        // The window starts on the fixture's current day and on the configured default currency.
        EXPECT_EQ(w->TFecha->date(), QDate(2026, 6, 15));
        EXPECT_EQ(w->CMoneda->currentText(), QStringLiteral("DOLAR ESTADOUNIDENSE"));
        // Six decimals reach tasa_cambio unchanged, as checked below.
        w->ETasa->setValue(3950.123456);
        w->BitBtn1->click();
        // Hands back whatever result the accept button set.
        return w->result();
    });
    EXPECT_TRUE(fprincipal->establecer_tasa_cambio());
    EXPECT_DOUBLE_EQ(fprincipal->tasa_cambio, 3950.123456);
    const auto filas = tasas();
    // The earlier day's row plus the one stored by the window.
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[1][1].toDate(), QDate(2026, 6, 15));
    EXPECT_GT(filas[1][3].toInt(), 0) << "the database gives the id";
}

TEST_F(ExchangeRate, LeavingTheWindowKeepsTheTableAndRateOne)
{
    // Starting from 7 makes the reset to 1.0 visible.
    fprincipal->tasa_cambio = 7;
    ui::Modal::answer([](QDialog *d) {
        auto *w = qobject_cast<Tftasacambiodia *>(d);
        w->ETasa->setValue(4100);
        // The second button leaves without storing, so the typed 4100 is discarded.
        w->BitBtn2->click();
        return w->result();
    });
    // Leaving the window still counts as success, but falls back to rate 1 and shows one notice.
    EXPECT_TRUE(fprincipal->establecer_tasa_cambio());
    EXPECT_DOUBLE_EQ(fprincipal->tasa_cambio, 1.0);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{"No podrá usar moneda extranjera hasta no ingresar la tasa de cambio del día."});
    EXPECT_TRUE(tasas().isEmpty());
}

TEST_F(ExchangeRate, TodaysRateIsEditedNotDuplicated)
{
    execOrFail(*company,
               QStringLiteral("INSERT INTO TASA_CAMBIO_MONEDA VALUES (0, '2026-06-15', 2, 3987.25)"));
    // A rate already stored for today is loaded into the field when the window is built.
    Tftasacambiodia w(2);
    EXPECT_DOUBLE_EQ(w.ETasa->value(), 3987.25);
    w.ETasa->setValue(4001);
    w.BitBtn1Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    const auto filas = tasas();
    // Still one row, because saving edited today's row instead of adding another.
    ASSERT_EQ(filas.size(), 1);
    EXPECT_DOUBLE_EQ(filas[0][2].toDouble(), 4001);
}

// The window hands its datasets to the error and notice handling when it is made: the status line shows
// the notice while they fetch.
TEST_F(ExchangeRate, ItsDatasetsShowTheNoticeWhileFetching)
{
    // Expires the status line first, so the state checked afterwards must come from building the
    // window.
    fprincipal->StatusBar1->timeUp();
    Tftasacambiodia w(2);
    EXPECT_EQ(fprincipal->StatusBar1->state(), StatusLine::State::IdleAfterNotice);
}

TEST_F(ExchangeRate, StoreErrorKeepsTheWindowOpen)
{
    execOrFail(*company,
               QStringLiteral("INSERT INTO TASA_CAMBIO_MONEDA VALUES (0, '2026-06-16', 2, 3987.25)"));
    Tftasacambiodia w(2);
    w.TFecha->setDate(QDate(2026, 6, 16)); // a rate of that day exists already
    // A marker result: if it is still 42 afterwards, the failed store neither accepted nor
    // rejected the window.
    w.setResult(42);
    // Catches the error report instead of showing it, so its count and text can be checked.
    auto error = esperarError();
    w.BitBtn1Click();
    EXPECT_EQ(w.result(), 42);
    EXPECT_EQ(error->count, 1);
    EXPECT_EQ(w.CTasa->changeCount(), 1) << "the row stays pending";
}

TEST_F(ExchangeRate, NonNumericDefaultCurrencyIsAnError)
{
    // Sets a default currency that is not a number.
    execOrFail(*company, QStringLiteral("UPDATE CONFIGURACION SET CONF_VALOR = 'USD' WHERE CONF_PROPIEDAD = "
                                        "'MONEDA PREDETERMINADA EN OPERACIONES CON EL EXTERIOR'"));
    // Reloads the settings so that the changed value is used.
    fdm->cargue_configuracion();
    auto error = esperarError();
    // The failure returns false, sets error_ocurrido and reports the integer conversion error.
    EXPECT_FALSE(fprincipal->establecer_tasa_cambio());
    EXPECT_TRUE(fdm->error_ocurrido);
    EXPECT_EQ(error->label,
              QStringLiteral("Se presento el siguiente error: 'USD' is not a valid integer value"));
}

} // namespace
