#include <atomic>
#include <future>
#include <thread>

#include "arqueo_fixture.h"

using namespace kelvaro;

namespace {

class ArqueoStoreTest : public test::ArqueoFixture
{
protected:
    // A count of register 1 on prefix AR with `piezas` $50.000 bills, ready to be stored.
    static void prepare(cash::ArqueoStore &s, data::Connection &db, int piezas)
    {
        s.nuevo(QDate(2026, 6, 15), QTime(18, 0), QStringLiteral("ADMIN"));
        s.cambie(QStringLiteral("PREF_PRE"), QStringLiteral("AR"));
        s.cambie(QStringLiteral("ARQC_NUMERO"), QStringLiteral("000001"));
        s.cambie(QStringLiteral("ARQC_CAJA"), 1);
        s.lineas_de_denominaciones(cash::lea_denominaciones(db));
        s.cambie_cantidad(1, piezas);
    }
};

// Two tills store counts of one prefix at the same moment, each on its own connection, both proposing the
// same number: the second waits for the prefix the first one holds and takes the next number; no number
// is shared and neither cashier sees an error.
TEST_F(ArqueoStoreTest, TwoTillsSavingOnePrefixAtOnceGetDistinctNumbers)
{
    // Till A's save holds the prefix: its unit is still open.
    data::Transaction tillA(*company);
    ASSERT_TRUE(
        company->exec(QStringLiteral("INSERT INTO ARQUEO_CAJA (ARQC_ID, PREF_PRE, ARQC_NUMERO, ARQC_FECHA, "
                                     "ARQC_CAJA) VALUES (500, 'AR', '000001', '2026-06-15', 1)"),
                      {}, &tillA));

    std::promise<void> empezo;
    std::future<void> listo = empezo.get_future();
    std::atomic<bool> aGrabo = false;
    bool despuesDeA = false;
    qint64 idB = 0;
    QString numeroB;
    auto conexion = db->openCompany(QStringLiteral("TillB"));
    ASSERT_TRUE(conexion);
    std::thread tillB([&] {
        cash::ArqueoStore otra(conexion.get());
        prepare(otra, *conexion, 2);
        empezo.set_value();
        idB = otra.grabe();
        numeroB = otra.numero();
        despuesDeA = aGrabo;
    });
    listo.wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    aGrabo = true;
    ASSERT_TRUE(tillA.commit());
    tillB.join();

    ASSERT_NE(idB, 0);
    EXPECT_TRUE(despuesDeA) << "till B must have waited for the number till A held";
    EXPECT_EQ(numeroB, QStringLiteral("000002"));
    EXPECT_TRUE(takeErrors().empty());
    const auto numeros = test::rows(
        *company, QStringLiteral("SELECT ARQC_NUMERO FROM ARQUEO_CAJA WHERE PREF_PRE = 'AR' ORDER BY 1"));
    ASSERT_EQ(numeros.size(), 2);
    EXPECT_EQ(numeros[0][0].toString(), QStringLiteral("000001"));
    EXPECT_EQ(numeros[1][0].toString(), QStringLiteral("000002"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM ARQUEO_CAJA_DET WHERE ARQC_ID = %1").arg(idB)).toInt(),
        12);
}

// The balance a count compares with and the cash balance the sale window and the Z close read are one:
// the register's cash payments before the date, whatever the other payment media did.
TEST_F(ArqueoStoreTest, TheCountsBalanceIsTheRegistersCash)
{
    efectivoEnCaja(QStringLiteral("2026-06-14"), QStringLiteral("100000"));
    efectivoEnCaja(QStringLiteral("2026-06-15"), QStringLiteral("25000.50"));
    efectivoEnCaja(QStringLiteral("2026-06-15"), QStringLiteral("-5000"));    // a refund in cash
    efectivoEnCaja(QStringLiteral("2026-06-15"), QStringLiteral("80000"), 3); // a credit card
    efectivoEnCaja(QStringLiteral("2026-06-16"), QStringLiteral("7000"));
    for (const char *fecha : {"2026-06-14", "2026-06-15", "2026-06-16", "2026-06-17"}) {
        SCOPED_TRACE(fecha);
        const QString f = QString::fromLatin1(fecha);
        EXPECT_EQ(valor(QStringLiteral("SELECT SALDO FROM SALDO_EN_CAJA(1, '%1')").arg(f)).toString(),
                  valor(QStringLiteral("SELECT SALDO FROM SALDO_EN_EFECTIVO(1, '%1')").arg(f)).toString());
    }
    EXPECT_EQ(Money::fromVariant(valor(QStringLiteral("SELECT SALDO FROM SALDO_EN_CAJA(1, '2026-06-16')"))),
              *Money::parse(QStringLiteral("120000.50")));
}

// The reason of an annul or a deletion goes to that operation's audit row alone; the annul of another count
// in the same session carries none; and a count's lines go with it.
TEST_F(ArqueoStoreTest, TheReasonGoesToItsOwnRowAlone)
{
    cash::ArqueoStore s(fdm->Kelvaro);
    qint64 ids[2] = {};
    for (qint64 &id : ids) {
        prepare(s, *fdm->Kelvaro, 1);
        s.cambie(QStringLiteral("ARQC_NUMERO"), QString());
        id = s.grabe();
        ASSERT_NE(id, 0);
    }
    ASSERT_TRUE(
        cash::anule_arqueo(*fdm->Kelvaro, ids[0], QStringLiteral("ADMIN"), QStringLiteral("BILLETE FALSO")));
    ASSERT_TRUE(cash::anule_arqueo(*fdm->Kelvaro, ids[1], QStringLiteral("ADMIN"), QString()));
    ASSERT_TRUE(cash::elimine_arqueo(*fdm->Kelvaro, ids[0], QStringLiteral("DUPLICADO")));
    const auto filas =
        test::rows(*company, QStringLiteral("SELECT AUDI_IDDOC, AUDI_OPER, COALESCE(AUDI_RAZON, '-') "
                                            "FROM AUDITORIA WHERE TIDO_COD = 67 ORDER BY AUDI_ID"));
    QStringList vistas;
    for (const auto &f : filas)
        vistas << QStringLiteral("%1%2:%3")
                      .arg(f[0].toLongLong() == ids[0] ? QLatin1Char('a') : QLatin1Char('b'))
                      .arg(f[1].toString(), f[2].toString());
    EXPECT_EQ(vistas, (QStringList{"aI:-", "bI:-", "aA:BILLETE FALSO", "bA:-", "aD:DUPLICADO"}));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM ARQUEO_CAJA_DET WHERE ARQC_ID = %1").arg(ids[0])).toInt(),
        0);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM ARQUEO_CAJA_DET WHERE ARQC_ID = %1").arg(ids[1])).toInt(),
        12);
}

} // namespace
