#pragma once

#include <memory>

#include "core/tfdm.h"
#include "platform/ui/messages.h"
#include "support/testdb.h"

// The main data module over a private copy of the template databases, with its company connection open
// and every message recorded instead of shown.
class TfdmFixture : public ::testing::Test
{
protected:
    explicit TfdmFixture(const QString &which = QStringLiteral("empty"))
        : dbs(which)
    {}
    void SetUp() override
    {
        module = std::make_unique<Tfdm>();
        fdm = module.get();
        module->Kelvaro->setDatabase(dbs.companyPath());
        ASSERT_TRUE(module->Kelvaro->open());
    }
    void TearDown() override { module.reset(); }

    void setting(const QString &modulo, const QString &categoria, const QString &propiedad,
                 const QString &valor)
    {
        module->Kelvaro->exec(QStringLiteral("INSERT INTO CONFIGURACION VALUES (:m, :c, :p, :v)"),
                              {{QStringLiteral("m"), modulo},
                               {QStringLiteral("c"), categoria},
                               {QStringLiteral("p"), propiedad},
                               {QStringLiteral("v"), valor}});
    }

    kelvaro::ui::ScriptedMessages messages;
    kelvaro::test::TestDatabases dbs;
    std::unique_ptr<Tfdm> module;
};
