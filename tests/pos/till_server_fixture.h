#pragma once

#include <memory>

#include "payment_fixture.h"
#include "pos/ticket_store.h"
#include "support/test_server.h"

namespace kelvaro::test {

// The sale window of the demo point on the run's Firebird server, logged in as the ordinary user CAJERO
// (no administrator; the program asks for the administrators' role and the server does not grant it).
// The fixture's own connection is the server's SYSDBA.
class TillOnTheServer : public PaymentFixture
{
protected:
    void SetUp() override
    {
        PaymentFixture::SetUp();
        if (HasFatalFailure())
            return;
        KELVARO_TEST_SERVER_OR_SKIP(server);
        copia = std::make_unique<ServerCopy>(server);
        fdm->Kelvaro->close();
        comoCajero(*fdm->Kelvaro);
        ASSERT_TRUE(fdm->Kelvaro->open());
        ASSERT_EQ(fdm->Kelvaro
                      ->scalar(QStringLiteral("SELECT CURRENT_USER || '/' || CURRENT_ROLE FROM "
                                              "RDB$DATABASE"))
                      .toString(),
                  QStringLiteral("CAJERO/NONE"));
        fdm->cargue_configuracion();
        company = copia->companyAsSysdba(QStringLiteral("fixture_company"));
        fdm->usuario = server.cashier;
        fprincipal->administrador = false;
    }

    // The program's connection settings for the cashier, as the login leaves them.
    void comoCajero(data::Connection &c) const
    {
        c.setDatabase(copia->company());
        c.setUserName(server.cashier);
        c.setPassword(server.cashierPassword);
        c.setRoleName(QStringLiteral("KELVARO_ADMIN"));
    }

    // A second till of the same cashier's point, on its own connection.
    std::unique_ptr<data::Connection> otraCaja()
    {
        auto c = std::make_unique<data::Connection>(QStringLiteral("otra_caja"));
        comoCajero(*c);
        EXPECT_TRUE(c->open());
        return c;
    }

    // The other till pays the ticket in cash and closes it; the invoice's id.
    qint64 cierreEnOtraCaja(data::Connection &c, qint64 ticket)
    {
        till::TicketStore otra(&c);
        EXPECT_TRUE(otra.abrir(ticket));
        pago(otra, 1, 1, otra.CFactura->money(QStringLiteral("FACT_TOTAL")));
        return otra.cerrar();
    }

    qint64 lineas(qint64 ticket)
    {
        return valor(
                   QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS_DETALLE WHERE FACT_ID = %1").arg(ticket))
            .toLongLong();
    }

    TestServer server;
    std::unique_ptr<ServerCopy> copia;
};

} // namespace kelvaro::test
