#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <ibase.h>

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

// The code without its comments (text in quotes kept as it is).
QString withoutComments(const QString &code)
{
    QString out;
    out.reserve(code.size());
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A literal to its closing quote, escapes included.
            const qsizetype from = i;
            for (++i; i < code.size() && code[i] != c && code[i] != QLatin1Char('\n'); ++i)
                if (code[i] == QLatin1Char('\\'))
                    ++i;
            out += code.mid(from, i - from + 1);
        } else if (code.mid(i, 2) == QLatin1String("//")) {
            while (i < code.size() && code[i] != QLatin1Char('\n'))
                ++i;
            out += QLatin1Char('\n');
        } else if (code.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = code.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? code.size() : end + 1;
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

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
        const QString code = withoutComments(QString::fromUtf8(f.readAll()));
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
                         QStringLiteral("FACTURAS_POS_PAGO"), QStringLiteral("MENSAJERIA"),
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

// Tables and procedures the data modules already name for windows whose subsystems have not built them
// yet. A statement may miss only these; once a subsystem creates one, it leaves this list.
const QSet<QString> &notBuiltYet()
{
    static const QSet<QString> names{
        // parties
        QStringLiteral("ASEGURADORA"), QStringLiteral("COCINA_FUNCIONES"), QStringLiteral("COCINA_OPERARIOS"),
        QStringLiteral("COMISIONES"), QStringLiteral("COMISIONES_PUNTOS"), QStringLiteral("COMISION_COBRO"),
        QStringLiteral("DOCUMENTOS_ESTADO"), QStringLiteral("GRUPOS_PROVEEDORES"),
        QStringLiteral("LISTAS_VENDEDOR"), QStringLiteral("NOTAS_CLIENTES"),
        QStringLiteral("PAGOS_CLIENTES_DETALLE"), QStringLiteral("PUNTOS_ARTICULOS"),
        QStringLiteral("PUNTOS_CLIENTE"), QStringLiteral("PUNTOS_DIASESPECIAL"),
        QStringLiteral("PUNTOS_PREMIOS"), QStringLiteral("PUNTOS_VENDEDOR"),
        QStringLiteral("PUNTOS_VEND_REDENCION"), QStringLiteral("SECTOR"), QStringLiteral("SEMIREMOLQUE"),
        QStringLiteral("SUBZONA"), QStringLiteral("TIPO_NOTA_CLIENTE"), QStringLiteral("TIPO_VEHICULO"),
        QStringLiteral("VEHICULOS"), QStringLiteral("VEHICULO_CARROCERIA"), QStringLiteral("VEHICULO_LINEA"),
        QStringLiteral("VEHICULO_MARCA"), QStringLiteral("VENDEDOR_DOCUMENTOS"),
        QStringLiteral("VENDEDOR_META"),
        // sales, cash and bank
        QStringLiteral("GRUPO_VENDEDOR"), QStringLiteral("HISTORICO_VENTAS"),
        QStringLiteral("PRESUPUESTO_VENTAS"), QStringLiteral("CAMBIE_ID_TRASLACAJA"),
        QStringLiteral("BANCOS"), QStringLiteral("CUENTAS_BANCO")};
    return names;
}

// The table or procedure a failed prepare names as unknown; empty for any other failure.
QString unknownObject(const data::DbError &e)
{
    static const QRegularExpression unknown(QStringLiteral(R"re((?:Table|Procedure) unknown - (\w+))re"));
    if (!e.has(isc_dsql_relation_err) && !e.has(isc_dsql_procedure_err))
        return QString();
    const auto m = unknown.match(e.message);
    return m.hasMatch() ? m.captured(1) : QString();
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
                // Text that ends before the statement does is the start of one the code composes.
                if (s.error().has(isc_command_end_err) || s.error().has(isc_command_end_err2) ||
                    notBuiltYet().contains(unknownObject(s.error()))) {
                    prepared = true;
                    break;
                }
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
    // What waits for its subsystem is still missing from the databases: a table that now exists leaves
    // the list above, so its statements are checked again.
    for (const QString &name : notBuiltYet()) {
        EXPECT_TRUE(
            test::rows(*company,
                       QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :n UNION ALL "
                                      "SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :n"),
                       {{QStringLiteral("n"), name}})
                .isEmpty())
            << name.toStdString();
    }
    // The lookups of the audit rows, the login's date checks and the open ticket were among them.
    for (const char *t : {"AUDITORIA", "FACTURAS", "FACTURAS_POS"})
        EXPECT_TRUE(looked.contains(QLatin1String(t))) << t;
}

} // namespace
