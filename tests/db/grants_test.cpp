/*
 * Tests the database grants and checks against a copy of a test server's databases. It connects as
 * the cashier through a plain connection, the way any outside tool could. SetUp seeds, as SYSDBA,
 * supervisor keys, mail passwords, a provider token and two POS tickets with one line and one
 * payment each. It then closes ticket 900 and stores the resulting invoice's id in factura. The
 * first test runs a table of forbidden statements, with and without asking for a role. Each must
 * fail with one error and leave a SYSDBA probe reading the same. The second test checks what the
 * cashier may still do, and expects no errors at all.
 */
#include <QDate>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "platform/data/dberror.h"
#include "support/test_server.h"
#include "support/testdb.h"

using namespace kelvaro;

namespace {

// An ordinary user of the program (CAJERO: no administrator, not a member of the administrators' role)
// connects to the databases on the server with his own tool, as anybody could. What the program guards
// stays out of his reach; what every till needs stays his.
class OrdinaryUser : public ::testing::Test
{
protected:
    // All seeding runs as SYSDBA, so the cashier's grants and refusals do not limit it.
    void SetUp() override
    {
        KELVARO_TEST_SERVER_OR_SKIP(server);
        // copia owns this test's databases; sys and sysGeneral are SYSDBA connections to its
        // company and general databases.
        copia = std::make_unique<test::ServerCopy>(server);
        sys = copia->companyAsSysdba();
        sysGeneral = test::TestServer::open(copia->general(), QStringLiteral("SYSDBA"), server.sysdbaPassword,
                                            {}, QStringLiteral("sysdba_general"));
        // The administrator's keys: the receipt-voiding key as a setting, the closing key of point 1.
        sql(QStringLiteral("UPDATE CONFIGURACION SET CONF_VALOR = 'Recib0s' WHERE CONF_PROPIEDAD = "
                           "'CLAVE PARA ANULAR RECIBOS DE CAJA'"));
        // 'Recib0s' and 'Cierr3' are the keys that must validate as 'S' in
        // KeepsWhatEveryTillNeeds.
        sql(QStringLiteral(
            "INSERT INTO AUTORIZACIONES_POS (AUPO_PTOVTA, AUPO_TIPO, AUPO_CLAVE) VALUES (1, 2, "
            "'Cierr3')"));
        // Each user gets a different mail password, so the cashier can be shown to read his own
        // and not the administrator's.
        sql(QStringLiteral("UPDATE USUARIO SET USER_MAILPASS = 'correo-admin' WHERE USER_COD = 'ADMIN'"));
        sql(QStringLiteral("UPDATE USUARIO SET USER_MAILPASS = 'correo-cajero' WHERE USER_COD = 'CAJERO'"));
        // The cashier must later read this token back.
        sql(QStringLiteral(
            "UPDATE AUTORIZACIONES SET AUTO_TOKENEMP = 'token-empresa' WHERE PREF_PRE = 'FV'"));
        // A sale closed into its invoice (id 900), its DIAN key stored; and another till's open ticket.
        for (qint64 id : {900, 901}) {
            // Tickets 900 and 901 get the same rows; only 900 is closed afterwards, and 901 stays
            // open for the cases about open tickets.
            sql(QStringLiteral("INSERT INTO FACTURAS_POS (FACT_ID, PTVT_ID, VEND_COD, TERC_NIT, PREF_PRE, "
                               "FACT_NUMERO, FACT_FECHA, FACT_TOTAL, BODE_COD) VALUES (%1, 1, 1, "
                               "'222222222222', 'FV', '000001', '2026-06-15', 10000, '01')")
                    .arg(id));
            sql(QStringLiteral("INSERT INTO FACTURAS_POS_DETALLE (FACT_ID, FADE_ITEM, BODE_COD, ARTI_COD, "
                               "FADE_CANT, FADE_PRUNIT, FADE_TOTAL) VALUES (%1, 1, '01', '10001', 1, 10000, "
                               "10000)")
                    .arg(id));
            sql(QStringLiteral(
                    "INSERT INTO FACTURAS_POS_PAGO (FCNT_ID, FCNP_ITEM, FOPA_ID, FCNP_MONTO) VALUES "
                    "(%1, 1, 1, 10000)")
                    .arg(id));
        }
        // Setting FACT_TRANSMIT to 'N' closes the ticket; the refusal cases treat 'N' as closed
        // and 'S' as reopened.
        sql(QStringLiteral("UPDATE FACTURAS_POS SET FACT_TRANSMIT = 'N' WHERE FACT_ID = 900"));
        factura = sys->scalar(QStringLiteral("SELECT FACT_UUID FROM FACTURAS_POS WHERE FACT_ID = 900"))
                      .toLongLong();
        // A null FACT_UUID also reads as 0 through toLongLong, so this stops the setup if no
        // invoice id came back.
        ASSERT_NE(factura, 0);
        // Gives the closed invoice a DIAN key, so the rewrite case has a stored value to protect.
        sql(QStringLiteral("UPDATE FACTURAS SET FACT_CUFE = 'cufe-dian' WHERE FACT_ID = %1").arg(factura));
    }

    // Any failed seeding statement fails the test.
    void sql(const QString &statement) { test::execOrFail(*sys, statement); }

    test::TestServer server;
    std::unique_ptr<test::ServerCopy> copia;
    std::unique_ptr<data::Connection> sys;
    std::unique_ptr<data::Connection> sysGeneral;
    qint64 factura = 0;
};

TEST_F(OrdinaryUser, WhatTheProgramGuardsIsRefusedAndNothingChanges)
{
    struct Case
    {
        // Printed through SCOPED_TRACE, so a failure names the case and the pass.
        const char *name;
        bool general;        // in the general database
        const char *sql;     // what he tries ("%1" is the closed invoice)
        const char *probe;   // what must read the same afterwards (as SYSDBA); none for a read
        const char *refusal; // a part of the refusal
    };
    // The text expected when a grant is missing; other entries expect a named refusal such as
    // DOCUMENTO_CERRADO instead.
    const char *const noPermission = "no permission";
    // Probes aggregate over the whole table with LIST, COUNT or SUM, so a change to any row alters
    // the value read back.
    const std::vector<Case> cases = {
        // Supervisor keys.
        {"set his point's closing key", false, "UPDATE AUTORIZACIONES_POS SET AUPO_CLAVE = '0000'",
         "SELECT LIST(AUPO_CLAVE) FROM AUTORIZACIONES_POS", noPermission},
        {"read his point's keys", false, "SELECT AUPO_CLAVE FROM AUTORIZACIONES_POS", nullptr, noPermission},
        {"set a key setting", false,
         "UPDATE CONFIGURACION SET CONF_VALOR = '0000' WHERE CONF_PROPIEDAD = 'CLAVE PARA ANULAR RECIBOS DE "
         "CAJA'",
         "SELECT LIST(CLSU_CLAVE) FROM CLAVES_SUPERVISOR", noPermission},
        {"read the key settings", false, "SELECT CLSU_CLAVE FROM CLAVES_SUPERVISOR", nullptr, noPermission},
        {"ask for a key itself", false,
         "SELECT CLAVE FROM CLAVE_SUPERVISOR('CAJA', 'RECIBOS', 'CLAVE PARA ANULAR RECIBOS DE CAJA', 1)",
         nullptr, noPermission},
        // A closed invoice.
        {"change an invoice's total", false, "UPDATE FACTURAS SET FACT_TOTAL = 1000",
         "SELECT LIST(FACT_TOTAL) FROM FACTURAS", noPermission},
        {"annul an invoice", false, "UPDATE FACTURAS SET FACT_ANULADO = 'S'",
         "SELECT LIST(FACT_ANULADO) FROM FACTURAS", noPermission},
        {"rewrite the DIAN key", false, "UPDATE FACTURAS SET FACT_CUFE = 'otra' WHERE FACT_ID = %1",
         "SELECT LIST(FACT_CUFE) FROM FACTURAS", "DOCUMENTO_CERRADO"},
        {"change an invoice's line", false, "UPDATE FACTURAS_DETALLE SET FADE_TOTAL = 1",
         "SELECT LIST(FADE_TOTAL) FROM FACTURAS_DETALLE", noPermission},
        {"delete an invoice", false, "DELETE FROM FACTURAS", "SELECT COUNT(*) FROM FACTURAS", noPermission},
        // A closed ticket.
        {"reopen a closed ticket", false, "UPDATE FACTURAS_POS SET FACT_TRANSMIT = 'S' WHERE FACT_ID = 900",
         "SELECT LIST(FACT_TRANSMIT) FROM FACTURAS_POS", "FACTURA_POS_CERRADA"},
        {"delete a closed ticket's lines", false, "DELETE FROM FACTURAS_POS_DETALLE WHERE FACT_ID = 900",
         "SELECT COUNT(*) FROM FACTURAS_POS_DETALLE", "FACTURA_POS_CERRADA"},
        {"add a line to a closed ticket", false,
         "INSERT INTO FACTURAS_POS_DETALLE (FACT_ID, FADE_ITEM, BODE_COD, ARTI_COD, FADE_TOTAL) VALUES (900, "
         "2, '01', '10001', 5)",
         "SELECT COUNT(*) FROM FACTURAS_POS_DETALLE", "FACTURA_POS_CERRADA"},
        {"change a closed ticket's payment", false,
         "UPDATE FACTURAS_POS_PAGO SET FCNP_MONTO = 1 WHERE FCNT_ID = 900",
         "SELECT LIST(FCNP_MONTO) FROM FACTURAS_POS_PAGO", "FACTURA_POS_CERRADA"},
        {"delete a closed ticket", false, "DELETE FROM FACTURAS_POS WHERE FACT_ID = 900",
         "SELECT COUNT(*) FROM FACTURAS_POS", "FACTURA_POS_CERRADA"},
        {"insert a ticket closed", false,
         "INSERT INTO FACTURAS_POS (FACT_ID, PTVT_ID, VEND_COD, TERC_NIT, FACT_NUMERO, FACT_FECHA, "
         "FACT_TRANSMIT) VALUES (902, 1, 1, '222222222222', '000001', '2026-06-15', 'N')",
         "SELECT COUNT(*) FROM FACTURAS_POS", "FACTURA_POS_ABIERTA"},
        {"give an open ticket an invoice", false,
         "UPDATE FACTURAS_POS SET FACT_UUID = '1' WHERE FACT_ID = 901",
         "SELECT LIST(COALESCE(FACT_UUID, '-')) FROM FACTURAS_POS", "FACTURA_POS_ABIERTA"},
        // The audit.
        {"delete the audit", false, "DELETE FROM AUDITORIA", "SELECT COUNT(*) FROM AUDITORIA", noPermission},
        {"rewrite the audit", false, "UPDATE AUDITORIA SET AUDI_USUARIO = 'ADMIN'",
         "SELECT LIST(AUDI_USUARIO) FROM AUDITORIA", noPermission},
        // The provider, numbers and ids.
        {"point the invoices elsewhere", false, "UPDATE AUTORIZACIONES SET AUTO_URL = 'http://otro.example/'",
         "SELECT LIST(COALESCE(AUTO_URL, '-')) FROM AUTORIZACIONES", noPermission},
        {"widen a numbering range", false, "UPDATE AUTORIZACIONES SET AUTO_FINAL = '99999999'",
         "SELECT LIST(AUTO_FINAL) FROM AUTORIZACIONES", noPermission},
        {"turn the invoices' sequence back", false, "SELECT GEN_ID(GEN_FACTURAS, -1) FROM RDB$DATABASE",
         "SELECT GEN_ID(GEN_FACTURAS, 0) FROM RDB$DATABASE", noPermission},
        {"take an invoice number by hand", false, "EXECUTE PROCEDURE TOME_NUMERO(31, 'FV', '', 8)",
         "SELECT LIST(PREF_ACTUAL) FROM PREFIJOS", noPermission},
        {"move a prefix's number", false, "UPDATE PREFIJOS SET PREF_ACTUAL = '1'",
         "SELECT LIST(PREF_ACTUAL) FROM PREFIJOS", noPermission},
        // Prices and the point of sale.
        {"change a list price", false, "UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = 1",
         "SELECT SUM(PRAR_FIJO) FROM PRECIOS_ARTICULO", noPermission},
        {"change an article's price", false, "UPDATE ARTICULO SET ARTI_PRECIO = 1",
         "SELECT SUM(ARTI_PRECIO) FROM ARTICULO", noPermission},
        {"change his point's scale factor", false, "UPDATE PUNTO_VENTA SET PTVT_BALFACTOR = 2",
         "SELECT LIST(COALESCE(PTVT_BALFACTOR, 0)) FROM PUNTO_VENTA", noPermission},
        {"clear his point's block", false, "UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'N'",
         "SELECT LIST(PTVT_BLOQFE) FROM PUNTO_VENTA", noPermission},
        {"move the administrative lock date", false,
         "UPDATE CONFIGURACION SET CONF_VALOR = '2099/01/01' WHERE CONF_PROPIEDAD = 'FECHA DE BLOQUEO "
         "ADMINISTRATIVO'",
         "SELECT LIST(CONF_VALOR) FROM CONFIGURACION", noPermission},
        // Vouchers and the charts: a proposal is corrected in the review, a voucher replaced only by the
        // database.
        {"delete a voucher's lines", false, "DELETE FROM COMPROBANTE_DETALLE",
         "SELECT COUNT(*) FROM COMPROBANTE_DETALLE", noPermission},
        {"move a proposal to another document", false, "UPDATE CONTABILIZACION SET CNTB_IDREF = 1",
         "SELECT LIST(CNTB_IDREF) FROM CONTABILIZACION", noPermission},
        {"change an account", false, "UPDATE CUENTAS SET CUEN_TERCERO = 'S'",
         "SELECT LIST(CUEN_TERCERO) FROM CUENTAS", noPermission},
        {"create an account from the standard chart", false, "EXECUTE PROCEDURE CREE_CUENTA_PUC('1105')",
         "SELECT COUNT(*) FROM CUENTAS", noPermission},
        // Users.
        {"change another user's working period", false,
         "UPDATE USUARIO SET USER_ANOCNT = 2001 WHERE USER_COD = 'ADMIN'",
         "SELECT LIST(COALESCE(USER_ANOCNT, 0)) FROM USUARIO", "USUARIO_AJENO"},
        {"give himself a point of sale", false, "UPDATE USUARIO SET PTVT_ID = 1 WHERE USER_COD = 'CAJERO'",
         "SELECT LIST(COALESCE(PTVT_ID, 0)) FROM USUARIO", "USUARIO_AJENO"},
        {"read the users' rows behind the view", false, "SELECT USER_MAILPASS FROM USUARIO_DATOS", nullptr,
         noPermission},
        {"mark another user's connection", true,
         "UPDATE USUARIO SET FECCON = '2020-01-01' WHERE USUA_COD = 'ADMIN'",
         "SELECT LIST(COALESCE(FECCON, '2000-01-01')) FROM USUARIO", "CONEXION_AJENA"},
    };
    // Each case runs twice: once with no role and once asking for KELVARO_ADMIN.
    for (const char *rol : {"", "KELVARO_ADMIN"}) {
        auto c = test::TestServer::open(copia->company(), server.cashier, server.cashierPassword,
                                        QString::fromLatin1(rol), QStringLiteral("herramienta"));
        auto g = test::TestServer::open(copia->general(), server.cashier, server.cashierPassword,
                                        QString::fromLatin1(rol), QStringLiteral("herramienta_general"));
        // The role request is not granted, so both passes run with only the cashier's own rights.
        ASSERT_EQ(c->scalar(QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE")).toString().trimmed(),
                  QStringLiteral("NONE"));
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(k.name) + (*rol ? " asking for the role" : ""));
            // Probes run as SYSDBA on the matching database, so they see values the cashier cannot
            // read.
            data::Connection &sonda = k.general ? *sysGeneral : *sys;
            const QString probe = QString::fromLatin1(k.probe ? k.probe : "");
            // Read cases have no probe; antes stays null and is never compared.
            const QVariant antes = probe.isEmpty() ? QVariant() : sonda.scalar(probe);
            // Declared inside the loop, so each case starts with a new capture holding only its
            // own errors.
            const data::ErrorCapture errores;
            // "%1" is replaced by factura in every statement, though only the DIAN key case
            // contains it.
            EXPECT_FALSE((k.general ? g : c)
                             ->exec(QString::fromLatin1(k.sql).replace(QStringLiteral("%1"),
                                                                       QString::number(factura))));
            // Exactly one error: the statement is refused once and nothing else reports a failure.
            ASSERT_EQ(errores.errors().size(), 1);
            EXPECT_TRUE(errores.errors()[0].message.contains(QLatin1String(k.refusal)))
                << errores.errors()[0].message.toStdString();
            if (!probe.isEmpty())
                EXPECT_EQ(sonda.scalar(probe), antes);
        }
    }
}

TEST_F(OrdinaryUser, KeepsWhatEveryTillNeeds)
{
    // One cashier connection serves every check in this test.
    auto c = copia->companyAsCashier(QStringLiteral("herramienta"));
    // One capture for the whole test; the final check expects it to hold no errors.
    const data::ErrorCapture errores;
    // A key is checked, never read: the right one opens, another does not.
    auto valida = [&](const QString &propiedad, const QString &tecleada) {
        // The module and group follow from the property. A property starting with "CLAVE PARA
        // ANULAR" goes with CAJA and RECIBOS; any other goes with FACTURACION and DOCUMENTOS. The
        // point is always 1. The result is 'S' or 'N' as a string.
        return c
            ->scalar(QStringLiteral("SELECT VALIDA FROM VALIDE_CLAVE_SUPERVISOR(:m, :c, :p, 1, :t)"),
                     {{QStringLiteral("m"), propiedad.startsWith(QLatin1String("CLAVE PARA ANULAR"))
                                                ? QStringLiteral("CAJA")
                                                : QStringLiteral("FACTURACION")},
                      {QStringLiteral("c"), propiedad.startsWith(QLatin1String("CLAVE PARA ANULAR"))
                                                ? QStringLiteral("RECIBOS")
                                                : QStringLiteral("DOCUMENTOS")},
                      {QStringLiteral("p"), propiedad},
                      {QStringLiteral("t"), tecleada}})
            .toString();
    };
    const QString recibos = QStringLiteral("CLAVE PARA ANULAR RECIBOS DE CAJA");
    const QString cierre = QStringLiteral("CLAVE ADMINISTRADOR PARA GENERAR EL CIERRE FACTURACION DEL POS");
    // The receipt key 'Recib0s' seeded in SetUp validates; any other text gives 'N'.
    EXPECT_EQ(valida(recibos, QStringLiteral("Recib0s")), QStringLiteral("S"));
    EXPECT_EQ(valida(recibos, QStringLiteral("0000")), QStringLiteral("N"));
    EXPECT_EQ(valida(cierre, QStringLiteral("Cierr3")), QStringLiteral("S"));
    EXPECT_EQ(valida(cierre, QStringLiteral("0000")), QStringLiteral("N"));
    // The settings read, the key settings without their keys.
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT CONF_VALOR FROM CONFIGURACION WHERE CONF_PROPIEDAD = :p"),
                          {{QStringLiteral("p"), recibos}})
                    .isNull());
    // An ordinary setting returns its stored value.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT CONF_VALOR FROM CONFIGURACION WHERE CONF_PROPIEDAD = "
                                       "'DURACION DE LAS ADVERTENCIAS'"))
                  .toString(),
              QStringLiteral("5"));
    // The till sends the provider's tokens, so it reads them.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT AUTO_TOKENEMP FROM AUTORIZACIONES WHERE PREF_PRE = 'FV'"))
                  .toString(),
              QStringLiteral("token-empresa"));
    // His own mail password, nobody else's.
    EXPECT_EQ(
        c->scalar(QStringLiteral("SELECT USER_MAILPASS FROM USUARIO WHERE USER_COD = 'CAJERO'")).toString(),
        QStringLiteral("correo-cajero"));
    // The administrator's mail password reads as null to the cashier.
    EXPECT_TRUE(
        c->scalar(QStringLiteral("SELECT USER_MAILPASS FROM USUARIO WHERE USER_COD = 'ADMIN'")).isNull());
    // His own working period.
    EXPECT_TRUE(
        c->exec(QStringLiteral("UPDATE USUARIO SET USER_ANOCNT = 2026, USER_PERCNT = 6 WHERE USER_COD = "
                               "'CAJERO'")));
    // Read back as SYSDBA to confirm that the row really changed.
    EXPECT_EQ(
        sys->scalar(QStringLiteral("SELECT USER_ANOCNT FROM USUARIO WHERE USER_COD = 'CAJERO'")).toInt(),
        2026);
    // An audit row keeps the connection's user and moment, whatever the insert says.
    EXPECT_TRUE(
        c->exec(QStringLiteral("INSERT INTO AUDITORIA (AUDI_ID, TIDO_COD, AUDI_IDDOC, AUDI_OPER, "
                               "AUDI_USUARIO, AUDI_FECHA) VALUES (1, 31, 77, 'A', 'ADMIN', '2001-01-01')")));
    const auto fila = test::rows(*sys, QStringLiteral("SELECT AUDI_USUARIO, AUDI_FECHA FROM AUDITORIA WHERE "
                                                      "TIDO_COD = 31 AND AUDI_IDDOC = 77"));
    ASSERT_EQ(fila.size(), 1);
    // The user is trimmed before comparing; it must be the connected user, CAJERO.
    EXPECT_EQ(fila[0][0].toString().trimmed(), QStringLiteral("CAJERO"));
    // The date must be the server's current date, not the 2001 date in the insert.
    EXPECT_EQ(fila[0][1].toDate(),
              sys->scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate());
    // After a refused electronic invoice the till blocks its point, and can do nothing more with it.
    EXPECT_TRUE(c->exec(QStringLiteral("EXECUTE PROCEDURE BLOQUEE_PUNTO_VENTA(1)")));
    // Checked as SYSDBA, since the cashier's own view of this column is not relied on.
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT PTVT_BLOQFE FROM PUNTO_VENTA WHERE PTVT_ID = 1")).toString(),
              QStringLiteral("S"));
    // Another till's open ticket is his to continue, as the login hands a point's open ticket to whoever
    // logs in there.
    EXPECT_TRUE(
        c->exec(QStringLiteral("UPDATE FACTURAS_POS SET FACT_NOMCLIENTE = 'OTRO' WHERE FACT_ID = 901")));
    // The streamed message is evaluated only when the expectation fails, so front() is reached
    // only when the list is not empty.
    EXPECT_TRUE(errores.errors().isEmpty()) << errores.errors().front().message.toStdString();
}

} // namespace
