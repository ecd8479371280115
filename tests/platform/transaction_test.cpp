#include <QElapsedTimer>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <ibase.h>
#include <thread>
#include <utility>

#include "data_fixture.h"
#include "platform/data/dataset.h"
#include "platform/data/transaction.h"

using namespace kelvaro;
using data::DbError;
using data::Transaction;

namespace {

class UnitOfWork : public DataFixture
{
protected:
    // The oldest transaction the engine still counts as active, and the next one it will start.
    std::pair<qint64, qint64> transactions(data::Connection &c)
    {
        const auto r = test::rows(c, QStringLiteral("SELECT MON$OLDEST_ACTIVE, MON$NEXT_TRANSACTION FROM "
                                                    "MON$DATABASE"));
        return {r[0][0].toLongLong(), r[0][1].toLongLong()};
    }
};

// Statements, applies and reads of one unit are stored together, or not at all.
TEST_F(UnitOfWork, CommitsOnceOrLeavesNothing)
{
    for (const bool lastFails : {true, false}) {
        SCOPED_TRACE(lastFails ? "the last statement fails" : "everything succeeds");
        errors.clear();
        data::Dataset ds(con.get());
        ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS WHERE ID = 1"));
        ASSERT_TRUE(ds.open());
        ds.setValue(QStringLiteral("NOMBRE"), QStringLiteral("en la unidad"));
        ds.post();
        const bool stored = data::runUnit(*con, [&](Transaction &tx) {
            return con->exec(QStringLiteral("INSERT INTO ITEMS VALUES (10, 'diez', 1)"), {}, &tx) &&
                   ds.applyUpdates(tx) == 0 &&
                   con->exec(lastFails ? QStringLiteral("INSERT INTO ITEMS VALUES (10, 'otra vez', 1)")
                                       : QStringLiteral("INSERT INTO ITEMS VALUES (11, 'once', 1)"),
                             {}, &tx);
        });
        EXPECT_EQ(stored, !lastFails);
        EXPECT_EQ(countRows(QStringLiteral("WHERE ID IN (10, 11)")), lastFails ? 0 : 2);
        EXPECT_EQ(con->scalar(QStringLiteral("SELECT NOMBRE FROM ITEMS WHERE ID = 1")).toString(),
                  lastFails ? QStringLiteral("item 1") : QStringLiteral("en la unidad"));
        // The dataset's change counts as written only when the unit committed.
        EXPECT_EQ(ds.changeCount(), lastFails ? 1 : 0);
        ASSERT_EQ(errors.size(), lastFails ? 1u : 0u);
        if (lastFails) {
            EXPECT_EQ(errors[0].kind, DbError::Kind::Duplicate);
        }
        exec(QStringLiteral("DELETE FROM ITEMS WHERE ID > 5"));
        exec(QStringLiteral("UPDATE ITEMS SET NOMBRE = 'item 1' WHERE ID = 1"));
    }
}

// A save may apply a dataset, change it and apply it again in the same unit: each change is written
// once; if the unit then rolls back, all of it is pending again, as before the save.
TEST_F(UnitOfWork, ApplyingTwiceInOneUnitWritesEachChangeOnce)
{
    for (const bool rollBack : {true, false}) {
        SCOPED_TRACE(rollBack ? "rolled back" : "committed");
        data::Dataset ds(con.get());
        ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS WHERE ID = 1"));
        ASSERT_TRUE(ds.open());
        ds.remove();
        ds.append();
        ds.setValue(QStringLiteral("ID"), 20);
        ds.setValue(QStringLiteral("NOMBRE"), QStringLiteral("nuevo"));
        ds.post();
        const bool stored = data::runUnit(*con, [&](Transaction &tx) {
            if (ds.applyUpdates(tx) != 0 || ds.changeCount() != 0)
                return false;
            ds.setValue(QStringLiteral("PRECIO"), 7);
            ds.post();
            return ds.applyUpdates(tx) == 0 && !rollBack;
        });
        EXPECT_EQ(stored, !rollBack);
        EXPECT_EQ(countRows(QStringLiteral("WHERE ID = 20 AND PRECIO = 7")), rollBack ? 0 : 1);
        EXPECT_EQ(countRows(QStringLiteral("WHERE ID = 1")), rollBack ? 1 : 0);
        // Pending again after the rollback: the deletion and the new row with every value given.
        EXPECT_EQ(ds.changeCount(), rollBack ? 2 : 0);
        if (rollBack) {
            EXPECT_EQ(ds.applyUpdates(), 0);
            EXPECT_EQ(countRows(QStringLiteral("WHERE ID = 20 AND PRECIO = 7")), 1);
            EXPECT_EQ(countRows(QStringLiteral("WHERE ID = 1")), 0);
            exec(QStringLiteral("DELETE FROM ITEMS WHERE ID = 20"));
            exec(QStringLiteral("INSERT INTO ITEMS VALUES (1, 'item 1', 1.25)"));
        }
    }
    EXPECT_TRUE(errors.empty());
}

// The handler may show a modal dialog: by then the failed unit has rolled back and holds no row.
TEST_F(UnitOfWork, ErrorsReachTheHandlerAfterTheRollback)
{
    auto otra = otherTill();
    otra->setLockTimeout(1);
    bool rowFree = false;
    data::setErrorHandler([&](const DbError &e) {
        errors.push_back(e);
        data::ErrorCapture quiet;
        rowFree = otra->exec(QStringLiteral("UPDATE ITEMS SET NOMBRE = 'otra' WHERE ID = 1"));
    });
    EXPECT_FALSE(data::runUnit(*con, [&](Transaction &tx) {
        return con->exec(QStringLiteral("UPDATE ITEMS SET NOMBRE = 'mia' WHERE ID = 1"), {}, &tx) &&
               con->exec(QStringLiteral("INSERT INTO ITEMS VALUES (1, 'repetido', 0)"), {}, &tx);
    }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(rowFree) << "the row was still locked while the handler ran";
}

// Two tills update the same rows in opposite order. Each waits for the other; the engine refuses one of
// them, whose unit steps back, runs again and succeeds: both end stored, after a bounded wait.
TEST_F(UnitOfWork, CrossingUnitsBothCompleteByRetrying)
{
    con->setLockTimeout(1);
    auto otra = otherTill();
    otra->setLockTimeout(1);
    std::promise<void> holdsTwo;
    bool signalled = false;
    std::thread b([&] {
        data::runUnit(*otra, [&](Transaction &tx) {
            const bool ok =
                otra->exec(QStringLiteral("UPDATE ITEMS SET PRECIO = PRECIO + 100 WHERE ID = 2"), {}, &tx);
            // Only the first attempt dawdles while holding the row; a retry runs straight through.
            if (!std::exchange(signalled, true)) {
                holdsTwo.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            return ok &&
                   otra->exec(QStringLiteral("UPDATE ITEMS SET PRECIO = PRECIO + 100 WHERE ID = 1"), {}, &tx);
        });
    });
    holdsTwo.get_future().wait();
    QElapsedTimer clock;
    clock.start();
    const bool a = data::runUnit(*con, [&](Transaction &tx) {
        return con->exec(QStringLiteral("UPDATE ITEMS SET PRECIO = PRECIO + 10 WHERE ID = 1"), {}, &tx) &&
               con->exec(QStringLiteral("UPDATE ITEMS SET PRECIO = PRECIO + 10 WHERE ID = 2"), {}, &tx);
    });
    b.join();
    EXPECT_TRUE(a);
    EXPECT_LT(clock.elapsed(), data::unitAttempts * 1000 + 1000);
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT SUM(PRECIO) FROM ITEMS WHERE ID IN (1, 2)")).value<Money>(),
              *Money::parse(QStringLiteral("223.5")));
    EXPECT_TRUE(errors.empty());
}

// A row held by another till longer than every attempt's wait: the unit gives up with one error.
TEST_F(UnitOfWork, ConflictThatOutlastsTheAttemptsIsOneError)
{
    con->setLockTimeout(1);
    auto otra = otherTill();
    Transaction holds(*otra);
    ASSERT_TRUE(otra->exec(QStringLiteral("UPDATE ITEMS SET NOMBRE = 'retenido' WHERE ID = 3"), {}, &holds));
    int attempts = 0;
    EXPECT_FALSE(data::runUnit(*con, [&](Transaction &tx) {
        ++attempts;
        return con->exec(QStringLiteral("UPDATE ITEMS SET NOMBRE = 'mio' WHERE ID = 3"), {}, &tx);
    }));
    EXPECT_EQ(attempts, data::unitAttempts);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, DbError::Kind::Conflict);
}

// A list left half read does not hold back the engine: the oldest active transaction keeps moving.
TEST_F(UnitOfWork, HalfReadListDoesNotHoldBackTheOldestActiveTransaction)
{
    for (int i = 6; i <= 50; ++i)
        exec(QStringLiteral("INSERT INTO ITEMS VALUES (%1, 'item', 1)").arg(i));
    data::Dataset list(con.get());
    list.setPacketRecords(10);
    list.setCommandText(QStringLiteral("SELECT * FROM ITEMS ORDER BY ID"));
    ASSERT_TRUE(list.open());
    ASSERT_FALSE(list.allFetched());

    auto otra = otherTill();
    const auto before = transactions(*otra);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(otra->exec(QStringLiteral("UPDATE ITEMS SET PRECIO = PRECIO + 1 WHERE ID = 1")));
    const auto after = transactions(*otra);
    EXPECT_GT(after.second, before.second);
    EXPECT_GT(after.first, before.first) << "the list's transaction keeps the oldest active one behind";
    // The list still reads on.
    list.fetchAll();
    EXPECT_EQ(list.recordCount(), 50);
    EXPECT_FALSE(list.fetchFailed());
}

// A statement run without a unit: a lookup reads in a read-only transaction (nothing for the engine to
// write when it ends), anything else in a unit of its own. A procedure that writes is refused outside a
// unit, and stores what it wrote inside one.
TEST_F(UnitOfWork, AStatementOfItsOwnReadsReadOnlyAndWritesInAUnit)
{
    const QString readOnly = QStringLiteral(
        "SELECT MON$READ_ONLY FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION");
    EXPECT_EQ(con->scalar(readOnly).toInt(), 1) << "a lookup by value";
    data::Dataset ds(con.get());
    ds.setCommandText(readOnly);
    ASSERT_TRUE(ds.open());
    EXPECT_EQ(ds.value(0, 0).toInt(), 1) << "a list";
    EXPECT_TRUE(con->exec(readOnly)) << "a select run for nothing but its success";
    EXPECT_TRUE(con->exec(QStringLiteral("UPDATE ITEMS SET NOMBRE = 'cambiado' WHERE ID = 1")));
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT NOMBRE FROM ITEMS WHERE ID = 1")).toString(),
              QStringLiteral("cambiado"));
    {
        Transaction tx(*con);
        EXPECT_EQ(con->scalar(readOnly, {}, nullptr, &tx).toInt(), 0) << "a unit's own read";
        tx.rollback();
    }

    exec(QStringLiteral("CREATE PROCEDURE NUEVO_ITEM (ID INTEGER) RETURNS (N INTEGER) AS BEGIN INSERT INTO "
                        "ITEMS VALUES (:ID, 'nuevo', 0); N = ID; SUSPEND; END"));
    const QString nuevo = QStringLiteral("SELECT N FROM NUEVO_ITEM(:id)");
    bool ok = true;
    EXPECT_TRUE(con->scalar(nuevo, {{QStringLiteral("id"), 20}}, &ok).isNull());
    EXPECT_FALSE(ok);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].has(isc_read_only_trans)) << errors[0].message.toStdString();
    errors.clear();
    EXPECT_EQ(countRows(QStringLiteral("WHERE ID = 20")), 0);
    EXPECT_TRUE(data::runUnit(*con, [&](Transaction &tx) {
        return con->scalar(nuevo, {{QStringLiteral("id"), 21}}, nullptr, &tx).toInt() == 21;
    }));
    EXPECT_EQ(countRows(QStringLiteral("WHERE ID = 21")), 1);
    EXPECT_TRUE(errors.empty());
}

// Each kind of failure the handler explains, reached from a real failure of the engine.
TEST_F(UnitOfWork, EachKindOfFailureComesFromTheEngine)
{
    exec(QStringLiteral("CREATE TABLE LINEAS (ID INTEGER NOT NULL PRIMARY KEY, ITEM INTEGER NOT NULL "
                        "REFERENCES ITEMS (ID), TEXTO VARCHAR(10) CHARACTER SET ASCII)"));
    exec(QStringLiteral("INSERT INTO LINEAS VALUES (1, 1, 'a')"));
    struct Case
    {
        const char *name;
        std::function<void()> provoke;
        DbError::Kind kind;
    };
    const std::vector<Case> cases = {
        {"duplicate key", [&] { con->exec(QStringLiteral("INSERT INTO ITEMS VALUES (1, 'x', 0)")); },
         DbError::Kind::Duplicate},
        {"line naming a missing master",
         [&] { con->exec(QStringLiteral("INSERT INTO LINEAS VALUES (2, 99, 'a')")); },
         DbError::Kind::ForeignKey},
        {"master deleted with its lines",
         [&] { con->exec(QStringLiteral("DELETE FROM ITEMS WHERE ID = 1")); }, DbError::Kind::ForeignKey},
        {"required column left empty",
         [&] { con->exec(QStringLiteral("INSERT INTO ITEMS (ID) VALUES (9)")); }, DbError::Kind::Required},
        {"text the column's character set cannot hold",
         [&] { con->exec(QStringLiteral("UPDATE LINEAS SET TEXTO = 'año' WHERE ID = 1")); },
         DbError::Kind::Charset},
        {"a row another till holds",
         [&] {
             auto otra = otherTill();
             Transaction holds(*otra);
             otra->exec(QStringLiteral("UPDATE ITEMS SET NOMBRE = 'b' WHERE ID = 4"), {}, &holds);
             con->setLockTimeout(1);
             con->exec(QStringLiteral("UPDATE ITEMS SET NOMBRE = 'a' WHERE ID = 4"));
         },
         DbError::Kind::Conflict},
        {"missing database file",
         [&] {
             data::Connection c(QStringLiteral("x"));
             c.setDatabase(dbs.folder() + QStringLiteral("/no/existe.fdb"));
             c.open();
         },
         DbError::Kind::FileMissing},
        {"no server there",
         [&] {
             data::Connection c(QStringLiteral("x"));
             c.setDatabase(QStringLiteral("127.0.0.1/1:/x.fdb"));
             c.open();
         },
         DbError::Kind::ServerMissing},
        // Last: it cuts this test's connection.
        {"the connection was cut",
         [&] {
             otherTill()->exec(
                 QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
             con->exec(QStringLiteral("UPDATE ITEMS SET NOMBRE = 'a' WHERE ID = 5"));
         },
         DbError::Kind::LostConnection},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        c.provoke();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].kind, c.kind) << errors[0].message.toStdString();
        EXPECT_FALSE(errors[0].codes.isEmpty());
    }
}

// A connection that closes while a reading scope is open ends the scope's transaction once: the list
// half read with it says it is incomplete, nothing is reported, and the connection opens again.
TEST_F(UnitOfWork, ClosingUnderAReadingScopeEndsItsReadsOnce)
{
    {
        data::Connection::ReadingScope lectura(*con);
        data::Dataset ds(con.get());
        ds.setCommandText(QStringLiteral("SELECT * FROM ITEMS ORDER BY ID"));
        ds.setPacketRecords(2);
        ASSERT_TRUE(ds.open());
        EXPECT_EQ(countRows(), 5);
        con->close();
        EXPECT_TRUE(ds.fetchFailed());
    }
    EXPECT_TRUE(errors.empty()) << errors.front().message.toStdString();
    ASSERT_TRUE(con->open());
    EXPECT_EQ(countRows(), 5);
}

// A closed connection makes no unit: the failure says so, once.
TEST_F(UnitOfWork, ClosedConnectionRunsNothing)
{
    con->close();
    bool ran = false;
    EXPECT_FALSE(data::runUnit(*con, [&](Transaction &) { return ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(con->exec(QStringLiteral("DELETE FROM ITEMS")));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].kind, DbError::Kind::LostConnection);
}

} // namespace
