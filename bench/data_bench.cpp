// The data layer's own costs on the embedded engine: opening a one-row statement of amounts (what every
// lookup of a document window pays), fetching a long list, and applying many row changes in one unit.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/transaction.h"

using namespace kelvaro;

namespace {

// The number of rows in BENCH. It is also the range the one-row lookups cycle through, and the
// count the fetch checks.
constexpr int listRows = 200000;

struct Database
{
    QTemporaryDir dir;
    data::Connection connection{QStringLiteral("Kelvaro")};

    // Each run works on a new copy of the empty template in a temporary folder.
    Database()
    {
        const QString to = dir.filePath(QStringLiteral("kelvaro.fdb"));
        QFile::copy(QStringLiteral(KELVARO_TEMPLATE_DIR "/empty/datos/PRUEBA/kelvaro.fdb"), to);
        connection.setDatabase(to);
        connection.open();
        // The integer primary key lets the one-row lookup find its row by the key's index.
        connection.exec(
            QStringLiteral("CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, A NUMERIC(18,4), "
                           "B NUMERIC(18,4), C NUMERIC(18,2), D NUMERIC(15,4), E NUMERIC(18,4), "
                           "NOMBRE VARCHAR(40))"));
        // Inserts every row in one statement on the engine, so the setup avoids 200,000 round
        // trips. Row 3, for example, has A = 3.0003 and NOMBRE "ARTICULO 3".
        connection.exec(
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO BENCH VALUES (:I, :I * 1.0001, 2.5, 3.25, 4.125, 5.0625, "
                           "'ARTICULO ' || :I); I = I + 1; END END")
                .arg(listRows));
        // The first reading of freshly inserted rows does the engine's own once-only work on them: not
        // what a list costs afterwards.
        connection.scalar(QStringLiteral("SELECT COUNT(*) FROM BENCH"));
    }
};

// Made on first use and shared by all three benchmarks, so the setup happens once per run.
Database &database()
{
    static Database db;
    return db;
}

void BM_OpenOneRowFiveNumeric(benchmark::State &state)
{
    data::Dataset ds(&database().connection);
    ds.setCommandText(QStringLiteral("SELECT A, B, C, D, E FROM BENCH WHERE ID = :id"));
    int id = 0;
    for (auto _ : state) {
        // Cycles through the ids: the first lookup asks for ID 1, the 200,000th for ID 200000, and
        // the next starts again at ID 1.
        ds.setParam(QStringLiteral("id"), 1 + (id++ % listRows));
        ds.open();
        // Reading E as money brings the numeric conversion into the measured cost.
        benchmark::DoNotOptimize(ds.money(QStringLiteral("E")));
        ds.close();
    }
}
BENCHMARK(BM_OpenOneRowFiveNumeric)->Unit(benchmark::kMicrosecond);

void BM_Fetch200000Rows(benchmark::State &state)
{
    data::Dataset ds(&database().connection);
    ds.setCommandText(QStringLiteral("SELECT ID, A, B, NOMBRE FROM BENCH"));
    for (auto _ : state) {
        ds.open();
        // Every row is fetched, and the count is checked against listRows in each iteration.
        ds.fetchAll();
        if (ds.recordCount() != listRows)
            state.SkipWithError("rows missing");
        ds.close();
    }
}
BENCHMARK(BM_Fetch200000Rows)->Unit(benchmark::kMillisecond);

void BM_Apply1000ChangesInOneUnit(benchmark::State &state)
{
    data::Dataset ds(&database().connection);
    // IDs 1 to 1000, so each unit applies exactly 1,000 changes.
    ds.setCommandText(QStringLiteral("SELECT * FROM BENCH WHERE ID <= 1000"));
    Money step = Money::fromRaw(1);
    for (auto _ : state) {
        // Opening and editing are left out of the timing; only applying the changes in one unit is
        // measured.
        state.PauseTiming();
        ds.open();
        for (ds.first(); !ds.eof(); ds.next()) {
            ds.setValue(QStringLiteral("A"), QVariant::fromValue(ds.money(QStringLiteral("A")) + step));
            ds.post();
        }
        // Flipping the step makes each iteration undo the previous one: A goes up by one raw unit,
        // then back down. The values therefore stay put over any number of iterations.
        step = -step;
        state.ResumeTiming();
        const bool stored = data::runUnit(database().connection,
                                          [&](data::Transaction &tx) { return ds.applyUpdates(tx) == 0; });
        if (!stored)
            state.SkipWithError("apply failed");
    }
}
BENCHMARK(BM_Apply1000ChangesInOneUnit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
