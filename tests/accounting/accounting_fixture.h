#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "accounting/tfdmbnc.h"
#include "accounting/tfdmcar.h"
#include "accounting/tfdmcja.h"
#include "accounting/tfdmcnt.h"
#include "accounting/tfdmcxp.h"
#include "accounting/tfdmfact.h"
#include "accounting/tfdmimport.h"
#include "accounting/tfdminv.h"
#include "core/tfdm.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "support/testdb.h"

// The main data module and the accounting and area data modules over a private copy of the template
// databases, with every message recorded and every failure of the data layer collected. A test takes
// what it expects (tomarMensajes, tomarErrores); anything left over fails it.
class AccountingFixture : public ::testing::Test
{
protected:
    explicit AccountingFixture(const QString &which = QStringLiteral("empty"))
        : dbs(which)
    {}

    void SetUp() override
    {
        modulo = std::make_unique<Tfdm>();
        fdm = modulo.get();
        modulo->Kelvaro->setDatabase(dbs.companyPath());
        ASSERT_TRUE(modulo->Kelvaro->open());
        modulo->usuario = QStringLiteral("CONTADOR");
        kelvaro::data::setErrorHandler([this](const kelvaro::data::DbError &e) { errores.push_back(e); });
        cnt = std::make_unique<Tfdmcnt>();
        fact = std::make_unique<Tfdmfact>();
        inv = std::make_unique<TfdmInv>();
        cxp = std::make_unique<Tfdmcxp>();
        cja = std::make_unique<Tfdmcja>();
        car = std::make_unique<Tfdmcar>();
        import = std::make_unique<Tfdmimport>();
        bnc = std::make_unique<Tfdmbnc>();
        fdmcnt = cnt.get();
        fdmfact = fact.get();
        fdmInv = inv.get();
        fdmcxp = cxp.get();
        fdmcja = cja.get();
        fdmcar = car.get();
        fdmimport = import.get();
        fdmbnc = bnc.get();
    }

    void TearDown() override
    {
        for (const auto &e : errores)
            ADD_FAILURE() << "unexpected error: " << e.message.toStdString();
        for (const QString &m : kelvaro::ui::Messages::shownTexts())
            ADD_FAILURE() << "unexpected message: " << m.toStdString();
        kelvaro::ui::Messages::clearShown();
        kelvaro::ui::Modal::clear();
        bnc.reset();
        import.reset();
        car.reset();
        cja.reset();
        cxp.reset();
        inv.reset();
        fact.reset();
        cnt.reset();
        modulo.reset();
    }

    void sql(const QString &statement) { kelvaro::test::execOrFail(*modulo->Kelvaro, statement); }
    // A setting, in the table and in the module's copy.
    void setting(const QString &modulo_, const QString &categoria, const QString &propiedad,
                 const QString &valor)
    {
        modulo->Kelvaro->exec(QStringLiteral("UPDATE OR INSERT INTO CONFIGURACION VALUES (:m, :c, :p, :v) "
                                             "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)"),
                              {{QStringLiteral("m"), modulo_},
                               {QStringLiteral("c"), categoria},
                               {QStringLiteral("p"), propiedad},
                               {QStringLiteral("v"), valor}});
        modulo->cargue_configuracion();
    }
    // The rows of a statement, read through the program's own dataset.
    std::unique_ptr<kelvaro::data::Dataset> consulta(const QString &statement)
    {
        auto ds = std::make_unique<kelvaro::data::Dataset>(modulo->Kelvaro);
        ds->setCommandText(statement);
        ds->setPacketRecords(0);
        EXPECT_TRUE(ds->open()) << statement.toStdString();
        return ds;
    }
    QVariant valor(const QString &statement) { return modulo->Kelvaro->scalar(statement); }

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
    std::unique_ptr<Tfdmcnt> cnt;
    std::unique_ptr<Tfdmfact> fact;
    std::unique_ptr<TfdmInv> inv;
    std::unique_ptr<Tfdmcxp> cxp;
    std::unique_ptr<Tfdmcja> cja;
    std::unique_ptr<Tfdmcar> car;
    std::unique_ptr<Tfdmimport> import;
    std::unique_ptr<Tfdmbnc> bnc;
    std::vector<kelvaro::data::DbError> errores;
};
