// Time to print a list window's grid of 50 pages to PDF: laying out the listing and writing the file.
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/print/print_output.h"
#include "platform/types/money.h"
#include "platform/ui/grid_export.h"
#include "platform/ui/grid_report.h"

using namespace kelvaro;

namespace {

// Both benchmarks lay out a listing sized to exactly this many pages.
constexpr int Pages = 50;

ui::GridTable listing(int rows)
{
    ui::GridTable t;
    // Each column is a title, a width and a flag that is set only on the Existencia and Costo
    // columns.
    t.columns = {{QStringLiteral("Código"), 80, false}, {QStringLiteral("Nombre"), 260, false},
                 {QStringLiteral("Unidad"), 60, false}, {QStringLiteral("Existencia"), 90, true},
                 {QStringLiteral("Costo"), 100, true},  {QStringLiteral("Fecha"), 90, false}};
    for (int i = 0; i < rows; ++i) {
        // Varies the cost for each row: i = 2 gives a raw value of 2 × 1373500 = 2747000, less
        // than the modulus.
        const Money cost = Money::fromRaw(int64_t(i) * 137'3500 % 99'999'9999);
        t.texts.push_back({QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')),
                           QStringLiteral("Artículo de prueba número %1").arg(i), QStringLiteral("UND"),
                           QString::number(i % 500), cost.toString(2), QStringLiteral("2026/12/13")});
        t.values.push_back({});
        // Every tenth row gets a tinted background; the rest get a default QColor.
        t.colors.push_back(i % 10 == 0 ? QColor(255, 240, 200) : QColor());
    }
    return t;
}

// The number of rows that fills exactly the pages wanted.
int rowsForPages(const ui::GridPrint &print, int pages)
{
    // Starts from 40 rows a page and scales the row count by pages / got, nudging it one row
    // towards the target. With 2000 rows laid out on 40 pages, the next try is 2000 × 50 / 40 + 1
    // = 2501. After 20 tries without an exact match, it returns the last count tried.
    int rows = pages * 40;
    for (int i = 0; i < 20; ++i) {
        const int got = print.document(listing(rows)).pageCount();
        if (got == pages)
            return rows;
        rows = std::max(1, rows * pages / got + (got < pages ? 1 : -1));
    }
    return rows;
}

ui::GridPrint gridPrint()
{
    // A fixed date keeps every page's header the same from run to run.
    ui::GridPrint p;
    p.title = QStringLiteral("Existencias por bodega");
    p.setToday(QDate(2026, 12, 13));
    return p;
}

void BM_GridListingToPdf(benchmark::State &state)
{
    const ui::GridPrint print = gridPrint();
    // Sizing the rows and building the table happen outside the loop, so only the layout and the
    // writing are timed.
    const ui::GridTable table = listing(rowsForPages(print, Pages));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("listado.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const print::PageDocument doc = print.document(table);
        pages = doc.pageCount();
        if (!print::writePdf(doc, file))
            state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
    state.counters["rows"] = table.rowCount();
    // kIsRate with kInvert turns the total pages printed into time per page.
    state.counters["per_page"] = benchmark::Counter(
        double(state.iterations()) * pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GridListingToPdf)->Unit(benchmark::kMillisecond);

void BM_GridListingLayoutOnly(benchmark::State &state)
{
    const ui::GridPrint print = gridPrint();
    const ui::GridTable table = listing(rowsForPages(print, Pages));
    // Lays out the pages without writing the PDF, which separates the layout's share from the
    // writer's. DoNotOptimize keeps the document from being discarded.
    for (auto _ : state)
        benchmark::DoNotOptimize(print.document(table));
}
BENCHMARK(BM_GridListingLayoutOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A platform already chosen in the environment is kept; offscreen is used only when none is
    // set.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
