#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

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
        QProcess p;
        p.start(QStringLiteral("bash"),
                {path(QStringLiteral("db/create.sh")), QStringLiteral("--app"), app(),
                 QStringLiteral("--company"), QStringLiteral("ROTA"), QStringLiteral("--no-sync")});
        // A loader that hangs is a failure, never an exit code read off a process still running.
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

} // namespace
