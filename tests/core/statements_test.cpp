#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "core/tfdm.h"
#include "platform/data/statement.h"
#include "platform/data/transaction.h"
#include "support/testdb.h"

using namespace kelvaro;

namespace {

struct Found
{
    QString file;
    QString sql;
};

// The statements written out in the program's sources: each run of adjacent string literals that starts
// like a statement and has no placeholder for composed parts ("%1").
std::vector<Found> statementsInSources()
{
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    static const QRegularExpression start(
        QStringLiteral(R"re(^\s*(SELECT|INSERT|UPDATE|DELETE|EXECUTE|MERGE)\b)re"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<Found> found;
    const QString root = QStringLiteral(KELVARO_SOURCE_DIR "/src");
    QDirIterator it(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString code = QString::fromUtf8(f.readAll());
        QString run;
        qsizetype end = -1;
        auto finish = [&] {
            if (start.match(run).hasMatch() && !run.contains(QLatin1Char('%')))
                found.push_back({QDir(root).relativeFilePath(path), run});
            run.clear();
        };
        for (auto m = literal.globalMatch(code); m.hasNext();) {
            const auto lit = m.next();
            // Literals joined by nothing but blanks are one text to the compiler.
            if (end < 0 || !code.mid(end, lit.capturedStart() - end).trimmed().isEmpty())
                finish();
            run += lit.captured(1)
                       .replace(QStringLiteral("\\\""), QStringLiteral("\""))
                       .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            end = lit.capturedEnd();
        }
        finish();
    }
    return found;
}

// Tables that grow with the business (documents, their lines, audit rows): never read whole for a lookup.
QSet<QString> growingTables(data::Connection &company)
{
    QSet<QString> tables{QStringLiteral("FACTURAS_POS"), QStringLiteral("FACTURAS_POS_DETALLE"),
                         QStringLiteral("AUDITORIA")};
    for (const QVariantList &r :
         test::rows(company, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM "
                                            "RDB$RELATION_CONSTRAINTS WHERE "
                                            "RDB$CONSTRAINT_NAME STARTING WITH 'UQ_'")))
        tables << r[0].toString();
    return tables;
}

// The tables a detailed plan reads from start to end.
QStringList fullScans(const QString &plan)
{
    static const QRegularExpression scan(QStringLiteral(R"re(Table "(\w+)"(?: as "[^"]*")? Full Scan)re"));
    QStringList tables;
    for (auto m = scan.globalMatch(plan); m.hasNext();)
        tables << m.next().captured(1);
    return tables;
}

// Every statement the program writes out prepares against the demo databases (a table or column that
// is missing fails it), and none reads a growing table from start to end.
TEST(Statements, EveryWrittenStatementPreparesAndLooksUpByIndex)
{
    test::TestDatabases dbs(QStringLiteral("demo"));
    auto company = dbs.openCompany();
    auto general = dbs.openGeneral();
    const QSet<QString> growing = growingTables(*company);
    QSet<QString> looked;
    for (const Found &f : statementsInSources()) {
        SCOPED_TRACE((f.file + QStringLiteral(": ") + f.sql).toStdString());
        QString why;
        bool prepared = false;
        for (data::Connection *c : {company.get(), general.get()}) {
            data::Transaction tx(*c, data::Transaction::Access::ReadOnly);
            data::Statement s(*c);
            if (!s.prepare(f.sql, tx)) {
                why += s.error().message + QLatin1Char('\n');
                continue;
            }
            prepared = true;
            const QString plan = s.plan(true);
            for (const QString &t : fullScans(plan)) {
                EXPECT_FALSE(growing.contains(t)) << "reads all of " << t.toStdString() << ":\n"
                                                  << plan.toStdString();
            }
            for (const QString &t : growing)
                if (plan.contains(QLatin1Char('"') + t + QLatin1Char('"')))
                    looked << t;
            break;
        }
        EXPECT_TRUE(prepared) << why.toStdString();
    }
    // The lookups of the audit rows, the login's date checks and the open ticket were among them.
    for (const char *t : {"AUDITORIA", "FACTURAS", "FACTURAS_POS"})
        EXPECT_TRUE(looked.contains(QLatin1String(t))) << t;
}

} // namespace
