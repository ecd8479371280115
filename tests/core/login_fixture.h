#pragma once

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "app/assembly.h"
#include "core/tfacceso.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "error_dialog.h"
#include "platform/data/dberror.h"
#include "platform/settings/appsettings.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QLineEdit>

namespace kelvaro::test {

// A copy of the demo databases as the application folder, the data modules and the main window of the
// program, scripted messages, and the errors that reached the error handler.
class LoginFixture : public ::testing::Test
{
protected:
    static QDate hoy() { return QDate(2026, 6, 15); }

    void SetUp() override
    {
        Clock::set(QDateTime(hoy(), QTime(10, 0)));
        db = std::make_unique<TestDatabases>(QStringLiteral("demo"));
        settings::setValue(QStringLiteral("Directorio"), db->folder());
        settings::setValue(QStringLiteral("PuntoVenta"), QString());
        escribir(QStringLiteral("SERVIDORES.cfg"), db->folder().toUtf8() + "\r\n");
        kelvaro::createModules(&owner);
        company = db->openCompany(QStringLiteral("fixture_company"));
        general = db->openGeneral(QStringLiteral("fixture_general"));
    }

    void TearDown() override
    {
        company.reset();
        general.reset();
        kelvaro::destroyModules();
        ui::Modal::clear();
        Clock::reset();
    }

    void escribir(const QString &nombre, const QByteArray &contenido)
    {
        QFile f(db->folder() + QLatin1Char('/') + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }

    // The login window after the user and password were typed and the password field was left.
    std::unique_ptr<Tfacceso> ingresar(const QString &usuario = QStringLiteral("admin"),
                                       const QString &clave = QStringLiteral("demo-clave"))
    {
        auto w = std::make_unique<Tfacceso>();
        w->TUsuario->setText(usuario);
        w->TClave->setText(clave);
        w->TClaveExit();
        return w;
    }

    // A user of the general database with its password hash, its right to DEMO and its company row.
    // The hash takes few iterations unless given: the tests check the rules, not the cost.
    void crearUsuario(const QString &codigo, const QString &clave, const QString &filaCompania,
                      int iteraciones = 1000);

    // Takes the message from those shown; false when it was not shown.
    static bool mostrado(const QString &texto) { return ui::Messages::take(texto); }

    // Plays the user at the next error dialog: keeps what it showed and presses "Aceptar".
    static std::shared_ptr<Shown> esperarError() { return watchDialog(); }

    QObject owner;
    ui::ScriptedMessages mensajes;
    std::unique_ptr<TestDatabases> db;
    std::unique_ptr<data::Connection> company;
    std::unique_ptr<data::Connection> general;
};

} // namespace kelvaro::test
