/*
 * Tests how the data module turns failures into what the user sees. ManejarErrorDatos and
 * ENoManejada choose the dialog text from the engine code, the dataset's name and column
 * descriptions. They also set error_ocurrido, put a status-line warning first for client datasets
 * and append a line to ERRORES.TXT. ErrorHandler causes real failures through datasets named like
 * window datasets, and watchDialog captures each dialog. StatusLineRules drives the warning,
 * reminder and waiting-notice states through a timer of its own.
 */
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <ibase.h>

#include "core/status_line.h"
#include "core/tfmenserror.h"
#include "core_fixture.h"
#include "error_dialog.h"
#include "platform/data/dataset.h"
#include "platform/settings/appsettings.h"

using namespace kelvaro;
using kelvaro::data::Dataset;
using kelvaro::data::DbError;

namespace {

using kelvaro::test::watchDialog;

// A failure as the data layer reports it: the engine's code (isc_ value) and message.
DbError fallo(qint64 code, const QString &message, DbError::Change change = DbError::Change::None)
{
    // The change kind is set after the error is built so that a case can mark the failure as an
    // insert, which the duplicate-key text depends on.
    DbError e = DbError::fromEngine({code}, {}, message);
    e.change = change;
    return e;
}

} // namespace

class ErrorHandler : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The module writes into a status line the test owns, so its state and text can be read
        // back from linea.
        modulo->linea_estado = &linea;
        // Descriptions for the prefix key columns; the required-field and duplicate-key texts name
        // columns by these descriptions.
        company(QStringLiteral("INSERT INTO NOMBRES_CAMPOS VALUES ('TIDO_COD', 'Tipo de documento')"));
        company(QStringLiteral("INSERT INTO NOMBRES_CAMPOS VALUES ('PREF_PRE', 'Prefijo')"));
    }

    // Applies a change made through a dataset named like a window's; the apply must fail.
    void apply(data::Connection *c, const char *nombre, const char *sql,
               const std::function<void(Dataset &)> &cambio)
    {
        Dataset d(c);
        // The handler names the table after this object name minus its leading 'C': CPrefijo
        // appears as Prefijo, CUsuarios as Usuarios.
        d.setObjectName(QLatin1String(nombre));
        d.setCommandText(QLatin1String(sql));
        ASSERT_TRUE(d.open());
        cambio(d);
        // Exactly one failed change confirms that the change reached the server and was refused
        // there.
        EXPECT_EQ(d.applyUpdates(), 1);
    }

    // A new prefix row.
    void applyPrefix(const QVariantMap &values)
    {
        apply(modulo->Kelvaro, "CPrefijo", "SELECT * FROM PREFIJOS", [&](Dataset &d) {
            d.append();
            for (auto it = values.begin(); it != values.end(); ++it)
                d.setValue(it.key(), it.value());
            d.post();
        });
    }

    StatusLine linea;
};

// Every translation reached from a real failure of its kind.
TEST_F(ErrorHandler, TranslatesEachKindOfFailure)
{
    general(QStringLiteral("INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE) VALUES ('ANA', 'Ana')"));
    general(QStringLiteral("INSERT INTO COMPANIA (COMP_COD) VALUES ('X')"));
    // ANA belongs to company X, so deleting ANA later hits a dependent row, and the PT prefix
    // gives the duplicate case a key to collide with.
    general(QStringLiteral("INSERT INTO COMPANIA_USUARIO VALUES ('ANA', 'X')"));
    company(QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE) VALUES (31, 'PT')"));
    // A path inside the test folder that does not exist, so opening it fails.
    const QString missing = db.folder() + QStringLiteral("/no/existe.fdb");

    struct Case
    {
        const char *name;
        std::function<void()> provoke;
        std::function<QString(const QString &original)> expected;
    };
    const std::vector<Case> cases = {
        {"duplicate key in an apply names the table",
         [&] {
             applyPrefix({{"TIDO_COD", 31}, {"PREF_PRE", "PT"}});
         },
         [](const QString &m) { return QStringLiteral("Ya existe el registro en la tabla Prefijo ") + m; }},
        {"row pointing to a missing master names the table",
         [&] {
             apply(modulo->ConGeneral, "CCompaniausu", "SELECT * FROM COMPANIA_USUARIO", [](Dataset &d) {
                 d.append();
                 d.setValue(QStringLiteral("USUA_COD"), QStringLiteral("NADIE"));
                 d.setValue(QStringLiteral("COMP_COD"), QStringLiteral("X"));
                 d.post();
             });
         },
         [](const QString &m) {
             return QStringLiteral(
                        "Está borrando o insertando un registro en la tabla Companiausu que tiene una "
                        "relación con otra tabla. ") +
                    m;
         }},
        // The server refuses the delete (nothing on the client knows the details): the server's text.
        {"deleting a master with details",
         [&] {
             apply(modulo->ConGeneral, "CUsuarios", "SELECT * FROM USUARIO", [](Dataset &d) {
                 ASSERT_TRUE(d.locate(QStringLiteral("USUA_COD"), QStringLiteral("ANA")));
                 d.remove();
             });
         },
         [](const QString &m) {
             return QStringLiteral(
                        "Está borrando o insertando un registro en la tabla Usuarios que tiene una "
                        "relación con otra tabla. ") +
                    m;
         }},
        {"required fields listed by description, two blanks before the end",
         [&] {
             applyPrefix({{"PREF_NOMBRE", "sin clave"}});
         },
         [](const QString &) {
             return QStringLiteral("Los campos Tipo de documento, Prefijo,  son obligatorios.");
         }},
        {"wrong user or password",
         [&] {
             // Feeds the handler a login failure directly, without trying a real connection.
             modulo->ManejarErrorDatos(
                 fallo(isc_login, QStringLiteral("Your user name and password are not defined. Ask "
                                                 "your database administrator to set up a Firebird "
                                                 "login.")));
         },
         [](const QString &) { return QStringLiteral("El nombre de Usuario o la clave son incorrectas."); }},
        {"missing database file names the file, not the operation",
         [&] {
             // A separate connection still reports its failure to the module's handler, which
             // shows one dialog.
             data::Connection c(QStringLiteral("Kelvaro"));
             c.setDatabase(missing);
             EXPECT_FALSE(c.open());
         },
         [&](const QString &) { return QStringLiteral("No se encontró el archivo o la ruta ") + missing; }},
        {"unreachable server names the host",
         [&] {
             data::Connection c(QStringLiteral("Kelvaro"));
             // The expected text names the host part of this address, the part before '/'.
             c.setDatabase(QStringLiteral("127.0.0.1/1:/x.fdb"));
             EXPECT_FALSE(c.open());
         },
         [](const QString &) {
             return QStringLiteral("No se encontró el equipo servidor con nombre 127.0.0.1");
         }},
        {"a failure outside the database",
         [&] { modulo->ENoManejada(QStringLiteral("índice fuera de rango")); },
         [](const QString &m) { return QStringLiteral("Se presento el siguiente error: ") + m; }},
        {"a database failure of no known kind",
         [&] { modulo->Kelvaro->exec(QStringLiteral("SELECT * FROM NO_HAY_TAL_TABLA")); },
         [](const QString &m) { return QStringLiteral("Se presento el siguiente error: ") + m; }},
        // The engine's texts of a duplicate key are long; one under 38 characters is shown as it is.
        {"duplicate key with a 37-character message shown unchanged",
         [&] {
             modulo->ManejarErrorDatos(
                 fallo(isc_unique_key_violation, QString(37, QLatin1Char('x')), DbError::Change::Insert));
         },
         [](const QString &m) { return m; }},
        {"duplicate key with a 38-character message translated",
         [&] {
             DbError e =
                 fallo(isc_unique_key_violation, QString(38, QLatin1Char('x')), DbError::Change::Insert);
             // The dataset name supplies the table for the text, as an apply would fill it in
             // itself.
             e.dataset = QStringLiteral("CPrefijo");
             modulo->ManejarErrorDatos(e);
         },
         [](const QString &m) { return QStringLiteral("Ya existe el registro en la tabla Prefijo ") + m; }},
        {"I/O message without quotes",
         [&] { modulo->ManejarErrorDatos(fallo(isc_io_error, QStringLiteral("I/O error for file"))); },
         [](const QString &) { return QStringLiteral("No se encontró el archivo o la ruta "); }},
        {"another till holds the row",
         [&] {
             data::Connection otra(QStringLiteral("otra"));
             otra.setDatabase(db.companyPath());
             ASSERT_TRUE(otra.open());
             // The other connection's open transaction holds the row lock, and the short lock
             // timeout makes the module's update give up instead of waiting.
             data::Transaction retiene(otra);
             ASSERT_TRUE(
                 otra.exec(QStringLiteral("UPDATE PREFIJOS SET PREF_NOMBRE = 'B' WHERE PREF_PRE = 'PT'"), {},
                           &retiene));
             modulo->Kelvaro->setLockTimeout(1);
             EXPECT_FALSE(modulo->Kelvaro->exec(
                 QStringLiteral("UPDATE PREFIJOS SET PREF_NOMBRE = 'A' WHERE PREF_PRE = 'PT'")));
         },
         [](const QString &) {
             return QStringLiteral(
                 "Otro usuario está modificando los mismos datos. No se grabó nada; intente de "
                 "nuevo en un momento.");
         }},
        {"text the character set cannot hold",
         [&] {
             // The euro sign cannot be stored in the database's character set, so the update is
             // refused.
             modulo->Kelvaro->exec(
                 QStringLiteral("UPDATE PREFIJOS SET PREF_NOMBRE = :n WHERE PREF_PRE = 'PT'"),
                 {{QStringLiteral("n"), QStringLiteral("Precio en €")}});
         },
         [](const QString &m) {
             return QStringLiteral("Hay texto con caracteres que la base de datos no puede guardar. ") + m;
         }},
        {"the connection was cut",
         [&] {
             data::Connection otra(QStringLiteral("otra"));
             otra.setDatabase(db.companyPath());
             ASSERT_TRUE(otra.open());
             // Deleting the other rows of MON$ATTACHMENTS cuts every other attachment, the
             // module's own connection among them, so its next statement finds the link gone.
             ASSERT_TRUE(otra.exec(QStringLiteral(
                 "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION")));
             modulo->Kelvaro->exec(
                 QStringLiteral("UPDATE PREFIJOS SET PREF_NOMBRE = 'A' WHERE PREF_PRE = 'PT'"));
         },
         [](const QString &) {
             return QStringLiteral(
                 "Se perdió la conexión con la base de datos. Salga del programa y vuelva a "
                 "entrar.");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset each round so that the check below proves this case set the flag.
        modulo->error_ocurrido = false;
        // Queues one answer per case; Modal::clear at the end drops it if no dialog used it.
        auto shown = watchDialog();
        c.provoke();
        ASSERT_EQ(shown->count, 1);
        EXPECT_FALSE(shown->original.isEmpty());
        // expected receives the engine text that was captured, so cases that append it need not
        // know its exact wording.
        EXPECT_EQ(shown->label, c.expected(shown->original));
        EXPECT_TRUE(modulo->error_ocurrido);
        ui::Modal::clear();
    }
}

// A client dataset's failure first shows the dataset and the raw message as a red warning.
TEST_F(ErrorHandler, ClientFailureWarnsInTheStatusLine)
{
    auto shown = watchDialog();
    applyPrefix({{"PREF_NOMBRE", "sin clave"}});
    ASSERT_EQ(shown->count, 1);
    EXPECT_EQ(linea.state(), StatusLine::State::Warning);
    // The warning is the dataset name followed by the raw engine message, shown before the dialog.
    EXPECT_EQ(linea.text(), QStringLiteral("Advertencia: CPrefijo: ") + shown->original);
    EXPECT_TRUE(shown->original.startsWith(QStringLiteral("validation error for column")));
}

// The duplicate-key text of a client dataset lists its key columns by description.
TEST_F(ErrorHandler, ClientDuplicateKeyListsTheKey)
{
    company(QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE) VALUES (31, 'PT')"));
    DbError capturado;
    // The handler is swapped to capture the error without showing it, then restored so later
    // dialogs go through the module again.
    data::setErrorHandler([&](const DbError &e) { capturado = e; });
    applyPrefix({{"TIDO_COD", 31}, {"PREF_PRE", "PT"}});
    data::setErrorHandler([this](const DbError &e) { modulo->ManejarErrorDatos(e); });
    ASSERT_EQ(capturado.kind, DbError::Kind::Duplicate);

    auto shown = watchDialog();
    // The key columns' descriptions are each followed by a blank, which gives 'Prefijo . ' before
    // the engine message.
    modulo->ManejarClientError(capturado);
    EXPECT_EQ(shown->label,
              QStringLiteral("Ya existe un registro con el mismo Tipo de documento Prefijo . ") +
                  capturado.message);
}

TEST_F(ErrorHandler, LogsEachErrorOnOneLine)
{
    QTemporaryDir carpeta;
    // The log goes to ERRORES.TXT in the folder stored under the 'Directorio' setting.
    settings::setValue(QStringLiteral("Directorio"), carpeta.path());
    // A fixed clock makes the date and time fields of each line predictable.
    Clock::set(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    // One queued answer for each of the two errors' dialogs.
    watchDialog();
    watchDialog();

    // The message's own comma is written as it is, and the user field stays empty until usuario is
    // set; each line ends in CRLF.
    modulo->ENoManejada(QStringLiteral("falla, con coma"));
    modulo->usuario = QStringLiteral("ANA");
    modulo->ENoManejada(QStringLiteral("otra"));

    QFile f(carpeta.path() + QStringLiteral("/ERRORES.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(),
              QByteArray("2026/03/05,14:07:09,,falla, con coma\r\n2026/03/05,14:07:09,ANA,otra\r\n"));
}

TEST_F(ErrorHandler, DialogCopiesTheEscapedMessageAndAskingDoesNotFail)
{
    Tfmenserror dialogo;
    // Copying replaces the quotes and angle brackets with HTML entities and the CRLF with a single
    // blank.
    dialogo.mensaje_original = QStringLiteral("valor \"a\" <b>\r\nfin");
    // AdvGlowButton1 copies the escaped message; AdvGlowButton2 below closes the dialog.
    dialogo.AdvGlowButton1->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("valor &quot;a&quot; &lt;b&gt; fin"));
    dialogo.show();
    dialogo.AdvGlowButton2->click();
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Mensaje de error o advertencia"));
}

// The line with a timer of its own in place of the main window's.
class StatusLineRules : public ErrorHandler
{
protected:
    void SetUp() override
    {
        ErrorHandler::SetUp();
        // A timer of its own lets the test read the intervals and call timeUp directly.
        linea.setTimer(&temporizador);
    }
    QTimer temporizador;
};

TEST_F(StatusLineRules, WarningsRemindersAndTheNotice)
{
    // Demo: warnings last 5 seconds, reminders a tenth of that.
    modulo->mostrar_alerta(QStringLiteral("cierre pendiente"));
    EXPECT_EQ(linea.state(), StatusLine::State::Reminder);
    EXPECT_EQ(linea.text(), QStringLiteral("RECORDAR: cierre pendiente"));
    EXPECT_EQ(linea.colour(), QColor(Qt::yellow));
    EXPECT_EQ(linea.timer()->interval(), 500);

    modulo->mostrar_advertencia(QStringLiteral("sin existencias"));
    EXPECT_EQ(linea.state(), StatusLine::State::Warning);
    EXPECT_EQ(linea.text(), QStringLiteral("Advertencia: sin existencias"));
    EXPECT_EQ(linea.colour(), QColor(Qt::red));
    EXPECT_EQ(linea.timer()->interval(), 5000);

    // While a warning shows, a reminder is dropped and the waiting notice does not replace it.
    modulo->mostrar_alerta(QStringLiteral("se pierde"));
    EXPECT_EQ(linea.text(), QStringLiteral("Advertencia: sin existencias"));
    modulo->mostrar_mensaje();
    EXPECT_EQ(linea.state(), StatusLine::State::Warning);

    // timeUp clears the line into IdleAfterTimer, and only from there does the waiting notice
    // appear.
    linea.timeUp();
    EXPECT_EQ(linea.state(), StatusLine::State::IdleAfterTimer);
    EXPECT_TRUE(linea.text().isEmpty());

    modulo->mostrar_mensaje();
    EXPECT_EQ(linea.text(), QStringLiteral("Solicitando información. Espere un momento..."));
    EXPECT_EQ(linea.colour(), QColor(Qt::blue));
    modulo->mostrar_advertencia(QStringLiteral("reemplaza"));
    EXPECT_EQ(linea.state(), StatusLine::State::Warning);
}

TEST_F(StatusLineRules, NoNoticeWhileSuppressed)
{
    // With sin_mensaje_espera set the notice is skipped entirely, and quitar_mensaje then leaves a
    // reminder in place.
    modulo->sin_mensaje_espera = true;
    modulo->mostrar_mensaje();
    EXPECT_EQ(linea.state(), StatusLine::State::Idle);
    modulo->mostrar_alerta(QStringLiteral("x"));
    modulo->quitar_mensaje();
    EXPECT_EQ(linea.state(), StatusLine::State::Reminder);
}

// A window handed to ConfigurarProviders gets the notice around every fetch of its datasets, nested ones too.
TEST_F(StatusLineRules, ConfiguredDatasetsShowTheNoticeWhileFetching)
{
    QWidget ventana;
    QWidget panel(&ventana);
    auto *datos = new Dataset(modulo->Kelvaro, &panel);
    datos->setPacketRecords(5);
    datos->setCommandText(QStringLiteral("SELECT * FROM CONFIGURACION"));
    // ConfigurarProviders reaches datasets among the window's descendants, a grandchild here, and
    // raises their packet size from 5 to 1000.
    modulo->ConfigurarProviders(&ventana);
    EXPECT_EQ(datos->packetRecords(), 1000);

    StatusLine::State during = StatusLine::State::Idle;
    // Records the state at fetch time, because by the end of open the notice has already given way
    // to IdleAfterNotice.
    QObject::connect(datos, &Dataset::beforeFetch, [&] { during = linea.state(); });
    ASSERT_TRUE(datos->open());
    EXPECT_EQ(during, StatusLine::State::Notice);
    EXPECT_EQ(linea.state(), StatusLine::State::IdleAfterNotice);
}
