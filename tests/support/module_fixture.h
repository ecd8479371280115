#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

#include "core/tfdm.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/data/transaction.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "support/testdb.h"

// The main data module over a private copy of the template databases, with its company connection open,
// every message recorded and every failure of the data layer collected. A test takes what it expects
// (tomarMensajes, tomarErrores); anything left over fails it. The fixtures of the data modules build on
// it.
class ModuleFixture : public ::testing::Test
{
protected:
    explicit ModuleFixture(const QString &which = QStringLiteral("empty"))
        : dbs(which)
    {}

    void SetUp() override
    {
        modulo = std::make_unique<Tfdm>();
        fdm = modulo.get();
        modulo->Kelvaro->setDatabase(dbs.companyPath());
        ASSERT_TRUE(modulo->Kelvaro->open());
        kelvaro::data::setErrorHandler([this](const kelvaro::data::DbError &e) { errores.push_back(e); });
    }

    void TearDown() override
    {
        for (const auto &e : errores)
            ADD_FAILURE() << "unexpected error: " << e.message.toStdString();
        for (const QString &m : kelvaro::ui::Messages::shownTexts())
            ADD_FAILURE() << "unexpected message: " << m.toStdString();
        kelvaro::ui::Messages::clearShown();
        kelvaro::ui::Modal::clear();
        modulo.reset();
    }

    void sql(const QString &statement) { kelvaro::test::execOrFail(*modulo->Kelvaro, statement); }
    // The rows of a statement, read through the program's own dataset.
    std::unique_ptr<kelvaro::data::Dataset> consulta(const QString &statement)
    {
        auto ds = std::make_unique<kelvaro::data::Dataset>(modulo->Kelvaro);
        ds->setCommandText(statement);
        ds->setPacketRecords(0);
        EXPECT_TRUE(ds->open()) << statement.toStdString();
        return ds;
    }

    // The rows of a statement that writes (a procedure that posts), read in a unit of its own that is then
    // committed.
    std::unique_ptr<kelvaro::data::Dataset> corra(const QString &statement)
    {
        auto ds = std::make_unique<kelvaro::data::Dataset>(modulo->Kelvaro);
        ds->setCommandText(statement);
        EXPECT_TRUE(kelvaro::data::runUnit(*modulo->Kelvaro, [&](kelvaro::data::Transaction &tx) {
            return ds->open(tx);
        })) << statement.toStdString();
        return ds;
    }

    QStringList tomarMensajes()
    {
        const QStringList m = kelvaro::ui::Messages::shownTexts();
        kelvaro::ui::Messages::clearShown();
        return m;
    }
    std::vector<kelvaro::data::DbError> tomarErrores() { return std::exchange(errores, {}); }

    kelvaro::ui::ScriptedMessages messages;
    kelvaro::test::TestDatabases dbs;
    std::unique_ptr<Tfdm> modulo;
    std::vector<kelvaro::data::DbError> errores;
};
