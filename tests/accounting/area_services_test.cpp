/*
 * Tests the services shared by the area data modules: the copy caption of a printed document by
 * type and id, a customer's branch surcharge and discount, and a register's cash balance with its
 * insufficient-cash warning. Each test seeds rows with sql() on the fixture's fresh database.
 * Expected amounts are decimal strings turned into Money by Money::parse.
 */
#include "accounting_fixture.h"

using kelvaro::Money;

namespace {

class AreaServices : public AccountingFixture
{
};

TEST_F(AreaServices, EveryAreaCaptionsTheOriginalThenEachCopy)
{
    // Each area module is reached through its TfdmArea base, so one loop checks that nombre_copia
    // behaves the same in every one.
    const std::vector<std::pair<const char *, TfdmArea *>> modulos = {{"ventas", fdmfact},
                                                                      {"inventario", fdmInv},
                                                                      {"cxpagar", fdmcxp},
                                                                      {"caja", fdmcja},
                                                                      {"cartera", fdmcar}};
    // Each module gets its own document id (41 to 45), so copy counters raised for one module
    // cannot carry into the next.
    qint64 id = 40;
    for (const auto &[nombre, modulo] : modulos) {
        ++id;
        EXPECT_EQ(modulo->nombre_copia(31, id), QStringLiteral("ORIGINAL")) << nombre;
        // Each INCREMENTE_NROCOPIA call raises the count for type 31 and this id. Count 0 reads
        // "ORIGINAL", 1 "COPIA 1", 2 "COPIA 2".
        sql(QStringLiteral("EXECUTE PROCEDURE INCREMENTE_NROCOPIA(31, %1)").arg(id));
        EXPECT_EQ(modulo->nombre_copia(31, id), QStringLiteral("COPIA 1")) << nombre;
        sql(QStringLiteral("EXECUTE PROCEDURE INCREMENTE_NROCOPIA(31, %1)").arg(id));
        QString texto;
        // The overload with an out parameter must fill the same caption as the one that returns
        // it.
        modulo->nombre_copia(31, id, texto);
        EXPECT_EQ(texto, QStringLiteral("COPIA 2")) << nombre;
        // The counter is kept per document type, so type 33 with the same id still reads
        // "ORIGINAL".
        EXPECT_EQ(modulo->nombre_copia(33, id), QStringLiteral("ORIGINAL")) << nombre << ": another type";
    }
}

TEST_F(AreaServices, CustomerSurchargeAndDiscount)
{
    sql(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES ('900555123', 'TIENDA')"));
    sql(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES ('800', 'SIN DATOS')"));
    sql(QStringLiteral(
        "INSERT INTO CLIENTES (TERC_NIT, CLIE_COD, CLIE_DTOPOR) VALUES ('900555123', '1', 7.25)"));
    sql(QStringLiteral("INSERT INTO CLIENTES (TERC_NIT, CLIE_COD) VALUES ('800', '2')"));
    sql(QStringLiteral(
        "INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD, CLSU_RECARGO) VALUES ('900555123', '01', "
        "3.5)"));
    sql(QStringLiteral("INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD) VALUES ('800', '01')"));
    // Each case gives a NIT and branch with the expected surcharge and discount. The surcharge is
    // the branch's own CLSU_RECARGO, or 0 when the branch row is missing or empty. The discount
    // depends only on the customer, so 900555123 gets 7.25 on any branch. Unknown or over-long
    // codes yield 0.
    struct
    {
        const char *nit;
        const char *sucursal;
        const char *recargo;
        const char *descuento;
    } casos[] = {
        {"900555123", "01", "3.5", "7.25"},
        {"900555123", "02", "0", "7.25"},
        {"800", "01", "0", "0"},
        {"999", "01", "0", "0"},
        {"123456789012345678901", "01", "0", "0"}, // longer than any NIT
        {"900555123", "01234567890", "0", "7.25"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(fdmfact->recargo_cliente(QLatin1String(c.nit), QLatin1String(c.sucursal)),
                  *Money::parse(QLatin1String(c.recargo)))
            << c.nit << " " << c.sucursal;
        EXPECT_EQ(fdmfact->descuento_cliente(QLatin1String(c.nit)), *Money::parse(QLatin1String(c.descuento)))
            << c.nit;
    }
}

TEST_F(AreaServices, TheCashOfARegisterAtTheEndOfADay)
{
    sql(QStringLiteral("INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE) VALUES (1, 'CAJA 1')"));
    sql(QStringLiteral("INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE) VALUES (2, 'CAJA 2')"));
    // Cash in and out over two days, a card payment (not cash) and another register's cash.
    sql(QStringLiteral(
        "INSERT INTO MOVIMIENTO_CAJA (CAJA_ID, MVCJ_FECHA, TIDO_COD, MVCJ_IDDOC, FOPA_ID, MVCJ_VALOR) "
        "VALUES (1, '2026-04-14', 31, 1, 1, 100000.50)"));
    sql(QStringLiteral(
        "INSERT INTO MOVIMIENTO_CAJA (CAJA_ID, MVCJ_FECHA, TIDO_COD, MVCJ_IDDOC, FOPA_ID, MVCJ_VALOR) "
        "VALUES (1, '2026-04-15', 66, 2, 1, -30000)"));
    sql(QStringLiteral(
        "INSERT INTO MOVIMIENTO_CAJA (CAJA_ID, MVCJ_FECHA, TIDO_COD, MVCJ_IDDOC, FOPA_ID, MVCJ_VALOR) "
        "VALUES (1, '2026-04-15', 31, 3, 4, 50000)"));
    sql(QStringLiteral(
        "INSERT INTO MOVIMIENTO_CAJA (CAJA_ID, MVCJ_FECHA, TIDO_COD, MVCJ_IDDOC, FOPA_ID, MVCJ_VALOR) "
        "VALUES (2, '2026-04-15', 31, 4, 1, 7000)"));
    // With this setting at "SI", efectivo_caja warns when the amount asked exceeds the balance.
    const QString clave = QStringLiteral("VALIDAR EFECTIVO EN CAJA");
    setting(QStringLiteral("CAJA"), QStringLiteral("EGRESOS"), clave, QStringLiteral("SI"));
    // Register 1 counts only cash (FOPA_ID 1) up to and including the day. On 14 April that is
    // 100000.50. On 15 April it is 100000.50 − 30000 = 70000.50; the 50000 card payment is left
    // out. Asking 70000.50 passes, but 70000.51 warns. Register 2 sees only its own 7000.
    struct
    {
        int caja;
        QDate fecha;
        const char *monto;
        const char *saldo;
        bool insuficiente;
    } casos[] = {
        {1, QDate(2026, 4, 13), "0", "0", false},
        {1, QDate(2026, 4, 14), "0", "100000.5", false},
        {1, QDate(2026, 4, 15), "0", "70000.5", false},
        {1, QDate(2026, 4, 15), "70000.5", "70000.5", false},
        {1, QDate(2026, 4, 15), "70000.51", "70000.5", true},
        {2, QDate(2026, 4, 15), "0", "7000", false},
        {3, QDate(2026, 4, 15), "10", "0", true}, // a register without cash
    };
    for (const auto &c : casos) {
        EXPECT_EQ(fdmcja->efectivo_caja(c.caja, *Money::parse(QLatin1String(c.monto)), c.fecha),
                  *Money::parse(QLatin1String(c.saldo)))
            << c.caja << " " << c.fecha.toString().toStdString() << " " << c.monto;
        // tomarMensajes takes the messages shown since its last call, so each case sees only its
        // own warning.
        EXPECT_EQ(tomarMensajes(), c.insuficiente
                                       ? QStringList{QStringLiteral("El saldo de efectivo es insuficiente.")}
                                       : QStringList{})
            << c.caja << " " << c.monto;
    }
    // With the setting at "NO", even 1,000,000 raises nothing, and the balance is still returned.
    setting(QStringLiteral("CAJA"), QStringLiteral("EGRESOS"), clave, QStringLiteral("NO"));
    EXPECT_EQ(fdmcja->efectivo_caja(1, Money::fromInt(1000000), QDate(2026, 4, 15)),
              *Money::parse("70000.5"));
    EXPECT_TRUE(tomarMensajes().isEmpty());
}

} // namespace
