/*
 * Test base that joins the main data module Tfdm and the area modules it hands documents to with a
 * fresh copy of the demo databases for each test. SetUp registers the hand-overs, points the
 * module pointers at this fixture's objects, opens the company and general connections and loads
 * the settings. TearDown drops scripted dialog answers and the test clock. The helpers run SQL on
 * either database and fail the test on any error.
 */
#pragma once

#include <QDialog>
#include <gtest/gtest.h>
#include <memory>

#include "accounting/hand_overs.h"
#include "accounting/tfdmcar.h"
#include "accounting/tfdmcja.h"
#include "accounting/tfdmcxp.h"
#include "accounting/tfdmfact.h"
#include "accounting/tfdmimport.h"
#include "accounting/tfdminv.h"
#include "core/tfdm.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "support/testdb.h"

// The main data module (and the small area modules it hands documents to) over a copy of the demo
// databases, with scripted message boxes.
class CoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kelvaro::accounting::registrar_entregas();
        // These pointers are set to objects the fixture owns, so code reached from a test uses
        // this test's instances, which are destroyed with the fixture.
        fdm = modulo.get();
        fdmfact = fact.get();
        fdmInv = inv.get();
        fdmcar = car.get();
        fdmcja = cja.get();
        fdmcxp = cxp.get();
        fdmimport = import.get();
        // Both connections must be open before cargue_configuracion reads the company database; a
        // failed ASSERT ends SetUp early.
        modulo->Kelvaro->setDatabase(db.companyPath());
        ASSERT_TRUE(modulo->Kelvaro->open());
        modulo->ConGeneral->setDatabase(db.generalPath());
        ASSERT_TRUE(modulo->ConGeneral->open());
        modulo->cargue_configuracion();
    }
    void TearDown() override
    {
        // Drops answers a test queued but did not use, so they cannot answer the next test's
        // dialogs, and undoes any Clock::set.
        kelvaro::ui::Modal::clear();
        kelvaro::Clock::reset();
    }

    void company(const QString &sql) { kelvaro::test::execOrFail(*modulo->Kelvaro, sql); }
    void general(const QString &sql) { kelvaro::test::execOrFail(*modulo->ConGeneral, sql); }
    // Changes one setting and reloads the copy, as the next login would.
    void setting(const QString &modulo_, const QString &categoria, const QString &propiedad,
                 const QString &valor)
    {
        // UPDATE OR INSERT overwrites a matching row or adds a new one, so setting the same key
        // twice still leaves one row for it.
        kelvaro::test::execOrFail(
            *modulo->Kelvaro,
            QStringLiteral("UPDATE OR INSERT INTO CONFIGURACION VALUES ('%1', '%2', '%3', '%4')")
                .arg(modulo_, categoria, propiedad, valor));
        modulo->cargue_configuracion();
    }

    // Members are built in declaration order and destroyed in reverse, so the database copy exists
    // before the modules and outlives them.
    kelvaro::test::TestDatabases db{QStringLiteral("demo")};
    kelvaro::ui::ScriptedMessages messages;
    std::unique_ptr<Tfdm> modulo = std::make_unique<Tfdm>();
    std::unique_ptr<Tfdmfact> fact = std::make_unique<Tfdmfact>();
    std::unique_ptr<TfdmInv> inv = std::make_unique<TfdmInv>();
    std::unique_ptr<Tfdmcar> car = std::make_unique<Tfdmcar>();
    std::unique_ptr<Tfdmcja> cja = std::make_unique<Tfdmcja>();
    std::unique_ptr<Tfdmcxp> cxp = std::make_unique<Tfdmcxp>();
    std::unique_ptr<Tfdmimport> import = std::make_unique<Tfdmimport>();
};
