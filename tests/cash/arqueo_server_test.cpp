#include <QDateEdit>
#include <QPushButton>

#include "arqueo_fixture.h"
#include "cash/tfbuscarqueo.h"
#include "platform/data/dberror.h"
#include "pos/server_fixture.h"
#include "support/test_server.h"

using namespace kelvaro;

namespace {

// The count on the run's Firebird server, as the ordinary user CAJERO (no administrator, not a member of
// the administrators' role) with the count's rights given by the program: his till counts, consults,
// prints and annuls through the windows; with a tool of his own he cannot change or delete what was
// counted. The fixture's own connection is the server's SYSDBA.
class ArqueoEnElServidor : public test::OnTheServer<test::ArqueoFixture>
{
protected:
    void SetUp() override
    {
        OnTheServer::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        for (int opcion : {130, 131, 132, 133})
            sql(QStringLiteral(
                    "INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
                    "('CAJERO', 'CAJA', %1, 'S')")
                    .arg(opcion));
    }

    // A count stored by the till; its id.
    qint64 cuenteYGuarde(const char *piezas)
    {
        Tfarqueo *w = abrirArqueo();
        EXPECT_NE(w, nullptr);
        if (!w)
            return 0;
        elijaCaja(w, 1);
        w->SpeedButton1Click();
        EXPECT_TRUE(cantidad(w, fila(w, 2), QString::fromLatin1(piezas)));
        imprimaAlGrabar();
        EXPECT_TRUE(w->SBGrabarClick());
        return valor(QStringLiteral("SELECT MAX(ARQC_ID) FROM ARQUEO_CAJA")).toLongLong();
    }
};

// Counting, printing and annulling with a reason, all as the ordinary user: the count is his, its audit
// rows carry his name, the reason is in the annul's row.
TEST_F(ArqueoEnElServidor, AnOrdinaryUserCountsPrintsAndAnnuls)
{
    efectivoEnCaja(QStringLiteral("2026-06-15"), QStringLiteral("100000"));
    const qint64 id = cuenteYGuarde("2");
    ASSERT_GT(id, 0);
    ASSERT_EQ(impresos.size(), 1u);
    EXPECT_TRUE(textoImpreso(impresos[0]).simplified().contains(QStringLiteral("Saldo sistema $100,000")));
    const auto fila =
        test::rows(*company, QStringLiteral("SELECT ARQC_USUARIO, ARQC_SALDO, (SELECT COUNT(*) FROM "
                                            "ARQUEO_CAJA_DET D WHERE D.ARQC_ID = A.ARQC_ID) FROM "
                                            "ARQUEO_CAJA A WHERE ARQC_ID = %1")
                                 .arg(id));
    ASSERT_EQ(fila.size(), 1);
    EXPECT_EQ(fila[0][0].toString(), QStringLiteral("CAJERO"));
    EXPECT_EQ(Money::fromVariant(fila[0][1]), Money::fromInt(100000));
    EXPECT_EQ(fila[0][2].toInt(), 12);

    Tfbuscarqueo buscar;
    buscar.Desde->setDate(QDate(2026, 6, 1));
    buscar.Hasta->setDate(QDate(2026, 6, 30));
    buscar.compone_query();
    ASSERT_EQ(buscar.CBusqueda->recordCount(), 1);
    buscar.DBGrid1->setCurrentIndex(buscar.DBGrid1->model()->index(0, 1));
    buscar.SBBorrarClick();
    buscar.ERazon->setText(QStringLiteral("BILLETE FALSO"));
    ui::Messages::answerButton(QMessageBox::Yes);
    buscar.SpeedButton1Click();
    ui::Messages::clearShown();
    const auto auditoria =
        test::rows(*company, QStringLiteral("SELECT AUDI_OPER, AUDI_USUARIO, COALESCE(AUDI_RAZON, "
                                            "'-') FROM AUDITORIA WHERE TIDO_COD = 67 AND "
                                            "AUDI_IDDOC = %1 ORDER BY AUDI_ID")
                                 .arg(id));
    ASSERT_EQ(auditoria.size(), 2);
    EXPECT_EQ(auditoria[0][0].toString() + auditoria[0][1].toString().trimmed() + auditoria[0][2].toString(),
              QStringLiteral("ICAJERO-"));
    EXPECT_EQ(auditoria[1][0].toString() + auditoria[1][1].toString().trimmed() + auditoria[1][2].toString(),
              QStringLiteral("ACAJEROBILLETE FALSO"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT ARQC_ANULADO FROM ARQUEO_CAJA WHERE ARQC_ID = %1").arg(id)).toString(),
        QStringLiteral("S"));
}

// What was counted stays as it was counted, whatever an ordinary user sends with a tool of his own; and
// the count an earlier window left unsaved is his to delete, with its lines.
TEST_F(ArqueoEnElServidor, WhatWasCountedCannotBeChanged)
{
    const qint64 id = cuenteYGuarde("1");
    ASSERT_GT(id, 0);
    sql(QStringLiteral("INSERT INTO ARQUEO_CAJA (ARQC_ID, PREF_PRE, ARQC_NUMERO, ARQC_FECHA, ARQC_CAJA, "
                       "ARQC_ANULADO) VALUES (900, '0000', '', '2026-06-14', 1, 'S')"));
    auto c = copia->companyAsCashier(QStringLiteral("herramienta"));
    struct Caso
    {
        const char *nombre;
        const char *sql; // "%1" is the stored count
        const char *sonda;
        const char *rechazo;
    };
    const char *const sinPermiso = "no permission";
    const std::vector<Caso> casos = {
        {"change the balance it was compared with",
         "UPDATE ARQUEO_CAJA SET ARQC_SALDO = 1 WHERE ARQC_ID = %1",
         "SELECT LIST(ARQC_SALDO) FROM ARQUEO_CAJA", sinPermiso},
        {"bring an annulled count back", "UPDATE ARQUEO_CAJA SET ARQC_ANULADO = 'N' WHERE ARQC_ID = 900",
         "SELECT LIST(ARQC_ANULADO) FROM ARQUEO_CAJA", "ARQUEO_GRABADO"},
        {"delete a count", "DELETE FROM ARQUEO_CAJA WHERE ARQC_ID = %1", "SELECT COUNT(*) FROM ARQUEO_CAJA",
         "ARQUEO_NO_BORRABLE"},
        {"delete an annulled count", "DELETE FROM ARQUEO_CAJA WHERE ARQC_ID = 900",
         "SELECT COUNT(*) FROM ARQUEO_CAJA", "ARQUEO_NO_BORRABLE"},
        {"add a line",
         "INSERT INTO ARQUEO_CAJA_DET (ARQC_ID, ARQD_ITEM, DENO_ID, ARQD_CANT, ARQD_MONTO, ARQD_TOTAL) "
         "VALUES (%1, 99, 1, 1, 100000, 100000)",
         "SELECT COUNT(*) FROM ARQUEO_CAJA_DET", "ARQUEO_GRABADO"},
        {"change a line", "UPDATE ARQUEO_CAJA_DET SET ARQD_CANT = 9 WHERE ARQC_ID = %1",
         "SELECT SUM(ARQD_CANT) FROM ARQUEO_CAJA_DET", sinPermiso},
        {"delete a line", "DELETE FROM ARQUEO_CAJA_DET WHERE ARQC_ID = %1",
         "SELECT COUNT(*) FROM ARQUEO_CAJA_DET", sinPermiso},
        {"change what a bill is worth", "UPDATE DENOMINACIONES SET DENO_MONTO = 1",
         "SELECT SUM(DENO_MONTO) FROM DENOMINACIONES", sinPermiso},
        {"add a denomination", "INSERT INTO DENOMINACIONES (DENO_NOMBRE, DENO_MONTO) VALUES ('X', 1)",
         "SELECT COUNT(*) FROM DENOMINACIONES", sinPermiso},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        const QVariant antes = company->scalar(QString::fromLatin1(k.sonda));
        const data::ErrorCapture errores;
        EXPECT_FALSE(c->exec(QString::fromLatin1(k.sql).replace(QStringLiteral("%1"), QString::number(id))));
        ASSERT_EQ(errores.errors().size(), 1);
        EXPECT_TRUE(errores.errors()[0].message.contains(QLatin1String(k.rechazo)))
            << errores.errors()[0].message.toStdString();
        EXPECT_EQ(company->scalar(QString::fromLatin1(k.sonda)), antes);
    }

    // An administrator deletes an annulled count, and only an annulled one.
    auto admin = test::TestServer::open(copia->company(), QStringLiteral("ADMIN"), server.adminPassword,
                                        QStringLiteral("KELVARO_ADMIN"), QStringLiteral("administrador"));
    ASSERT_EQ(admin->scalar(QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE")).toString().trimmed(),
              QStringLiteral("KELVARO_ADMIN"));
    {
        const data::ErrorCapture errores;
        EXPECT_FALSE(admin->exec(QStringLiteral("DELETE FROM ARQUEO_CAJA WHERE ARQC_ID = %1").arg(id)));
        ASSERT_EQ(errores.errors().size(), 1);
        EXPECT_TRUE(errores.errors()[0].message.contains(QLatin1String("ARQUEO_NO_BORRABLE")));
    }
    EXPECT_TRUE(admin->exec(QStringLiteral("DELETE FROM ARQUEO_CAJA WHERE ARQC_ID = 900")));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM ARQUEO_CAJA WHERE ARQC_ID IN (900, %1)").arg(id)).toInt(),
        1);

    // The unsaved count, with its lines: the cashier's window deletes it when he answers Abort.
    sql(QStringLiteral(
        "INSERT INTO ARQUEO_CAJA (ARQC_ID, PREF_PRE, ARQC_NUMERO, ARQC_FECHA, ARQC_CAJA) VALUES "
        "(0, '0000', '', '2026-06-14', 1)"));
    sql(QStringLiteral("INSERT INTO ARQUEO_CAJA_DET (ARQC_ID, ARQD_ITEM, DENO_ID, ARQD_CANT, ARQD_MONTO, "
                       "ARQD_TOTAL) VALUES (0, 1, 1, 1, 100000, 100000)"));
    ui::Messages::answerButton(QMessageBox::Abort);
    ASSERT_NE(abrirArqueo(), nullptr);
    ui::Messages::clearShown();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ARQUEO_CAJA_DET WHERE ARQC_ID = 0")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ARQUEO_CAJA WHERE ARQC_ID = 0")).toInt(), 0);
}

} // namespace
