/*
 * Test fixture built on ModuleFixture. Before each test it logs in the user "CONTADOR", creates
 * the eight accounting and area data modules, and points each fdm… pointer at its module so the
 * code under test can reach it. TearDown destroys the modules before the base fixture tears down.
 * setting writes a configuration value and reloads it, and valor reads one value from the
 * database.
 */
#pragma once

#include <memory>

#include "accounting/tfdmbnc.h"
#include "accounting/tfdmcar.h"
#include "accounting/tfdmcja.h"
#include "accounting/tfdmcnt.h"
#include "accounting/tfdmcxp.h"
#include "accounting/tfdmfact.h"
#include "accounting/tfdmimport.h"
#include "accounting/tfdminv.h"
#include "support/module_fixture.h"

// The main data module and the accounting and area data modules over a private copy of the template
// databases (see ModuleFixture), the user "CONTADOR" logged in.
class AccountingFixture : public ModuleFixture
{
protected:
    explicit AccountingFixture(const QString &which = QStringLiteral("empty"))
        : ModuleFixture(which)
    {}

    void SetUp() override
    {
        // The base SetUp runs first because modulo, used on the next line, and the database copy
        // come from it.
        ModuleFixture::SetUp();
        modulo->usuario = QStringLiteral("CONTADOR");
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
        // Modules are destroyed in the reverse of their creation order. All of them go before the
        // base TearDown, so none outlives the state the base fixture removes.
        bnc.reset();
        import.reset();
        car.reset();
        cja.reset();
        cxp.reset();
        inv.reset();
        fact.reset();
        cnt.reset();
        ModuleFixture::TearDown();
    }

    // A setting, in the table and in the module's copy.
    void setting(const QString &modulo_, const QString &categoria, const QString &propiedad,
                 const QString &valor)
    {
        // UPDATE OR INSERT … MATCHING on the three key columns makes a repeated call overwrite the
        // value instead of adding a row. cargue_configuracion then reloads, so the module's
        // in-memory copy matches the table.
        modulo->Kelvaro->exec(QStringLiteral("UPDATE OR INSERT INTO CONFIGURACION VALUES (:m, :c, :p, :v) "
                                             "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)"),
                              {{QStringLiteral("m"), modulo_},
                               {QStringLiteral("c"), categoria},
                               {QStringLiteral("p"), propiedad},
                               {QStringLiteral("v"), valor}});
        modulo->cargue_configuracion();
    }
    QVariant valor(const QString &statement) { return modulo->Kelvaro->scalar(statement); }

    std::unique_ptr<Tfdmcnt> cnt;
    std::unique_ptr<Tfdmfact> fact;
    std::unique_ptr<TfdmInv> inv;
    std::unique_ptr<Tfdmcxp> cxp;
    std::unique_ptr<Tfdmcja> cja;
    std::unique_ptr<Tfdmcar> car;
    std::unique_ptr<Tfdmimport> import;
    std::unique_ptr<Tfdmbnc> bnc;
};
