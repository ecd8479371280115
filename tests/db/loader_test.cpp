#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "support/test_server.h"
#include "support/testdb.h"

using namespace kelvaro;

namespace {

// Runs a loader script and returns its exit code. A loader that hangs is a failure, never an exit code read
// off a process still running; one that crashed gives -1.
int runLoader(const QString &script, const QStringList &args, const QProcessEnvironment &env, QString *out,
              QString *err)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), QStringList{script} + args);
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished(30000);
        ADD_FAILURE() << "the loader did not finish in time";
        return -1;
    }
    *out = QString::fromUtf8(p.readAllStandardOutput());
    *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A copy of db/ to break, and the loader run on it.
class Loader : public ::testing::Test
{
protected:
    // A fresh copy of db/.
    void copyScripts()
    {
        work = std::make_unique<QTemporaryDir>();
        const QString from = QStringLiteral(KELVARO_SOURCE_DIR "/db");
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString to = path(QStringLiteral("db/") + QDir(from).relativeFilePath(file));
            QDir().mkpath(QFileInfo(to).path());
            ASSERT_TRUE(QFile::copy(file, to));
        }
    }
    QString path(const QString &relative) const { return work->filePath(relative); }

    // Puts text into a script, before its procedures or at its end.
    void insert(const QString &script, const QString &text, bool beforeProcedures)
    {
        QFile f(path(QStringLiteral("db/") + script));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString s = QString::fromUtf8(f.readAll());
        f.close();
        const qsizetype at = beforeProcedures ? s.indexOf(QStringLiteral("-- @procedures")) : s.size();
        ASSERT_GE(at, 0);
        s.insert(at, text + QLatin1Char('\n'));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(s.toUtf8());
    }

    int load(QString *out, QString *err)
    {
        return runLoader(path(QStringLiteral("db/create.sh")),
                         {QStringLiteral("--app"), app(), QStringLiteral("--company"), QStringLiteral("ROTA"),
                          QStringLiteral("--no-sync")},
                         QProcessEnvironment::systemEnvironment(), out, err);
    }

    QString app() const { return path(QStringLiteral("app")); }
    QString companyFile() const { return app() + QStringLiteral("/datos/ROTA/kelvaro.fdb"); }
    QString generalFile() const { return app() + QStringLiteral("/datos/general.fdb"); }

    std::unique_ptr<QTemporaryDir> work;
};

// The first failing statement stops the loader: it names the script and the statement, shows the engine's
// error, removes the database it was building and exits non-zero; a second run does not take the half
// built database for a finished one.
TEST_F(Loader, BrokenStatementStopsItAndLeavesNoDatabase)
{
    struct Case
    {
        const char *name;
        const char *script;
        const char *text;
        bool beforeProcedures;
        const char *named;  // what the report must quote of the statement
        const char *engine; // what the report must quote of the engine's error
    };
    const std::vector<Case> cases = {
        // pos.sql has no procedures: its end is among the tables.
        {"a table", "company/pos.sql", "CREATE TABLE ROTA (ID INTEGR);", false,
         "CREATE TABLE ROTA (ID INTEGR);", "INTEGR"},
        {"a procedure", "company/core.sql",
         "SET TERM ^ ;\nCREATE PROCEDURE ROTA AS\nBEGIN\n  NO_EXISTE = 1;\nEND^\nSET TERM ; ^", false,
         "CREATE PROCEDURE ROTA AS", "NO_EXISTE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        copyScripts();
        insert(QLatin1String(c.script), QLatin1String(c.text), c.beforeProcedures);
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            QString out, err;
            EXPECT_NE(load(&out, &err), 0);
            EXPECT_TRUE(err.contains(QStringLiteral("db/") + QLatin1String(c.script))) << err.toStdString();
            EXPECT_TRUE(err.contains(QLatin1String(c.named))) << err.toStdString();
            EXPECT_TRUE(err.contains(QLatin1String(c.engine))) << err.toStdString();
            EXPECT_FALSE(out.contains(companyFile())) << "no 'creada' for it: " << out.toStdString();
            EXPECT_FALSE(QFile::exists(companyFile()));
            // The general database is whole and kept.
            EXPECT_TRUE(QFile::exists(generalFile()));
        }
    }
}

// The table of grants is the one place that says who may do what: a table, view or procedure it does not
// list, a row naming nothing, or a right it does not know stops the loader, and nothing is left built.
TEST_F(Loader, AnObjectTheGrantsDoNotListStopsIt)
{
    struct Case
    {
        const char *name;
        const char *script; // a script to add to; "grants": a row of db/grants, "DIAS_IVA": its rights
        const char *text;
        const char *named; // what the report must say
    };
    const std::vector<Case> cases = {
        {"a table", "company/pos.sql", "CREATE TABLE SIN_PERMISOS (ID INTEGER);",
         "falta en db/grants: SIN_PERMISOS"},
        {"a procedure", "company/core.sql",
         "SET TERM ^ ;\nCREATE PROCEDURE SIN_PERMISOS AS\nBEGIN\nEND^\nSET TERM ; ^",
         "falta en db/grants: SIN_PERMISOS"},
        {"a row naming nothing", "grants", "company  NO_EXISTE  SELECT", "db/grants nombra NO_EXISTE"},
        {"a right it does not know", "DIAS_IVA", "SELECT,BORRAR",
         "derecho desconocido para DIAS_IVA: BORRAR"},
        {"an execute on a table", "DIAS_IVA", "EXECUTE", "derecho desconocido para DIAS_IVA: EXECUTE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        copyScripts();
        const QLatin1String script(c.script);
        if (script == QLatin1String("grants") || script == QLatin1String("DIAS_IVA")) {
            QFile f(path(QStringLiteral("db/grants")));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QString s = QString::fromUtf8(f.readAll());
            f.close();
            if (script == QLatin1String("grants"))
                s += QLatin1String(c.text) + QLatin1Char('\n');
            else
                s.replace(QRegularExpression(QStringLiteral("(\\ncompany +DIAS_IVA +)SELECT")),
                          QStringLiteral("\\1") + QLatin1String(c.text));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(s.toUtf8());
        } else {
            insert(script, QLatin1String(c.text), false);
        }
        QString out, err;
        EXPECT_NE(load(&out, &err), 0);
        EXPECT_TRUE(err.contains(QLatin1String(c.named))) << err.toStdString();
        EXPECT_FALSE(QFile::exists(companyFile()));
        EXPECT_TRUE(QFile::exists(generalFile()));
    }
}

// The loader on a server, run twice: the second run keeps both databases and what they hold, and a new
// company beside an existing general database is made without touching it. A location it cannot create
// (a file that is no database stands there) stops it, and what stood there stays.
TEST(LoaderOnTheServer, RunTwiceKeepsTheFirstDatabaseAndItsRows)
{
    std::optional<test::TestServer> server;
    KELVARO_TEST_SERVER_OR_SKIP(server);
    QTemporaryDir app;
    QTemporaryDir lugar(server->dataFolder + QStringLiteral("/carga-XXXXXX"));
    ASSERT_TRUE(QDir().mkpath(lugar.path() + QStringLiteral("/datos/UNO")));
    ASSERT_TRUE(QDir().mkpath(lugar.path() + QStringLiteral("/datos/DOS")));
    const QString prefijo = server->host + QLatin1Char(':') + lugar.path();
    auto run = [&](const char *compania, QString *out) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
        env.insert(QStringLiteral("ISC_PASSWORD"), server->sysdbaPassword);
        QString err;
        const int rc = runLoader(QStringLiteral(KELVARO_SOURCE_DIR "/db/create.sh"),
                                 {QStringLiteral("--app"), app.path(), QStringLiteral("--company"),
                                  QLatin1String(compania), QStringLiteral("--prefix"), prefijo,
                                  QStringLiteral("--no-sync")},
                                 env, out, &err);
        *out += err;
        return rc;
    };
    const QString general = prefijo + QStringLiteral("/datos/general.fdb");
    const QString uno = prefijo + QStringLiteral("/datos/UNO/kelvaro.fdb");
    QString out;
    ASSERT_EQ(run("UNO", &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("creada: ") + general)) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("creada: ") + uno)) << out.toStdString();
    {
        auto g = test::TestServer::open(general, QStringLiteral("SYSDBA"), server->sysdbaPassword);
        test::execOrFail(
            *g, QStringLiteral("INSERT INTO COMPANIA (COMP_COD, COM_NOMBRE) VALUES ('UNO', 'Marca')"));
        auto c = test::TestServer::open(uno, QStringLiteral("SYSDBA"), server->sysdbaPassword);
        test::execOrFail(*c, QStringLiteral("INSERT INTO REVISION (REVI_FECHA) VALUES ('2026-01-02')"));
    }

    for (const char *compania : {"UNO", "DOS"}) {
        SCOPED_TRACE(compania);
        ASSERT_EQ(run(compania, &out), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("ya existe: ") + general)) << out.toStdString();
    }
    EXPECT_TRUE(out.contains(QStringLiteral("creada: ") + prefijo + QStringLiteral("/datos/DOS/kelvaro.fdb")))
        << out.toStdString();
    auto g = test::TestServer::open(general, QStringLiteral("SYSDBA"), server->sysdbaPassword);
    EXPECT_EQ(g->scalar(QStringLiteral("SELECT COM_NOMBRE FROM COMPANIA WHERE COMP_COD = 'UNO'")).toString(),
              QStringLiteral("Marca"));
    auto c = test::TestServer::open(uno, QStringLiteral("SYSDBA"), server->sysdbaPassword);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM REVISION")).toInt(), 1);

    ASSERT_TRUE(QDir().mkpath(lugar.path() + QStringLiteral("/datos/TRES")));
    QFile ajeno(lugar.path() + QStringLiteral("/datos/TRES/kelvaro.fdb"));
    ASSERT_TRUE(ajeno.open(QIODevice::WriteOnly));
    ajeno.write("no es una base de datos\n");
    ajeno.close();
    EXPECT_NE(run("TRES", &out), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("quedó como estaba"))) << out.toStdString();
    ASSERT_TRUE(ajeno.open(QIODevice::ReadOnly));
    EXPECT_EQ(ajeno.readAll(), QByteArray("no es una base de datos\n"));
}

} // namespace
