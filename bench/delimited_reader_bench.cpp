// The delimited-file import reads byte by byte; a points or supplier-cost file of a large company runs to
// tens of thousands of rows. Measures the reader alone (the row action does nothing) on a file on disk.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "parties/delimited_reader.h"

namespace {

void BM_DelimitedReaderRows(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("puntos.csv"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < state.range(0); ++i)
            f.write(QStringLiteral("%1,\"%2,50\",ARTICULO %3,UND\r\n")
                        .arg(900000000 + i)
                        .arg(i % 1000)
                        .arg(i)
                        .toLatin1());
    }
    const qint64 bytes = QFileInfo(path).size();
    for (auto _ : state) {
        qint64 rows = 0;
        kelvaro::parties::DelimitedReader::readFile(path, [&](const QStringList &fields) {
            benchmark::DoNotOptimize(fields);
            ++rows;
            return true;
        });
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DelimitedReaderRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
