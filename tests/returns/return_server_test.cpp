#include <gtest/gtest.h>

#include <QKeyEvent>

#include "core/tfprincipal.h"
#include "return_fixture.h"
#include "returns/row_editor.h"
#include "returns/tfmotivosdev.h"
#include "support/test_server.h"

using namespace kelvaro;
using ui::Messages;

namespace {

// The return entry on the run's Firebird server, opened by the ordinary user CAJERO (no administrator, no
// administrators' role); the fixture's own connection is the server's SYSDBA.
class ReturnOnTheServer : public test::ReturnFixture
{
protected:
    void SetUp() override
    {
        ReturnFixture::SetUp();
        if (HasFatalFailure())
            return;
        KELVARO_TEST_SERVER_OR_SKIP(server);
        copia = std::make_unique<test::ServerCopy>(server);
        fdm->Kelvaro->close();
        fdm->Kelvaro->setDatabase(copia->company());
        fdm->Kelvaro->setUserName(server.cashier);
        fdm->Kelvaro->setPassword(server.cashierPassword);
        fdm->Kelvaro->setRoleName(QStringLiteral("KELVARO_ADMIN"));
        ASSERT_TRUE(fdm->Kelvaro->open());
        ASSERT_EQ(fdm->Kelvaro
                      ->scalar(QStringLiteral("SELECT CURRENT_USER || '/' || CURRENT_ROLE FROM RDB$DATABASE"))
                      .toString(),
                  QStringLiteral("CAJERO/NONE"));
        company = copia->companyAsSysdba(QStringLiteral("fixture_company"));
        sql(QStringLiteral(
            "INSERT INTO INTERFAZ_VENTAS (INVE_ID, INVE_NOMBRE, TIDO_COD, PREF_PRE, TICO_COD, "
            "PRCO_PREF, INVE_REVISAR) VALUES (90, 'DEVOLUCIONES', 33, 'DV', 'FV', 'FV', 'N')"));
        fdm->cargue_configuracion();
        fdm->usuario = server.cashier;
        fprincipal->administrador = false;
    }

    test::TestServer server;
    std::unique_ptr<test::ServerCopy> copia;
};

// What the entry reads and calls is a till's to read and call, and the return an earlier run left with id
// 0 is annulled by the database for him; the reasons he keeps are stored.
TEST_F(ReturnOnTheServer, ACashierTakesUpTheEntryWithTheRightsOfATill)
{
    sql(QStringLiteral(
        "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, TERC_NIT, DEVT_FECHA, "
        "BODE_COD) VALUES (0, 'DV', '000009', '900555123', '2026-06-14', '01')"));
    sql(QStringLiteral(
        "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, BODE_COD, ARTI_COD, DVDE_CANT) "
        "VALUES (0, 1, '01', '10001', 2)"));
    sql(QStringLiteral(
        "INSERT INTO SERIALES_DOCUMENTO (TIDO_COD, SEDO_IDDOC, SEDO_ITEM, SEDO_SERIAL, SEDO_ARTICULO, "
        "SEDO_BOD) VALUES (33, 0, 1, 'SN-1', '10001', '01')"));
    sinFactura();
    setting("FACTURACION", "DEVOLUCIONES",
            "DEVOLVER MERCANCIA REMISIONADA SEGUN CONTROL DE EXISTENCIAS POR TERCERO", QStringLiteral("SI"));
    Messages::answerButton(QMessageBox::Abort);
    Tfdevolucion *w = abrir();
    EXPECT_EQ(mensajes().size(), 1); // the question
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 0")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT COUNT(*) FROM DEVOLUCIONES_VENTAS V JOIN DEVOLUCIONES_VENTAS_DETALLE D ON "
                        "D.DEVT_ID = V.DEVT_ID JOIN SERIALES_DOCUMENTO S ON S.TIDO_COD = 33 AND "
                        "S.SEDO_IDDOC = V.DEVT_ID WHERE V.DEVT_ANULADO = 'S' AND V.DEVT_ID > 0"))
                  .toInt(),
              1);
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_NUMERO")), QStringLiteral("000001"));

    // A customer, an article what he holds is read for, and an assembly split by its classes.
    cliente(w, QStringLiteral("900555123"));
    linea(w, QStringLiteral("10001"), QStringLiteral("1"));
    ASSERT_TRUE(w->poste_linea());
    linea(w, QStringLiteral("KIT01"), QStringLiteral("1"));
    ASSERT_TRUE(w->poste_linea());
    EXPECT_EQ(w->CDetalle->recordCount(), 4);
    EXPECT_GT(w->importe(QStringLiteral("DEVT_TOTAL")), Money());
    EXPECT_EQ(mensajes(), QStringList());

    Tfmotivosdev motivos;
    motivos.show();
    motivos.inserte();
    const int fila = motivos.Modelo->rowCount() - 1;
    EXPECT_TRUE(motivos.Modelo->setData(motivos.Modelo->index(fila, 0), QStringLiteral("9")));
    EXPECT_TRUE(motivos.Modelo->setData(motivos.Modelo->index(fila, 1), QStringLiteral("GARANTIA")));
    motivos.BitBtn1Click();
    EXPECT_FALSE(motivos.isVisible());
    EXPECT_EQ(valor(QStringLiteral("SELECT MODV_NOM FROM MOTIVO_DEVOLUCION WHERE MODV_ID = 9")).toString(),
              QStringLiteral("GARANTIA"));
    EXPECT_EQ(mensajes(), QStringList());
}

} // namespace
