/*
 * Gives each test a fresh company database connection with a seeded five-row ITEMS table, and
 * collects errors reported through the data layer's handler so tests can assert on them. SetUp
 * opens the connection, creates and fills the table, then installs the handler; TearDown removes
 * it.
 */
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "platform/data/connection.h"
#include "platform/data/dberror.h"
#include "support/testdb.h"

// A company database copy with one small table, and every failure of the data layer captured.
class DataFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        con = dbs.openCompany();
        exec(QStringLiteral(
            "CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(40) NOT NULL, "
            "PRECIO NUMERIC(15,4))"));
        // For example, i=3 inserts (3, 'item 3', 3.25).
        for (int i = 1; i <= 5; ++i)
            exec(QStringLiteral("INSERT INTO ITEMS VALUES (%1, 'item %1', %1.25)").arg(i));
        // Installed after seeding, so nothing from setup lands in errors.
        kelvaro::data::setErrorHandler([this](const kelvaro::data::DbError &e) { errors.push_back(e); });
    }
    // Cleared because the lambda captures this, which no longer exists after the test.
    void TearDown() override { kelvaro::data::setErrorHandler(nullptr); }

    void exec(const QString &sql) { kelvaro::test::execOrFail(*con, sql); }
    int countRows(const QString &where = QString())
    {
        // The where text is appended after a space, so it must start with WHERE; the default empty
        // value counts every row.
        return con->scalar(QStringLiteral("SELECT COUNT(*) FROM ITEMS ") + where).toInt();
    }
    // A second till on the same database.
    std::unique_ptr<kelvaro::data::Connection> otherTill(const QString &name = QStringLiteral("otra"))
    {
        return dbs.openCompany(name);
    }

    kelvaro::test::TestDatabases dbs;
    std::unique_ptr<kelvaro::data::Connection> con;
    std::vector<kelvaro::data::DbError> errors;
};
