/*
 * Checks the SQL text helpers. sql::quote wraps text and dates in single quotes, sql::number
 * formats Money and doubles, and sql::identifier passes a name through only when the whole string
 * is one. data::parameterNames and data::positional find ":name" parameters while skipping quoted
 * text, comments and block bodies.
 */
#include <gtest/gtest.h>
#include <vector>

#include "platform/data/sqlquote.h"
#include "platform/data/statement.h"

using namespace kelvaro;

TEST(SqlQuote, QuotesTextNumbersAndDates)
{
    // An inner quote is doubled.
    EXPECT_EQ(sql::quote(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(sql::quote(QString()), QStringLiteral("''"));
    // Dates go out as year/month/day with zero-padded fields.
    EXPECT_EQ(sql::quote(QDate(2026, 1, 5)), QStringLiteral("'2026/01/05'"));
    // Trailing zeros of a Money value are dropped: -1234.5000 gives -1234.5.
    EXPECT_EQ(sql::number(*Money::parse(QStringLiteral("-1234.5000"))), QStringLiteral("-1234.5"));
    // The second argument fixes the decimals, so 2.5 becomes "2.50".
    EXPECT_EQ(sql::number(2.5, 2), QStringLiteral("2.50"));
}

TEST(SqlQuote, IdentifierTakesOnlyAWholeName)
{
    struct Case
    {
        const char *name;
        bool accepted;
    };
    // A name must start with a letter and may continue with letters, digits, underscore or dollar.
    // A leading digit, a semicolon, a space, a line break at either end, or an empty string is
    // refused.
    const std::vector<Case> cases = {
        {"FACTURAS", true},
        {"CAMBIE_ID$2", true},
        {"FACTURAS; DROP TABLE X", false},
        // A line break after the name must not slip through at either end.
        {"ADMIN\n", false},
        {"\nADMIN", false},
        {"ADMIN\r\n", false},
        {"1ADMIN", false},
        {"", false},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // A refused name yields an empty QString; an accepted one comes back unchanged.
        EXPECT_EQ(sql::identifier(name), c.accepted ? name : QString()) << c.name;
    }
}

TEST(SqlStatement, FindsParametersOutsideQuotedText)
{
    // The repeated :a is listed once, in first-seen order, and ':no' inside quotes is not a
    // parameter.
    EXPECT_EQ(data::parameterNames(
                  QStringLiteral("SELECT * FROM T WHERE A = :a AND B = ':no' AND C = :c_2 OR A = :a")),
              (QStringList{QStringLiteral("a"), QStringLiteral("c_2")}));
    // The colon inside '10:30' is quoted text, not a parameter.
    EXPECT_TRUE(data::parameterNames(QStringLiteral("SELECT '10:30' FROM RDB$DATABASE")).isEmpty());
}

// Each ":name" becomes a "?" in order (repeats too); quotes, comments and the body of a block keep theirs.
TEST(SqlStatement, NamedParametersBecomePositional)
{
    struct Case
    {
        const char *name;
        const char *sql;
        const char *text;
        QStringList names;
    };
    // Unlike parameterNames, positional keeps repeats. In an EXECUTE BLOCK only the header's :n
    // becomes "?", while :N in the body is the block's own variable, and a procedure body keeps
    // all of its names. FECHA_BEGIN is not taken for the BEGIN keyword.
    const std::vector<Case> cases = {
        {"repeated name",
         "UPDATE T SET A = :a WHERE B = :b OR C = :a",
         "UPDATE T SET A = ? WHERE B = ? OR C = ?",
         {"a", "b", "a"}},
        {"quoted text and identifiers",
         "SELECT ':x', \":y\" FROM T WHERE A = 'it''s :z' AND B = :b",
         "SELECT ':x', \":y\" FROM T WHERE A = 'it''s :z' AND B = ?",
         {"b"}},
        {"comments",
         "SELECT A -- :no\nFROM T /* :no */ WHERE B = :b",
         "SELECT A -- :no\nFROM T /* :no */ WHERE B = ?",
         {"b"}},
        {"a block's own variables",
         "EXECUTE BLOCK (N INTEGER = :n) AS DECLARE I INTEGER; BEGIN I = :N; END",
         "EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER; BEGIN I = :N; END",
         {"n"}},
        {"a procedure's body",
         "CREATE PROCEDURE P (X INTEGER) AS BEGIN X = :X + 1; END",
         "CREATE PROCEDURE P (X INTEGER) AS BEGIN X = :X + 1; END",
         {}},
        {"a column named like the keyword",
         "SELECT FECHA_BEGIN FROM T WHERE A = :a",
         "SELECT FECHA_BEGIN FROM T WHERE A = ?",
         {"a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const data::PositionalStatement p = data::positional(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.text, QString::fromUtf8(c.text));
        EXPECT_EQ(p.names, c.names);
    }
}
