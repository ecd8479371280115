#include <gtest/gtest.h>

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "support/testdb.h"

using namespace kelvaro;
using data::Dataset;

namespace {

// A company database copy with one small table, and every failure of the data layer captured.
class DatasetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        con = dbs.openCompany();
        test::execOrFail(*con, QStringLiteral("CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, "
                                              "NOMBRE VARCHAR(40) NOT NULL, PRECIO NUMERIC(15,4))"));
        for (int i = 1; i <= 5; ++i)
            test::execOrFail(*con, QStringLiteral("INSERT INTO ITEMS VALUES (%1, 'item %1', %1.25)").arg(i));
        data::setErrorHandler([this](const data::DbError &e) { errors.push_back(e); });
    }
    void TearDown() override { data::setErrorHandler(nullptr); }

    int countRows(const QString &where = QString())
    {
        return con->scalar(QStringLiteral("SELECT COUNT(*) FROM ITEMS ") + where).toInt();
    }

    test::TestDatabases dbs;
    std::unique_ptr<data::Connection> con;
    std::vector<data::DbError> errors;
};

TEST_F(DatasetTest, FetchesInPacketsAndLocatesBeyondThem)
{
    Dataset ds(con.get());
    ds.setPacketRecords(2);
    ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS ORDER BY ID"));
    ASSERT_TRUE(ds.open());
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_FALSE(ds.allFetched());
    ASSERT_TRUE(ds.locate(QStringLiteral("NOMBRE"), QStringLiteral("item 5")));
    EXPECT_EQ(ds.integer(QStringLiteral("ID")), 5);
    EXPECT_EQ(ds.money(QStringLiteral("PRECIO")), *Money::parse(QStringLiteral("5.25")));
    EXPECT_FALSE(ds.locate(QStringLiteral("NOMBRE"), QStringLiteral("ITEM 1")));
    EXPECT_TRUE(ds.locate({QStringLiteral("NOMBRE")}, {QStringLiteral("ITEM 1")}, true));

    int seen = 0;
    for (ds.first(); !ds.eof(); ds.next())
        ++seen;
    EXPECT_EQ(seen, 5);
}

TEST_F(DatasetTest, BindsParametersWithoutPastingThemIntoTheStatement)
{
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT ID FROM ITEMS WHERE NOMBRE = :nombre"));
    ds.setParam(QStringLiteral("nombre"), QStringLiteral("x' OR '1'='1"));
    ASSERT_TRUE(ds.open());
    EXPECT_TRUE(ds.isEmpty());
    ds.setParam(QStringLiteral("nombre"), QStringLiteral("item 3"));
    ASSERT_TRUE(ds.refresh());
    EXPECT_EQ(ds.integer(QStringLiteral("ID")), 3);
}

TEST_F(DatasetTest, AmountsAndAccentedTextRoundTripExactly)
{
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS WHERE ID = 1"));
    ASSERT_TRUE(ds.open());
    ds.setValue(QStringLiteral("PRECIO"), QVariant::fromValue(*Money::parse(QStringLiteral("0.29"))));
    ds.setValue(QStringLiteral("NOMBRE"), QStringLiteral("Compañía Ñandú"));
    ds.post();
    ASSERT_EQ(ds.applyUpdates(), 0);
    ASSERT_TRUE(ds.refresh());
    EXPECT_EQ(ds.money(QStringLiteral("PRECIO")).toString(), QStringLiteral("0.2900"));
    EXPECT_EQ(ds.text(QStringLiteral("NOMBRE")), QStringLiteral("Compañía Ñandú"));
}

TEST_F(DatasetTest, CountsPendingChangesAndCancelsThem)
{
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS ORDER BY ID"));
    ASSERT_TRUE(ds.open());
    ds.setValue(QStringLiteral("NOMBRE"), QStringLiteral("cambiado"));
    ds.post();
    ds.next();
    ds.remove();
    ds.append();
    ds.setValue(QStringLiteral("ID"), 10);
    ds.setValue(QStringLiteral("NOMBRE"), QStringLiteral("nuevo"));
    ds.post();
    EXPECT_EQ(ds.changeCount(), 3);
    // Setting a field to the value it already has is no change.
    ds.first();
    ds.setValue(QStringLiteral("ID"), 1);
    ds.post();
    EXPECT_EQ(ds.changeCount(), 3);
    ds.cancelUpdates();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(countRows(), 5);
}

TEST_F(DatasetTest, ApplyStopsAtFirstErrorAndWritesNothing)
{
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS ORDER BY ID"));
    ASSERT_TRUE(ds.open());
    ds.setValue(QStringLiteral("NOMBRE"), QStringLiteral("primero"));
    ds.post();
    ds.append();
    ds.setValue(QStringLiteral("ID"), 2); // duplicate key
    ds.setValue(QStringLiteral("NOMBRE"), QStringLiteral("repetido"));
    ds.post();
    ds.append();
    ds.setValue(QStringLiteral("ID"), 20);
    ds.setValue(QStringLiteral("NOMBRE"), QStringLiteral("bueno"));
    ds.post();

    EXPECT_EQ(ds.applyUpdates(Dataset::ApplyMode::StopAtFirstError), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].sqlCode, -803);
    EXPECT_EQ(errors[0].connection, QStringLiteral("Kelvaro"));
    EXPECT_EQ(errors[0].rowValues.value(QStringLiteral("NOMBRE")).toString(), QStringLiteral("repetido"));
    // Nothing reached the table, and every change is still pending for another try.
    EXPECT_EQ(countRows(QStringLiteral("WHERE NOMBRE = 'primero' OR ID = 20")), 0);
    EXPECT_EQ(ds.changeCount(), 3);
}

TEST_F(DatasetTest, ApplyKeepingSuccessesWritesTheGoodRowsAndKeepsTheBadOnesPending)
{
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS ORDER BY ID"));
    ASSERT_TRUE(ds.open());
    struct NewRow
    {
        QVariant id;
        QVariant nombre;
    } rows[] = {{30, QStringLiteral("treinta")},
                {31, QVariant()},
                {3, QStringLiteral("dup")},
                {32, QStringLiteral("ok")}};
    for (const auto &r : rows) {
        ds.append();
        ds.setValue(QStringLiteral("ID"), r.id);
        ds.setValue(QStringLiteral("NOMBRE"), r.nombre);
        ds.post();
    }
    ds.first();
    ds.remove();

    EXPECT_EQ(ds.applyUpdates(Dataset::ApplyMode::KeepSuccesses), 2);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rowValues.value(QStringLiteral("ID")).toInt(), 31); // NOT NULL violation
    EXPECT_EQ(errors[1].sqlCode, -803);
    EXPECT_EQ(countRows(QStringLiteral("WHERE ID IN (30, 32)")), 2);
    EXPECT_EQ(countRows(QStringLiteral("WHERE ID = 1")), 0);
    EXPECT_EQ(ds.changeCount(), 2);
}

TEST_F(DatasetTest, UpdateOfARowChangedByAnotherUserIsAnErrorNotASilentSuccess)
{
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS WHERE ID = 4"));
    ASSERT_TRUE(ds.open());
    test::execOrFail(*con, QStringLiteral("DELETE FROM ITEMS WHERE ID = 4"));
    ds.setValue(QStringLiteral("NOMBRE"), QStringLiteral("tarde"));
    ds.post();
    EXPECT_EQ(ds.applyUpdates(), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(countRows(), 4);
}

TEST_F(DatasetTest, ReadsASelectableProcedureWithParameters)
{
    test::execOrFail(
        *con, QStringLiteral(
                  "CREATE PROCEDURE ITEMS_DESDE (DESDE INTEGER) RETURNS (ID INTEGER, TOTAL NUMERIC(15,4)) AS "
                  "BEGIN FOR SELECT ID, PRECIO * 2 FROM ITEMS WHERE ID >= :DESDE ORDER BY ID INTO :ID, "
                  ":TOTAL DO SUSPEND; END"));
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS_DESDE(:desde)"));
    ds.setParam(QStringLiteral("desde"), 4);
    ASSERT_TRUE(ds.open());
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.integer(QStringLiteral("ID")), 4);
    EXPECT_EQ(ds.money(QStringLiteral("TOTAL")), *Money::parse(QStringLiteral("8.5")));
}

TEST_F(DatasetTest, HooksSurroundEveryFetchAndFailuresReachTheHandler)
{
    Dataset ds(con.get());
    ds.setPacketRecords(3);
    QStringList events;
    QObject::connect(&ds, &Dataset::beforeFetch, [&] { events << QStringLiteral("antes"); });
    QObject::connect(&ds, &Dataset::afterFetch, [&] { events << QStringLiteral("despues"); });
    ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS"));
    ASSERT_TRUE(ds.open());
    ds.last();
    EXPECT_EQ(events, (QStringList{QStringLiteral("antes"), QStringLiteral("despues"),
                                   QStringLiteral("antes"), QStringLiteral("despues")}));

    ds.setCommandText(QStringLiteral("SELECT * FROM NO_EXISTE"));
    EXPECT_FALSE(ds.open());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.contains(QStringLiteral("NO_EXISTE"))) << errors[0].message.toStdString();
    EXPECT_EQ(errors[0].statement, QStringLiteral("SELECT * FROM NO_EXISTE"));
}

} // namespace

namespace {

TEST_F(DatasetTest, FixedLengthTextComesBackWithoutItsPadding)
{
    test::execOrFail(
        *con, QStringLiteral("CREATE TABLE FLAGS (ID INTEGER NOT NULL PRIMARY KEY, F CHAR(1), C CHAR(5))"));
    test::execOrFail(*con, QStringLiteral("INSERT INTO FLAGS VALUES (1, 'S', 'ñu')"));
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM FLAGS"));
    ASSERT_TRUE(ds.open());
    EXPECT_EQ(ds.text(QStringLiteral("F")), QStringLiteral("S"));
    EXPECT_EQ(ds.text(QStringLiteral("C")), QStringLiteral("ñu"));
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT F FROM FLAGS")).toString(), QStringLiteral("S"));
    // Written back unchanged, the row is no pending change.
    ds.setValue(QStringLiteral("F"), QStringLiteral("S"));
    ds.post();
    EXPECT_EQ(ds.changeCount(), 0);
}

} // namespace
