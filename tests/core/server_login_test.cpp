#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/assembly.h"
#include "core/tfacceso.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "core/user_login.h"
#include "error_dialog.h"
#include "platform/data/dberror.h"
#include "platform/data/transaction.h"
#include "platform/settings/appsettings.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "support/test_server.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace kelvaro;

namespace {

// Logs in through the Firebird server that scripts/firebird_server.sh started for this run (its folder
// is $KELVARO_FB_STATE). The run that promised a server (KELVARO_FB_REQUIRED=1) fails without one;
// elsewhere these tests are skipped.
class ServerLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KELVARO_TEST_SERVER_OR_SKIP(server);
        prefijo = server.prefix;
        servidor = server.host;
        clave = server.adminPassword;
        claveCajero = server.cashierPassword;
        claveSysdba = server.sysdbaPassword;
        settings::setValue(QStringLiteral("Directorio"), carpeta.path());
        settings::setValue(QStringLiteral("PuntoVenta"), QString());
        usarPrefijo(prefijo);
        kelvaro::createModules(&owner);
    }

    void TearDown() override
    {
        if (fdm)
            kelvaro::destroyModules();
    }

    void usarPrefijo(const QString &p)
    {
        QFile cfg(carpeta.path() + QStringLiteral("/SERVIDORES.cfg"));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cfg.write(p.toUtf8() + "\n");
    }

    // A copy of the demo databases of this test alone, in the server's data folder; the cashier, a user
    // of the server, gets his rows in it. Returns its prefix.
    QString copiaPropia()
    {
        copia = std::make_unique<test::ServerCopy>(server);
        usarPrefijo(copia->prefix());
        return copia->prefix();
    }

    static bool abrir(data::Connection &c, const QString &ubicacion, const QString &usuario,
                      const QString &clave_, const QString &rol = QString())
    {
        c.setDatabase(ubicacion);
        c.setUserName(usuario);
        c.setPassword(clave_);
        c.setRoleName(rol);
        return c.open();
    }

    std::unique_ptr<Tfacceso> ingresar(const QString &usuario, const QString &clave_)
    {
        auto w = std::make_unique<Tfacceso>();
        w->TUsuario->setText(usuario);
        w->TClave->setText(clave_);
        w->TClaveExit();
        return w;
    }

    QObject owner;
    QTemporaryDir carpeta;
    test::TestServer server;
    std::unique_ptr<test::ServerCopy> copia;
    QString prefijo;
    QString servidor;
    QString clave;
    QString claveCajero;
    QString claveSysdba;
};

TEST_F(ServerLogin, RightPasswordOpensBothDatabases)
{
    auto w = ingresar(QStringLiteral("admin"), clave);
    ASSERT_TRUE(fdm->ConGeneral->isOpen());
    ASSERT_TRUE(fdm->Kelvaro->isOpen());
    EXPECT_EQ(
        fdm->Kelvaro->scalar(QStringLiteral("SELECT CURRENT_USER || '/' || CURRENT_ROLE FROM RDB$DATABASE"))
            .toString(),
        QStringLiteral("ADMIN/KELVARO_ADMIN"));
    EXPECT_EQ(w->TCia->currentText(), QStringLiteral("DEMO"));
    w->BitBtn1Click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(fprincipal->servidor, prefijo);
    // The unlock prompt asks the server too.
    EXPECT_TRUE(fprincipal->clave_correcta(clave));
    EXPECT_FALSE(fprincipal->clave_correcta(clave + QLatin1Char('x')));
}

TEST_F(ServerLogin, WrongPasswordIsRefusedByTheServer)
{
    auto texto = test::watchDialog();
    auto w = ingresar(QStringLiteral("admin"), clave + QStringLiteral("-mala"));
    EXPECT_EQ(texto->label, QStringLiteral("El nombre de Usuario o la clave son incorrectas."));
    EXPECT_FALSE(fdm->ConGeneral->isOpen());
    EXPECT_FALSE(fdm->Kelvaro->isOpen());
}

// What decides who logs in and with which rights is closed to an ordinary user, whatever tool he uses
// and even when he asks for the administrators' role; the program's administrator does it through the
// program.
TEST_F(ServerLogin, OnlyAdministratorsChangeUsersCompaniesAndRights)
{
    const QString p = copiaPropia();
    const QString general = p + QStringLiteral("/datos/general.fdb");
    const QString empresa = p + QStringLiteral("/datos/DEMO/kelvaro.fdb");
    struct Case
    {
        const char *name;
        bool enLaGeneral;
        const char *sql;
        const char *refusal = "no permission";
    };
    const std::vector<Case> cases = {
        {"read the password hashes", true, "SELECT COUNT(*) FROM USUARIO_CLAVE"},
        {"make himself an administrator", true,
         "UPDATE USUARIO SET USUA_ADMIN = 'S' WHERE USUA_COD = 'CAJERO'"},
        {"add a user", true, "INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE) VALUES ('OTRO', 'Otro')"},
        {"give himself a company", true,
         "INSERT INTO COMPANIA (COMP_COD, COM_NOMBRE) VALUES ('NUEVA', 'Nueva')"},
        {"give himself a right to a company", true,
         "UPDATE COMPANIA_USUARIO SET COMP_COD = 'DEMO' WHERE USUA_COD = 'ADMIN'"},
        {"add a right to a company", true,
         "INSERT INTO COMPANIA_USUARIO (USUA_COD, COMP_COD) VALUES ('OTRO', 'DEMO')"},
        {"give himself a right", false,
         "INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES ('CAJERO', "
         "'FACTURACION', 1, 'S')"},
        {"change his company row", false, "UPDATE USUARIO SET PTVT_ID = 1 WHERE USER_COD = 'CAJERO'",
         "USUARIO_AJENO"},
        {"give himself a price list", false,
         "INSERT INTO LISTAPRE_USUARIOS (LIPR_COD, USER_COD) VALUES (1, 'CAJERO')"},
    };
    for (const char *rol : {"", core::adminRole}) {
        data::Connection g(QStringLiteral("herramienta")), c(QStringLiteral("herramienta"));
        ASSERT_TRUE(abrir(g, general, QStringLiteral("CAJERO"), claveCajero, QString::fromLatin1(rol)));
        ASSERT_TRUE(abrir(c, empresa, QStringLiteral("CAJERO"), claveCajero, QString::fromLatin1(rol)));
        EXPECT_EQ(g.scalar(QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE")).toString().trimmed(),
                  QStringLiteral("NONE"));
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(k.name) + (*rol ? " asking for the role" : ""));
            const data::ErrorCapture errores;
            EXPECT_FALSE((k.enLaGeneral ? g : c).exec(QString::fromLatin1(k.sql)));
            ASSERT_EQ(errores.errors().size(), 1);
            EXPECT_TRUE(errores.errors()[0].message.contains(QLatin1String(k.refusal)))
                << errores.errors()[0].message.toStdString();
        }
        const data::ErrorCapture errores;
        // What he needs stays his: the names and companies for the login, his own day of connection.
        EXPECT_EQ(
            g.scalar(QStringLiteral("SELECT USUA_NOMBRE FROM USUARIO WHERE USUA_COD = 'ADMIN'")).toString(),
            QStringLiteral("Administrador"));
        EXPECT_TRUE(
            g.exec(QStringLiteral("UPDATE USUARIO SET FECCON = CURRENT_DATE WHERE USUA_COD = 'CAJERO'")));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ACCESO_USUARIO")).toInt(), 0);
        EXPECT_TRUE(errores.errors().isEmpty()) << errores.errors().front().message.toStdString();
    }

    // The program's administrator, through the program, may do each of them.
    auto w = ingresar(QStringLiteral("admin"), clave);
    ASSERT_TRUE(fdm->Kelvaro->isOpen());
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE((k.enLaGeneral ? fdm->ConGeneral : fdm->Kelvaro)->exec(QString::fromLatin1(k.sql)));
    }
    EXPECT_EQ(
        fdm->ConGeneral->scalar(QStringLiteral("SELECT USUA_ADMIN FROM USUARIO WHERE USUA_COD = 'CAJERO'"))
            .toString(),
        QStringLiteral("S"));
}

// An ordinary user keeps what the work needs: he logs in, reads the settings, reads the database's own
// refusal in its words, and the administrator changes to him. Document numbers are not his to take by
// hand: the documents' own triggers take them, and only the administrator may call that procedure.
TEST_F(ServerLogin, AnOrdinaryUserWorksThroughTheProgram)
{
    copiaPropia();
    auto w = ingresar(QStringLiteral("cajero"), claveCajero);
    ASSERT_TRUE(fdm->Kelvaro->isOpen());
    EXPECT_FALSE(fprincipal->administrador);
    EXPECT_EQ(fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                 QStringLiteral("DURACION DE LAS ADVERTENCIAS")),
              QStringLiteral("5"));
    w->BitBtn1Click();
    ASSERT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(fdm->Kelvaro->scalar(QStringLiteral("SELECT AUDI_COD || '/' || AUDI_USUARIO FROM AUDITORIA"))
                  .toString(),
              QStringLiteral("CAJERO/CAJERO"));
    {
        auto texto = test::watchDialog();
        EXPECT_FALSE(fdm->Kelvaro->exec(QStringLiteral("EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(-7)")));
        EXPECT_TRUE(texto->label.contains(QStringLiteral("No existe la contabilización pendiente -7.")))
            << texto->label.toStdString();
    }
    {
        auto texto = test::watchDialog();
        EXPECT_FALSE(data::runUnit(*fdm->Kelvaro, [&](data::Transaction &tx) {
            return !Tfdm::tome_numero(tx, 31, QStringLiteral("FV"), QString()).isEmpty();
        }));
        EXPECT_TRUE(texto->label.contains(QStringLiteral("no permission"))) << texto->label.toStdString();
    }
    EXPECT_EQ(fdm->Kelvaro->scalar(QStringLiteral("SELECT PREF_ACTUAL FROM PREFIJOS WHERE PREF_PRE = 'FV'"))
                  .toString()
                  .trimmed(),
              QStringLiteral("1"));

    // The administrator's session, then a change to the cashier: both connections speak as him.
    w = ingresar(QStringLiteral("admin"), clave);
    w->BitBtn1Click();
    ASSERT_EQ(w->result(), QDialog::Accepted);
    fprincipal->EUsuario->setText(QStringLiteral("cajero"));
    fprincipal->EClave->setText(claveCajero);
    QString numero;
    EXPECT_TRUE(data::runUnit(*fdm->Kelvaro, [&](data::Transaction &tx) {
        numero = Tfdm::tome_numero(tx, 31, QStringLiteral("FV"), QString());
        return !numero.isEmpty();
    }));
    EXPECT_EQ(numero, QStringLiteral("00000001"));
    fprincipal->BitBtn14Click();
    EXPECT_EQ(fdm->usuario, QStringLiteral("CAJERO"));
    EXPECT_FALSE(fprincipal->administrador);
    for (data::Connection *c : {fdm->Kelvaro, fdm->ConGeneral})
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT CURRENT_USER || '/' || CURRENT_ROLE FROM RDB$DATABASE"))
                      .toString(),
                  QStringLiteral("CAJERO/NONE"));
}

} // namespace
