#pragma once

#include <memory>

#include "payment_fixture.h"
#include "pos/ticket_store.h"
#include "server_fixture.h"

namespace kelvaro::test {

// The sale window of the demo point on the run's Firebird server, logged in as the ordinary user CAJERO.
class TillOnTheServer : public OnTheServer<PaymentFixture>
{
protected:
    // The program's connection settings for the cashier, as the login leaves them.
    void comoCajero(data::Connection &c) const { copia->programAsCashier(c); }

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
};

} // namespace kelvaro::test
