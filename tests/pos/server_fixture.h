#pragma once

#include <memory>

#include "support/test_server.h"

namespace kelvaro::test {

// A fixture of the program's modules (Base: PosFixture or one built on it) moved onto the run's Firebird
// server and logged in as the ordinary user CAJERO (no administrator; the program asks for the
// administrators' role and the server does not grant it). The fixture's own connection is the server's
// SYSDBA. Without a server the test is skipped (failed first when the run promised one).
template<class Base>
class OnTheServer : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        KELVARO_TEST_SERVER_OR_SKIP(server);
        copia = std::make_unique<ServerCopy>(server);
        fdm->Kelvaro->close();
        copia->programAsCashier(*fdm->Kelvaro);
        ASSERT_TRUE(fdm->Kelvaro->open());
        ASSERT_EQ(fdm->Kelvaro
                      ->scalar(QStringLiteral("SELECT CURRENT_USER || '/' || CURRENT_ROLE FROM RDB$DATABASE"))
                      .toString(),
                  QStringLiteral("CAJERO/NONE"));
        fdm->cargue_configuracion();
        this->company = copia->companyAsSysdba(QStringLiteral("fixture_company"));
        fdm->usuario = server.cashier;
        fprincipal->administrador = false;
    }

    TestServer server;
    std::unique_ptr<ServerCopy> copia;
};

} // namespace kelvaro::test
