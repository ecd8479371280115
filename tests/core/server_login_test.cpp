#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "core/program.h"
#include "core/tfacceso.h"
#include "core/tfdm.h"
#include "core/tfmenserror.h"
#include "core/tfprincipal.h"
#include "platform/data/dberror.h"
#include "platform/settings/appsettings.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace kelvaro;

namespace {

// Logs in through the Firebird server that scripts/firebird_server.sh starts on 127.0.0.1.
class ServerLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString estado =
            qEnvironmentVariable("KELVARO_FB_STATE", QStringLiteral("/tmp/kelvaro-firebird"));
        QFile env(estado + QStringLiteral("/server.env"));
        if (!env.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "no Firebird test server (scripts/firebird_server.sh start)";
        for (const QByteArray &linea : env.readAll().split('\n')) {
            const int igual = linea.indexOf('=');
            if (igual > 0)
                valores.insert(QString::fromUtf8(linea.left(igual)), QString::fromUtf8(linea.mid(igual + 1)));
        }
        prefijo = valores.value(QStringLiteral("KELVARO_FB_PREFIX"));
        ASSERT_TRUE(prefijo.startsWith(QStringLiteral("127.0.0.1/")))
            << "the test server lives on 127.0.0.1 only";
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"),
                        quint16(prefijo.section(QLatin1Char('/'), 1, 1).section(':', 0, 0).toUInt()));
        if (!s.waitForConnected(2000))
            GTEST_SKIP() << "the Firebird test server does not answer";
        QFile clave(valores.value(QStringLiteral("KELVARO_FB_PASSWORD_FILE")));
        ASSERT_TRUE(clave.open(QIODevice::ReadOnly));
        password = QString::fromUtf8(clave.readAll()).trimmed();

        settings::setValue(QStringLiteral("Directorio"), carpeta.path());
        QFile cfg(carpeta.path() + QStringLiteral("/SERVIDORES.cfg"));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write(prefijo.toUtf8() + "\n");
        cfg.close();
        kelvaro::createModules(&owner);
        data::setErrorHandler([this](const data::DbError &e) { errores.push_back(e); });
    }

    void TearDown() override
    {
        if (fdm)
            kelvaro::destroyModules();
        ui::Modal::clear();
    }

    std::unique_ptr<Tfacceso> ingresar(const QString &clave)
    {
        auto w = std::make_unique<Tfacceso>();
        w->TUsuario->setText(valores.value(QStringLiteral("KELVARO_FB_USER")).toLower());
        w->TClave->setText(clave);
        w->TClaveExit();
        return w;
    }

    QObject owner;
    ui::ScriptedMessages mensajes;
    QTemporaryDir carpeta;
    QMap<QString, QString> valores;
    QString prefijo;
    QString password;
    std::vector<data::DbError> errores;
};

TEST_F(ServerLogin, RightPasswordOpensBothDatabases)
{
    auto w = ingresar(password);
    EXPECT_TRUE(errores.empty()) << (errores.empty() ? std::string() : errores[0].message.toStdString());
    ASSERT_TRUE(fdm->ConGeneral->isOpen());
    ASSERT_TRUE(fdm->Kelvaro->isOpen());
    EXPECT_EQ(
        fdm->Kelvaro->scalar(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE")).toString().trimmed(),
        QStringLiteral("ADMIN"));
    EXPECT_EQ(w->TCia->currentText(), valores.value(QStringLiteral("KELVARO_FB_COMPANY")));
    w->BitBtn1Click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(fprincipal->servidor, prefijo);
    // The unlock prompt asks the server too.
    EXPECT_TRUE(fprincipal->clave_correcta(password));
    EXPECT_FALSE(fprincipal->clave_correcta(password + QLatin1Char('x')));
}

TEST_F(ServerLogin, WrongPasswordIsRefusedByTheServer)
{
    auto w = ingresar(password + QStringLiteral("-mala"));
    EXPECT_FALSE(fdm->ConGeneral->isOpen());
    EXPECT_FALSE(fdm->Kelvaro->isOpen());
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_EQ(errores[0].sqlCode, -902);
    EXPECT_TRUE(errores[0].message.contains(QStringLiteral("Your user name and password are not defined")))
        << errores[0].message.toStdString();
    EXPECT_EQ(errores[0].connection, QStringLiteral("ConGeneral"));

    // Through the program's own handler the user reads the Spanish text in the error dialog.
    data::setErrorHandler([](const data::DbError &e) { fdm->ManejarErrorDatos(e); });
    QString mostrado;
    ui::Modal::answer([&](QDialog *d) {
        if (auto *dialogo = qobject_cast<Tfmenserror *>(d))
            mostrado = dialogo->Label1->text();
        return int(QDialog::Accepted);
    });
    auto otro = ingresar(password + QStringLiteral("-mala"));
    EXPECT_EQ(mostrado, QStringLiteral("El nombre de Usuario o la clave son incorrectas."));
    EXPECT_FALSE(fdm->ConGeneral->isOpen());
}

} // namespace
