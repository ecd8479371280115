// Time to draw an invoice of 100 pages from the demo letter layout and write it to PDF: the passes of
// the layout printer (header on every page, 20 item rows a page, "PASAN", totals) and the PDF writer.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/data/connection.h"
#include "platform/print/page_canvas.h"
#include "platform/print/print_output.h"
#include "printing/data_codes.h"
#include "printing/layout.h"
#include "printing/layout_printer.h"

using namespace kelvaro;
using namespace kelvaro::printing;

namespace {

constexpr int Pages = 100;

// Each entry gives a field name, the column it reads in PrintData and the value's kind. These ten
// columns are the first ten names of the data.
const ColumnCode HeaderCodes[] = {
    {"PREFIJO", "PREF", ValueKind::Text},
    {"NUMERO", "NUMERO", ValueKind::Text},
    {"FECHA", "FECHA", ValueKind::Text},
    {"CLIENTE NOMBRE", "NOMCLIENTE", ValueKind::Text},
    {"NIT", "NIT", ValueKind::Text},
    {"TERCERO DIRECCION", "DIRECCION", ValueKind::Text},
    {"NOMBRE VENDEDOR", "NOMVENDEDOR", ValueKind::Text},
    {"SUBTOTAL", "SUBTOTAL", ValueKind::Amount},
    {"IVA TOTAL", "IVAMONTO", ValueKind::Amount},
    {"TOTAL FACTURA", "TOTALFAC", ValueKind::Amount},
};
// The five item fields read the last five data columns.
const ColumnCode ItemCodes[] = {
    {"ARTICULO CODIGO", "ARTICULO", ValueKind::Text}, {"ARTICULO DESCRIPCION", "ARTIDES", ValueKind::Text},
    {"CANTIDAD", "CANT", ValueKind::Quantity},        {"PRECIO UNITARIO", "PRUNIT", ValueKind::Amount},
    {"TOTAL ITEM", "TOTAL", ValueKind::Quantity},
};

struct Invoice
{
    QTemporaryDir dir;
    Layout layout;
    DataCodes codes;
    // Fifteen columns; addRow gives each row's values in this same order.
    PrintData data{{QStringLiteral("PREF"), QStringLiteral("NUMERO"), QStringLiteral("FECHA"),
                    QStringLiteral("NOMCLIENTE"), QStringLiteral("NIT"), QStringLiteral("DIRECCION"),
                    QStringLiteral("NOMVENDEDOR"), QStringLiteral("SUBTOTAL"), QStringLiteral("IVAMONTO"),
                    QStringLiteral("TOTALFAC"), QStringLiteral("ARTICULO"), QStringLiteral("ARTIDES"),
                    QStringLiteral("CANT"), QStringLiteral("PRUNIT"), QStringLiteral("TOTAL")}};
    // Stays false unless the layout loaded and the rows were filled. Both benchmarks then skip
    // with an error rather than print.
    bool ok = false;

    Invoice()
    {
        const QString file = dir.filePath(QStringLiteral("kelvaro.fdb"));
        QFile::copy(QStringLiteral(KELVARO_TEMPLATE_DIR "/demo/datos/DEMO/kelvaro.fdb"), file);
        // Owner read and write only, set on the copied database before it is opened.
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // A local connection used only to read the layout. It is closed before any printing, so
        // the benchmarks never touch the database.
        data::Connection db(QStringLiteral("bench"));
        db.setDatabase(file);
        if (!db.open())
            return;
        std::optional<Layout> l = loadLayout(db, 31, QStringLiteral("0000"));
        db.close();
        // An empty result leaves ok false.
        if (!l)
            return;
        layout = std::move(*l);
        codes.addColumns(CodeSet::Header, HeaderCodes);
        codes.addColumns(CodeSet::Item, ItemCodes);
        // One row for every item place on every page: with FORM_NROITEMS of 20 that is 2,000 rows.
        // Each row repeats the header values; row 5 has article 7700000005, quantity 6.0000 and
        // total 250002.0000.
        for (int i = 0; i < Pages * layout.page.FORM_NROITEMS; ++i)
            data.addRow({QStringLiteral("FV"), QStringLiteral("00004567"), QDate(2026, 5, 14),
                         QStringLiteral("DISTRIBUIDORA ANDINA DE ALIMENTOS S.A.S."),
                         QStringLiteral("900123456"), QStringLiteral("CARRERA 45 # 26-85 BODEGA 3"),
                         QStringLiteral("VENDEDOR GENERAL"), QStringLiteral("84033613.4454"),
                         QStringLiteral("15966386.5546"), QStringLiteral("100000000.0000"),
                         QStringLiteral("77%1").arg(i, 8, 10, QLatin1Char('0')),
                         QStringLiteral("ARTICULO DE PRUEBA NUMERO %1 CAJA X 24 UNIDADES").arg(i),
                         QStringLiteral("%1.0000").arg(i % 7 + 1), QStringLiteral("41666.6667"),
                         QStringLiteral("%1.0000").arg((i % 7 + 1) * 41667)});
        ok = true;
    }
};

// Shared by both benchmarks. Loading happens on the first call, before either loop starts, so it
// is never timed.
Invoice &invoice()
{
    static Invoice inv;
    return inv;
}

void BM_LayoutInvoiceToPdf(benchmark::State &state)
{
    Invoice &inv = invoice();
    if (!inv.ok) {
        state.SkipWithError("demo layout not readable");
        return;
    }
    const QString file = inv.dir.filePath(QStringLiteral("factura.pdf"));
    int pages = 0;
    for (auto _ : state) {
        // A new printer and canvas in each iteration, so no state carries over from one pass to
        // the next.
        LayoutPrinter printer(inv.layout, inv.codes);
        printer.datos = &inv.data;
        print::PageCanvas canvas(print::PageCanvas::Letter);
        // A false result from imprima marks the benchmark failed; the document taken from the
        // canvas is still written.
        if (!printer.imprima(canvas))
            state.SkipWithError("print stopped");
        // Takes the finished pages from the canvas for the PDF writer.
        const print::PageDocument doc = canvas.takeDocument();
        pages = doc.pageCount();
        if (!print::writePdf(doc, file))
            state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
    state.counters["per_page"] = benchmark::Counter(
        double(state.iterations()) * pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LayoutInvoiceToPdf)->Unit(benchmark::kMillisecond);

// The same passes without the PDF writer. Here the result of imprima is not checked.
void BM_LayoutInvoicePassesOnly(benchmark::State &state)
{
    Invoice &inv = invoice();
    if (!inv.ok) {
        state.SkipWithError("demo layout not readable");
        return;
    }
    int pages = 0;
    for (auto _ : state) {
        LayoutPrinter printer(inv.layout, inv.codes);
        printer.datos = &inv.data;
        print::PageCanvas canvas(print::PageCanvas::Letter);
        printer.imprima(canvas);
        pages = canvas.document().pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    state.counters["per_page"] = benchmark::Counter(
        double(state.iterations()) * pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LayoutInvoicePassesOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Keeps any platform already set in the environment, and defaults to offscreen.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
