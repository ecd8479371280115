/*
 * Tests of Dataset against a test database through DataFixture. The fixture supplies the
 * connection, an ITEMS table of five rows, helpers to run statements and count rows, a second
 * till, and the errors list the tests read as what reached the error handler. They cover packet
 * fetching and locate, sharing of prepared statements, bound parameters, exact amounts and values
 * of every type, counting and cancelling pending changes, and how applyUpdates writes, refuses or
 * reports conflicts. They also cover returned fields and rollbacks, and failures while fetching.
 * applyUpdates returns 0 when everything was written; the tests below show a failed row counting
 * one.
 */
#include <functional>
#include <gtest/gtest.h>
#include <ibase.h>

#include "data_fixture.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/data/transaction.h"
#include "support/testdb.h"

using namespace kelvaro;
using data::Dataset;

namespace {

// An empty subclass gives these tests their own suite name over the fixture's database.
class DatasetTest : public DataFixture
{
};

TEST_F(DatasetTest, FetchesInPacketsAndLocatesBeyondThem)
{
    Dataset ds(con.get());
    // With packets of 2, open reads only rows 1 and 2.
    ds.setPacketRecords(2);
    ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS ORDER BY ID"));
    ASSERT_TRUE(ds.open());
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_FALSE(ds.allFetched());
    // item 5 lies beyond the loaded rows, so locate fetches until it finds it.
    ASSERT_TRUE(ds.locate(QStringLiteral("NOMBRE"), QStringLiteral("item 5")));
    EXPECT_EQ(ds.integer(QStringLiteral("ID")), 5);
    EXPECT_EQ(ds.money(QStringLiteral("PRECIO")), *Money::parse(QStringLiteral("5.25")));
    // Plain locate matches case exactly. The list overload with true finds "ITEM 1", so the flag
    // lifts the case check.
    EXPECT_FALSE(ds.locate(QStringLiteral("NOMBRE"), QStringLiteral("ITEM 1")));
    EXPECT_TRUE(ds.locate({QStringLiteral("NOMBRE")}, {QStringLiteral("ITEM 1")}, true));

    int seen = 0;
    // Walking to eof reaches all five rows, fetching whatever is still unread.
    for (ds.first(); !ds.eof(); ds.next())
        ++seen;
    EXPECT_EQ(seen, 5);
}

// The connection keeps a statement prepared for whoever reads the same text next, but never lends one
// whose rows are still being read: lists of the same statement, and a lookup of it, read side by side.
TEST_F(DatasetTest, ListsOfTheSameStatementReadSideBySide)
{
    // Both datasets stop after 2 rows with their cursors still open on the same text.
    const QString sql = QStringLiteral("SELECT ID FROM ITEMS ORDER BY ID");
    Dataset a(con.get()), b(con.get());
    for (Dataset *ds : {&a, &b}) {
        ds->setPacketRecords(2);
        ds->setCommandText(sql);
        ASSERT_TRUE(ds->open());
        ASSERT_FALSE(ds->allFetched());
    }
    // The scalar reads the same text while both cursors are mid-read. It must not take either open
    // statement, and it returns the first ID, 1.
    EXPECT_EQ(con->scalar(sql).toInt(), 1);
    // Fetches alternate between a and b to check that neither cursor disturbs the other.
    ASSERT_TRUE(a.fetchMore());
    b.fetchAll();
    a.fetchAll();
    for (Dataset *ds : {&a, &b}) {
        ASSERT_EQ(ds->recordCount(), 5);
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(ds->value(r, 0).toInt(), r + 1);
        EXPECT_FALSE(ds->fetchFailed());
    }
    // Once read, the statement serves the next reader again.
    ASSERT_TRUE(a.open());
    EXPECT_EQ(a.recordCount(), 2);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DatasetTest, BindsParametersWithoutPastingThemIntoTheStatement)
{
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT ID FROM ITEMS WHERE NOMBRE = :nombre"));
    // The quotes would turn a pasted statement into one matching every row. Bound as a value, the
    // text matches no name, so the set is empty.
    ds.setParam(QStringLiteral("nombre"), QStringLiteral("x' OR '1'='1"));
    ASSERT_TRUE(ds.open());
    EXPECT_TRUE(ds.isEmpty());
    ds.setParam(QStringLiteral("nombre"), QStringLiteral("item 3"));
    // refresh reruns the statement with the new value of the parameter.
    ASSERT_TRUE(ds.refresh());
    EXPECT_EQ(ds.integer(QStringLiteral("ID")), 3);
}

TEST_F(DatasetTest, AmountsAndAccentedTextRoundTripExactly)
{
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS WHERE ID = 1"));
    ASSERT_TRUE(ds.open());
    // Money 0.29 comes back as "0.2900" because Money prints four decimals.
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
    // Three changes: an edit of row 1, a delete of row 2, and an insert of ID 10.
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
    // ID already holds 1, so this post adds nothing to the count.
    ds.setValue(QStringLiteral("ID"), 1);
    ds.post();
    EXPECT_EQ(ds.changeCount(), 3);
    ds.cancelUpdates();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.recordCount(), 5);
    // Nothing was applied, so the table still holds its five rows.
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

    // The update of the first row ran before the insert of ID 2 failed, yet none of it remains:
    // the whole apply is undone. The error carries the engine's code for the duplicate key, the
    // connection name and the values of the failing row.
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
    // Four inserts, then a delete of row 1. 31 has no name and 3 repeats a key, so those two fail.
    // 30, 32 and the delete are written.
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
    // Errors come in the order of the changes: the insert of 31 before that of 3.
    EXPECT_EQ(errors[0].rowValues.value(QStringLiteral("ID")).toInt(), 31); // NOT NULL violation
    EXPECT_EQ(errors[1].sqlCode, -803);
    EXPECT_EQ(countRows(QStringLiteral("WHERE ID IN (30, 32)")), 2);
    EXPECT_EQ(countRows(QStringLiteral("WHERE ID = 1")), 0);
    // Only the two failed inserts stay pending.
    EXPECT_EQ(ds.changeCount(), 2);
}

TEST_F(DatasetTest, UpdateOfARowChangedByAnotherUserIsAnErrorNotASilentSuccess)
{
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS WHERE ID = 4"));
    ASSERT_TRUE(ds.open());
    // The row is deleted behind the dataset's back, so the update finds no row. That is reported
    // as an error and the table keeps 4 rows.
    test::execOrFail(*con, QStringLiteral("DELETE FROM ITEMS WHERE ID = 4"));
    ds.setValue(QStringLiteral("NOMBRE"), QStringLiteral("tarde"));
    ds.post();
    EXPECT_EQ(ds.applyUpdates(), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(countRows(), 4);
}

TEST_F(DatasetTest, ReadsASelectableProcedureWithParameters)
{
    // The procedure yields each ID from :DESDE on, with twice its price.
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
    // ID 4 priced at 4.25 gives a TOTAL of 8.5.
    EXPECT_EQ(ds.money(QStringLiteral("TOTAL")), *Money::parse(QStringLiteral("8.5")));
}

TEST_F(DatasetTest, HooksSurroundEveryFetchAndFailuresReachTheHandler)
{
    Dataset ds(con.get());
    // Five rows in packets of 3: open fetches 3 and last fetches the other 2. That makes two
    // before/after pairs, one per fetch.
    ds.setPacketRecords(3);
    QStringList events;
    QObject::connect(&ds, &Dataset::beforeFetch, [&] { events << QStringLiteral("antes"); });
    QObject::connect(&ds, &Dataset::afterFetch, [&] { events << QStringLiteral("despues"); });
    ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS"));
    ASSERT_TRUE(ds.open());
    ds.last();
    EXPECT_EQ(events, (QStringList{QStringLiteral("antes"), QStringLiteral("despues"),
                                   QStringLiteral("antes"), QStringLiteral("despues")}));

    // The same dataset reopened on a missing table fails. The error names the table and carries
    // the exact statement text.
    ds.setCommandText(QStringLiteral("SELECT * FROM NO_EXISTE"));
    EXPECT_FALSE(ds.open());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.contains(QStringLiteral("NO_EXISTE"))) << errors[0].message.toStdString();
    EXPECT_EQ(errors[0].statement, QStringLiteral("SELECT * FROM NO_EXISTE"));
}

TEST_F(DatasetTest, FixedLengthTextComesBackWithoutItsPadding)
{
    // 'ñu' in CHAR(5) is stored padded. Both the dataset and scalar return it trimmed.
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

// Dereferences the parse result unchecked; it is only called with valid amount text.
Money money(const char *text)
{
    return *Money::parse(QLatin1String(text));
}

// Amounts and rates go to the engine and come back without passing through binary floating point: the
// engine's own text of what it stored is checked, and what the dataset reads back.
TEST_F(DatasetTest, AmountsTravelExactlyBothWays)
{
    // The columns hold four, two and six decimals. Each case is written twice, once as a statement
    // parameter and once through a dataset's apply. Each copy is then checked by the engine's own
    // text and by the value read back.
    exec(QStringLiteral("CREATE TABLE MONTOS (ID INTEGER NOT NULL PRIMARY KEY, M4 NUMERIC(18,4), "
                        "M2 NUMERIC(18,2), T6 NUMERIC(18,6))"));
    struct Case
    {
        const char *name;
        const char *column;
        QVariant value;
        const char *stored;
    };
    // INT64_MAX (9223372036854775807) is expected as 922337203685477.5807, so Money keeps its
    // amount as a 64-bit count of ten-thousandths. The double 1.005 lies just below 1.005 in
    // binary, yet 1.01 is expected: the double is taken as the decimal it reads as.
    const std::vector<Case> cases = {
        {"twelve digits and four decimals", "M4", QVariant::fromValue(money("912345678901.2345")),
         "912345678901.2345"},
        {"next to the edge of the 64-bit range", "M4", QVariant::fromValue(money("922337203685.4775")),
         "922337203685.4775"},
        {"the smallest step", "M4", QVariant::fromValue(money("0.0001")), "0.0001"},
        {"the largest money value", "M4", QVariant::fromValue(Money::fromRaw(INT64_MAX)),
         "922337203685477.5807"},
        {"the smallest money value", "M4", QVariant::fromValue(Money::fromRaw(INT64_MIN)),
         "-922337203685477.5808"},
        {"exact text", "M4", QStringLiteral("-0.0001"), "-0.0001"},
        // Fewer decimals in the column: halves are rounded away from zero.
        {"1.005 into two decimals", "M2", QVariant::fromValue(money("1.005")), "1.01"},
        {"2.675 into two decimals", "M2", QVariant::fromValue(money("2.675")), "2.68"},
        {"-1.005 into two decimals", "M2", QVariant::fromValue(money("-1.005")), "-1.01"},
        {"a double that reads 1.005", "M2", 1.005, "1.01"},
        {"a rate with six decimals as text", "T6", QStringLiteral("4123.456789"), "4123.456789"},
        {"a rate from a spin box", "T6", 4123.456789, "4123.456789"},
        {"an integer", "T6", 7, "7.000000"},
    };
    // Each case uses two fresh IDs: an odd one for the statement and an even one for the apply.
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString column = QLatin1String(c.column);
        // Once as a parameter of a statement, once through a dataset's apply.
        const int byStatement = ++id, byApply = ++id;
        ASSERT_TRUE(con->exec(QStringLiteral("INSERT INTO MONTOS (ID, %1) VALUES (:id, :v)").arg(column),
                              {{QStringLiteral("id"), byStatement}, {QStringLiteral("v"), c.value}}));
        Dataset ds(con.get());
        // Opened on an ID not yet in the table, the dataset is empty but has the columns to append
        // to.
        ds.setCommandText(QStringLiteral("SELECT * FROM MONTOS WHERE ID = :id"));
        ds.setParam(QStringLiteral("id"), byApply);
        ASSERT_TRUE(ds.open());
        ds.append();
        ds.setValue(QStringLiteral("ID"), byApply);
        ds.setValue(column, c.value);
        ds.post();
        ASSERT_EQ(ds.applyUpdates(), 0);
        for (int row : {byStatement, byApply}) {
            const QVariantMap p{{QStringLiteral("id"), row}};
            EXPECT_EQ(con->scalar(QStringLiteral("SELECT CAST(%1 AS VARCHAR(40)) FROM MONTOS WHERE ID = :id")
                                      .arg(column),
                                  p)
                          .toString(),
                      QLatin1String(c.stored));
            const QVariant read =
                con->scalar(QStringLiteral("SELECT %1 FROM MONTOS WHERE ID = :id").arg(column), p);
            // Six decimals exceed Money's four, so T6 is compared as text and the other columns as
            // Money.
            if (column == QLatin1String("T6"))
                EXPECT_EQ(read.toString(), QLatin1String(c.stored));
            else
                EXPECT_EQ(read.value<Money>(), money(c.stored));
        }
    }
    EXPECT_TRUE(errors.empty());
}

// Every type the tables use comes back as it went: dates, times, timestamps, text blobs, bytes, flags.
TEST_F(DatasetTest, ValuesOfEveryTypeRoundTrip)
{
    exec(
        QStringLiteral("CREATE TABLE TIPOS (ID INTEGER NOT NULL PRIMARY KEY, D DATE, H TIME, TS TIMESTAMP, "
                       "TX BLOB SUB_TYPE TEXT, BY_ BLOB SUB_TYPE 0, B BOOLEAN, C CHAR(3), G BIGINT, F DOUBLE "
                       "PRECISION)"));
    // 70000 characters plus an accented word give a text blob well past 64 KiB.
    const QString largo = QString(70000, QLatin1Char('a')) + QStringLiteral(" año");
    // -9007199254740993 is beyond 2^53, so it cannot pass through a double unchanged. The bytes
    // include 0x00 and 0xFF.
    const QVariantMap values{
        {QStringLiteral("D"), QDate(2026, 2, 28)},
        {QStringLiteral("H"), QTime(23, 59, 58, 123)},
        {QStringLiteral("TS"), QDateTime(QDate(2026, 12, 31), QTime(8, 5, 0, 7))},
        {QStringLiteral("TX"), largo},
        {QStringLiteral("BY_"), QByteArray("\x00\xff\x10", 3)},
        {QStringLiteral("B"), true},
        {QStringLiteral("C"), QStringLiteral("ñ")},
        {QStringLiteral("G"), qlonglong(-9007199254740993LL)},
        {QStringLiteral("F"), 0.1},
    };
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM TIPOS"));
    ASSERT_TRUE(ds.open());
    ds.append();
    ds.setValue(QStringLiteral("ID"), 1);
    for (auto it = values.begin(); it != values.end(); ++it)
        ds.setValue(it.key(), it.value());
    ds.post();
    ASSERT_EQ(ds.applyUpdates(), 0);
    ASSERT_TRUE(ds.refresh());
    for (auto it = values.begin(); it != values.end(); ++it)
        EXPECT_EQ(ds.value(it.key()), it.value()) << it.key().toStdString();
    // The apply keys on the read values of changed columns: a blob does not stop an update.
    ds.setValue(QStringLiteral("TX"), QStringLiteral("corto"));
    ds.post();
    EXPECT_EQ(ds.applyUpdates(), 0);
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT TX FROM TIPOS")).toString(), QStringLiteral("corto"));
    EXPECT_TRUE(errors.empty());
}

// Till A reads a row, till B changes it and commits, till A applies its own change of the same column:
// A is told, and B's value stays.
TEST_F(DatasetTest, LostUpdateIsAConflictAndKeepsTheOtherTillsValue)
{
    // The object name comes back in the error as the dataset that failed.
    Dataset a(con.get());
    a.setObjectName(QStringLiteral("CItems"));
    a.setCommandText(QStringLiteral("SELECT * FROM ITEMS WHERE ID = 2"));
    ASSERT_TRUE(a.open());

    // The second till commits a new price after A read 4.25. A's update then names a price the row
    // no longer has, touches nothing, and is reported as Changed.
    auto b = otherTill();
    ASSERT_TRUE(b->exec(QStringLiteral("UPDATE ITEMS SET PRECIO = 99 WHERE ID = 2")));

    a.setValue(QStringLiteral("PRECIO"), QVariant::fromValue(money("5")));
    a.post();
    EXPECT_EQ(a.applyUpdates(), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, data::DbError::Kind::Changed);
    EXPECT_TRUE(errors[0].message.contains(QStringLiteral("ITEMS")));
    EXPECT_EQ(errors[0].dataset, QStringLiteral("CItems"));
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT PRECIO FROM ITEMS WHERE ID = 2")).value<Money>(),
              money("99"));
    EXPECT_EQ(a.changeCount(), 1) << "the change stays pending";

    // A column B did not touch still goes through.
    a.cancelUpdates();
    ASSERT_TRUE(a.refresh());
    a.setValue(QStringLiteral("NOMBRE"), QStringLiteral("renombrado"));
    a.post();
    // B changes the price again, but A changed only NOMBRE. The update checks only that column, so
    // it goes through and B's 98 stays.
    ASSERT_TRUE(b->exec(QStringLiteral("UPDATE ITEMS SET PRECIO = 98 WHERE ID = 2")));
    EXPECT_EQ(a.applyUpdates(), 0);
    EXPECT_EQ(
        con->scalar(QStringLiteral("SELECT NOMBRE || ' ' || CAST(PRECIO AS INTEGER) FROM ITEMS WHERE ID = 2"))
            .toString(),
        QStringLiteral("renombrado 98"));
}

// A row inserted without some columns gets the database's defaults (and what its trigger sets) back in
// memory, so changing one of them later is an ordinary update, not a conflict with another till.
TEST_F(DatasetTest, AnInsertedRowHoldsWhatTheDatabaseStoredAndUpdatesAfterwards)
{
    // TOTAL and ESTADO have defaults, NOTA has none, and the trigger builds SELLO from the ID.
    exec(QStringLiteral(
        "CREATE TABLE TICKETS (ID INTEGER NOT NULL PRIMARY KEY, TOTAL NUMERIC(18,4) DEFAULT 0, "
        "ESTADO CHAR(1) DEFAULT 'S', NOTA VARCHAR(20), SELLO VARCHAR(10))"));
    exec(QStringLiteral("CREATE TRIGGER TICKETS_BI FOR TICKETS BEFORE INSERT AS BEGIN NEW.SELLO = 'T' || "
                        "NEW.ID; END"));
    Dataset d(con.get());
    d.setCommandText(QStringLiteral("SELECT * FROM TICKETS"));
    ASSERT_TRUE(d.open());
    d.append();
    d.setValue(QStringLiteral("ID"), 7);
    d.post();
    // After the insert the row holds the stored 0, 'S' and "T7", with nothing pending.
    ASSERT_EQ(d.applyUpdates(), 0);
    EXPECT_EQ(d.money(QStringLiteral("TOTAL")), money("0"));
    EXPECT_EQ(d.text(QStringLiteral("ESTADO")), QStringLiteral("S"));
    EXPECT_EQ(d.text(QStringLiteral("SELLO")), QStringLiteral("T7"));
    EXPECT_TRUE(d.value(QStringLiteral("NOTA")).isNull());
    EXPECT_EQ(d.changeCount(), 0);

    // Because memory matches what was stored, this update finds its row. The engine prints TOTAL
    // as "12.5000".
    d.edit();
    d.setValue(QStringLiteral("TOTAL"), QVariant::fromValue(money("12.5")));
    d.setValue(QStringLiteral("ESTADO"), QStringLiteral("N"));
    d.post();
    EXPECT_EQ(d.applyUpdates(), 0);
    EXPECT_EQ(
        con->scalar(QStringLiteral("SELECT ESTADO || CAST(TOTAL AS VARCHAR(20)) FROM TICKETS WHERE ID = 7"))
            .toString(),
        QStringLiteral("N12.5000"));
    EXPECT_TRUE(errors.empty());
}

// A column a trigger sets on every update (declared returned) comes back with the update: the row in
// memory holds what was stored, so a later change of that column names its stored value and goes
// through. A unit that rolls back puts back what the column held before, with the change pending again.
TEST_F(DatasetTest, ReturnedFieldsComeBackWithTheUpdateAndGoBackWithARollback)
{
    // The trigger raises SELLO on every update: from NULL to 1, then to 2.
    exec(QStringLiteral("CREATE TABLE SELLADOS (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(20), "
                        "SELLO INTEGER)"));
    exec(QStringLiteral("INSERT INTO SELLADOS VALUES (1, 'uno', NULL)"));
    exec(QStringLiteral("CREATE TRIGGER SELLADOS_BU FOR SELLADOS BEFORE UPDATE AS BEGIN "
                        "NEW.SELLO = COALESCE(OLD.SELLO, 0) + 1; END"));
    Dataset d(con.get());
    d.setCommandText(QStringLiteral("SELECT * FROM SELLADOS"));
    // The lower-case "sello" still names column SELLO.
    d.setReturnedFields({QStringLiteral("sello")});
    ASSERT_TRUE(d.open());
    d.setValue(QStringLiteral("NOMBRE"), QStringLiteral("dos"));
    d.post();
    // The unit's lambda returns false, so the unit rolls back and runUnit reports false. The SELLO
    // read back inside it is undone with the rest.
    EXPECT_FALSE(data::runUnit(*con, [&](data::Transaction &tx) {
        EXPECT_EQ(d.applyUpdates(tx), 0);
        EXPECT_EQ(d.integer(QStringLiteral("SELLO")), 1) << "what the update stored";
        return false;
    }));
    EXPECT_TRUE(d.value(QStringLiteral("SELLO")).isNull()) << "put back by the rollback";
    EXPECT_EQ(d.changeCount(), 1);

    ASSERT_EQ(d.applyUpdates(), 0);
    EXPECT_EQ(d.integer(QStringLiteral("SELLO")), 1);
    // The trigger ignores the 10 and sets OLD 1 + 1 = 2. The update finds its row only because
    // memory held the stored 1.
    d.setValue(QStringLiteral("SELLO"), 10);
    d.post();
    ASSERT_EQ(d.applyUpdates(), 0) << "the stored 1 named the row";
    EXPECT_EQ(d.integer(QStringLiteral("SELLO")), 2);
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT NOMBRE || SELLO FROM SELLADOS")).toString(),
              QStringLiteral("dos2"));
    EXPECT_EQ(d.changeCount(), 0);
    EXPECT_TRUE(errors.empty());
}

// Emptied for a new document, a dataset keeps its columns and takes new rows as if it had just been
// read and found none; nothing of what it held is written.
TEST_F(DatasetTest, DiscardedRowsLeaveTheColumnsAndNothingPending)
{
    // A delete of row 1 and an edit of row 2 are pending when the rows are discarded.
    Dataset d(con.get());
    d.setCommandText(QStringLiteral("SELECT * FROM ITEMS ORDER BY ID"));
    ASSERT_TRUE(d.open());
    d.remove();
    d.setValue(QStringLiteral("NOMBRE"), QStringLiteral("cambiado"));
    d.post();
    d.discardRows();
    EXPECT_TRUE(d.isOpen());
    EXPECT_EQ(d.recordCount(), 0);
    EXPECT_EQ(d.changeCount(), 0);
    // The columns survive: PRECIO stays at index 2, after ID and NOMBRE.
    EXPECT_EQ(d.fieldIndex(QStringLiteral("PRECIO")), 2);
    d.append();
    d.setValue(QStringLiteral("ID"), 9);
    d.setValue(QStringLiteral("NOMBRE"), QStringLiteral("nuevo"));
    d.post();
    EXPECT_EQ(d.applyUpdates(), 0);
    // Only the new row 9 is written: 5 + 1 = 6, and no "cambiado".
    EXPECT_EQ(countRows(), 6);
    EXPECT_EQ(countRows(QStringLiteral("WHERE NOMBRE = 'cambiado'")), 0);
    EXPECT_TRUE(errors.empty());
}

// Whatever the apply cannot be certain of is refused before anything is written.
TEST_F(DatasetTest, ApplyRefusesWhatItCannotWriteSafely)
{
    // VENTAS has a two-column key (FECHA, CAJA); SIN_LLAVE has no key and two rows with A = 1.
    exec(QStringLiteral(
        "CREATE TABLE VENTAS (FECHA DATE NOT NULL, CAJA INTEGER NOT NULL, TOTAL NUMERIC(18,4), "
        "PRIMARY KEY (FECHA, CAJA))"));
    exec(QStringLiteral("INSERT INTO VENTAS VALUES ('2026-01-05', 1, 10)"));
    exec(QStringLiteral("INSERT INTO VENTAS VALUES ('2026-01-05', 2, 20)"));
    exec(QStringLiteral("CREATE TABLE SIN_LLAVE (A INTEGER, B INTEGER)"));
    exec(QStringLiteral("INSERT INTO SIN_LLAVE VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO SIN_LLAVE VALUES (1, 2)"));
    struct Case
    {
        const char *name;
        const char *sql;
        std::function<void(Dataset &)> change;
        const char *unchanged; // a select that must still give "ok"
    };
    // The FROM inside EXTRACT must not be taken for the table clause. A misspelt field beside a
    // valid change refuses the whole row, so TOTAL stays 10 in every VENTAS case.
    const std::vector<Case> cases = {
        {"an expression with FROM in the select list",
         "SELECT EXTRACT(YEAR FROM FECHA) AS ANO, TOTAL FROM VENTAS WHERE CAJA = 1",
         [](Dataset &d) { d.setValue(QStringLiteral("TOTAL"), 11); },
         "SELECT 'ok' FROM VENTAS WHERE CAJA = 1 AND TOTAL = 10"},
        {"columns of two tables", "SELECT V.TOTAL, I.NOMBRE FROM VENTAS V JOIN ITEMS I ON I.ID = V.CAJA",
         [](Dataset &d) { d.setValue(QStringLiteral("TOTAL"), 11); },
         "SELECT 'ok' FROM VENTAS WHERE CAJA = 1 AND TOTAL = 10"},
        {"one column of a two-column key missing", "SELECT CAJA, TOTAL FROM VENTAS WHERE CAJA = 1",
         [](Dataset &d) { d.setValue(QStringLiteral("TOTAL"), 11); },
         "SELECT 'ok' FROM VENTAS WHERE CAJA = 1 AND TOTAL = 10"},
        {"a misspelt field", "SELECT * FROM VENTAS WHERE CAJA = 1",
         [](Dataset &d) {
             d.setValue(QStringLiteral("TOTAL"), 11);
             d.setValue(QStringLiteral("TOTLA"), 12);
         },
         "SELECT 'ok' FROM VENTAS WHERE CAJA = 1 AND TOTAL = 10"},
        {"a misspelt field as the only change", "SELECT * FROM VENTAS WHERE CAJA = 1",
         [](Dataset &d) { d.setValue(QStringLiteral("TOTLA"), 12); },
         "SELECT 'ok' FROM VENTAS WHERE CAJA = 1 AND TOTAL = 10"},
        {"a computed column changed", "SELECT V.*, TOTAL * 2 AS DOBLE FROM VENTAS V WHERE CAJA = 1",
         [](Dataset &d) { d.setValue(QStringLiteral("DOBLE"), 4); },
         "SELECT 'ok' FROM VENTAS WHERE CAJA = 1 AND TOTAL = 10"},
        {"a table without a key", "SELECT * FROM SIN_LLAVE WHERE B = 1",
         [](Dataset &d) { d.setValue(QStringLiteral("B"), 3); }, "SELECT 'ok' FROM SIN_LLAVE WHERE B = 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's list collects errors across cases, so it is cleared before each one.
        errors.clear();
        Dataset ds(con.get());
        ds.setCommandText(QLatin1String(c.sql));
        ASSERT_TRUE(ds.open());
        c.change(ds);
        ds.post();
        EXPECT_GT(ds.applyUpdates(), 0);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].kind, data::DbError::Kind::Refused);
        EXPECT_TRUE(errors[0].message.startsWith(QStringLiteral("No se grabó nada")))
            << errors[0].message.toStdString();
        // Each check select returns "ok" only if the refused change never reached the table.
        EXPECT_EQ(con->scalar(QLatin1String(c.unchanged)).toString(), QStringLiteral("ok"));
    }
}

// Keys named by the caller that match several rows: the statement would touch more than the one row
// changed, so the unit is undone.
TEST_F(DatasetTest, ARowStatementMustTouchExactlyOneRow)
{
    exec(QStringLiteral("CREATE TABLE SIN_LLAVE (A INTEGER, B INTEGER)"));
    exec(QStringLiteral("INSERT INTO SIN_LLAVE VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO SIN_LLAVE VALUES (1, 2)"));
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM SIN_LLAVE WHERE B = 1"));
    // Naming A as the key makes the delete match both rows with A = 1. It touches two rows, so it
    // is refused and undone, and the table keeps both.
    ds.setKeyFields({QStringLiteral("A")});
    ASSERT_TRUE(ds.open());
    ds.remove();
    EXPECT_EQ(ds.applyUpdates(Dataset::ApplyMode::KeepSuccesses), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, data::DbError::Kind::Refused);
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT COUNT(*) FROM SIN_LLAVE")).toInt(), 2);
}

// A division by zero on the third of five rows: the two rows before it stay, the list knows it is
// incomplete, and the failure reaches the handler.
TEST_F(DatasetTest, FetchFailureIsReportedAndTheListKnowsItIsIncomplete)
{
    // 10 / (ID - 3) fails on ID 3, after rows 1 and 2. The test runs once as a plain list and once
    // inside a read-only unit.
    for (const bool inUnit : {false, true}) {
        SCOPED_TRACE(inUnit ? "inside a unit" : "a list");
        errors.clear();
        Dataset ds(con.get());
        ds.setCommandText(QStringLiteral("SELECT ID, 10 / (ID - 3) AS X FROM ITEMS ORDER BY ID"));
        if (inUnit) {
            // Inside the unit the error is held back, and the unit is marked failed. It reaches
            // the list when tx is destroyed at the end of this block, so the count below is 1 in
            // both passes.
            data::Transaction tx(*con, data::Transaction::Access::ReadOnly);
            ASSERT_TRUE(ds.open(tx));
            EXPECT_TRUE(errors.empty()) << "reported when the unit ends";
            EXPECT_TRUE(tx.failed());
        } else {
            ASSERT_TRUE(ds.open());
        }
        EXPECT_EQ(ds.recordCount(), 2);
        // allFetched is true even though reading stopped early; fetchFailed is what tells the list
        // it is incomplete.
        EXPECT_TRUE(ds.allFetched());
        EXPECT_TRUE(ds.fetchFailed());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].has(isc_arith_except)) << errors[0].message.toStdString();
    }
}

// Text outside the connection's character set is refused with a clear error, never stored as "?".
TEST_F(DatasetTest, TextTheCharacterSetCannotHoldIsRefused)
{
    Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS WHERE ID = 1"));
    ASSERT_TRUE(ds.open());
    // The cup character is outside the connection's character set. The apply fails with a Charset
    // error naming it, and row 1 keeps "item 1".
    ds.setValue(QStringLiteral("NOMBRE"), QStringLiteral("Café ☕"));
    ds.post();
    EXPECT_EQ(ds.applyUpdates(), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, data::DbError::Kind::Charset);
    EXPECT_TRUE(errors[0].message.contains(QStringLiteral("☕")));
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT NOMBRE FROM ITEMS WHERE ID = 1")).toString(),
              QStringLiteral("item 1"));
}

} // namespace
