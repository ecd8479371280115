#include <gtest/gtest.h>

#include "platform/data/sqlquote.h"
#include "platform/data/statement.h"

using namespace kelvaro;

TEST(SqlQuote, QuotesTextNumbersAndDates)
{
    EXPECT_EQ(sql::quote(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(sql::quote(QString()), QStringLiteral("''"));
    EXPECT_EQ(sql::quote(QDate(2026, 1, 5)), QStringLiteral("'2026/01/05'"));
    EXPECT_EQ(sql::number(*Money::parse(QStringLiteral("-1234.5000"))), QStringLiteral("-1234.5"));
    EXPECT_EQ(sql::number(2.5, 2), QStringLiteral("2.50"));
    EXPECT_EQ(sql::identifier(QStringLiteral("FACTURAS")), QStringLiteral("FACTURAS"));
    EXPECT_EQ(sql::identifier(QStringLiteral("FACTURAS; DROP TABLE X")), QString());
}

TEST(SqlStatement, FindsParametersOutsideQuotedText)
{
    EXPECT_EQ(data::parameterNames(
                  QStringLiteral("SELECT * FROM T WHERE A = :a AND B = ':no' AND C = :c_2 OR A = :a")),
              (QStringList{QStringLiteral("a"), QStringLiteral("c_2")}));
    EXPECT_TRUE(data::parameterNames(QStringLiteral("SELECT '10:30' FROM RDB$DATABASE")).isEmpty());
}
