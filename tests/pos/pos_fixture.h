#pragma once

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "app/assembly.h"
#include "core/tfdm.h"
#include "core/tfmenserror.h"
#include "core/tfprincipal.h"
#include "platform/data/dberror.h"
#include "platform/settings/appsettings.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "support/testdb.h"

namespace kelvaro::test {

// The program's modules over a copy of the demo databases, logged in to point of sale 1 (no login
// window: the fields the login would leave are set directly), with scripted messages. A failure that
// reaches the error handler fails the test unless the test takes it with takeErrors().
class PosFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabases>(QStringLiteral("demo"));
        settings::setValue(QStringLiteral("Directorio"), db->folder());
        createModules(&owner);
        fdm->Kelvaro->setDatabase(db->companyPath());
        ASSERT_TRUE(fdm->Kelvaro->open());
        fdm->cargue_configuracion();
        fdm->usuario = QStringLiteral("ADMIN");
        fprincipal->punto_venta = QStringLiteral("1");
        data::setErrorHandler([this](const data::DbError &e) { errores.push_back(e); });
        company = db->openCompany(QStringLiteral("fixture_company"));
    }

    void TearDown() override
    {
        EXPECT_TRUE(errores.empty()) << "unexpected failure: " << errores.front().message.toStdString();
        EXPECT_TRUE(dialogosEsperados || !fdm->error_ocurrido) << "an error dialog nobody expected";
        company.reset();
        destroyModules();
        ui::Modal::clear();
    }

    std::vector<data::DbError> takeErrors() { return std::exchange(errores, {}); }

    // Answers the next error dialog of the error handler, keeping the message it was given.
    void contestarError()
    {
        dialogosEsperados = true;
        ui::Modal::answer([this](QDialog *d) {
            auto *e = qobject_cast<Tfmenserror *>(d);
            EXPECT_NE(e, nullptr) << "expected the error dialog";
            if (e)
                dialogosError.push_back(e->mensaje_original);
            return int(QDialog::Accepted);
        });
    }

    void sql(const QString &statement) { execOrFail(*company, statement); }

    // Changes one setting and reloads the configuration copy.
    void setting(const QString &modulo, const QString &categoria, const QString &propiedad,
                 const QString &valor)
    {
        company->exec(QStringLiteral("UPDATE OR INSERT INTO CONFIGURACION VALUES (:m, :c, :p, :v)"),
                      {{QStringLiteral("m"), modulo},
                       {QStringLiteral("c"), categoria},
                       {QStringLiteral("p"), propiedad},
                       {QStringLiteral("v"), valor}});
        fdm->cargue_configuracion();
    }

    QObject owner;
    ui::ScriptedMessages mensajes;
    std::unique_ptr<TestDatabases> db;
    std::unique_ptr<data::Connection> company;
    std::vector<data::DbError> errores;
    std::vector<QString> dialogosError;
    bool dialogosEsperados = false;
};

} // namespace kelvaro::test
