// The article side of a till line on a company of a million articles: validating a scanned barcode or a
// typed code, checking the stock, and pricing and taxing the line; each next to the bare indexed SELECT
// that finds the same row, so the cost of the services over the database is visible. Every lookup is
// timed on its own: the counters give the median and the 99th percentile in microseconds.
//
// The database is made once by bench/make_articles_company.sh from the demo template and kept in
// bench_data/ of the build folder (KELVARO_BENCH_DATA elsewhere); KELVARO_BENCH_ARTICLES makes a smaller
// one for a quick run.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "articles/tfdmart.h"
#include "core/tfdm.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"

using kelvaro::Money;

namespace {

// Reads the article count from KELVARO_BENCH_ARTICLES. The variable may be unset, not a number,
// zero or negative; in each of those cases the function falls back to a million articles.
int articleCount()
{
    const int n = qEnvironmentVariableIntValue("KELVARO_BENCH_ARTICLES");
    return n > 0 ? n : 1000000;
}

// Returns the path of the article database, and makes it first when it is missing or older than
// the template. A failed generation ends the program, because no benchmark can run without this
// data.
QString makeCompany()
{
    // KELVARO_BENCH_DATA only has to be set, even to an empty value, to replace the bench_data
    // folder of the build.
    const QString folder = qEnvironmentVariableIsSet("KELVARO_BENCH_DATA")
                               ? qEnvironmentVariable("KELVARO_BENCH_DATA")
                               : QStringLiteral(KELVARO_BINARY_DIR "/bench_data");
    const QString templ = QStringLiteral(KELVARO_TEMPLATE_DIR "/demo/datos/DEMO/kelvaro.fdb");
    // The count is part of the file name, so databases of different sizes sit side by side: a
    // count of 1000 gives articles_1000.fdb.
    const QString target = folder + QStringLiteral("/articles_%1.fdb").arg(articleCount());
    // A schema change rebuilds the template, and with it this database.
    if (!QFileInfo::exists(target) || QFileInfo(target).lastModified() < QFileInfo(templ).lastModified()) {
        std::fprintf(stderr, "making %s ...\n", qPrintable(target));
        QProcess p;
        // Forwarding the channels lets the generator's own output reach this program's console
        // while it runs.
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("bash"), {QStringLiteral(KELVARO_SOURCE_DIR "/bench/make_articles_company.sh"),
                                         templ, target, QString::number(articleCount())});
        // A timeout of -1 waits as long as the script takes. A process that fails to start, or
        // that exits with a nonzero code, ends the program with status 1.
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            std::fprintf(stderr, "the generator failed\n");
            std::exit(1);
        }
    }
    return target;
}

// Holds everything the lookups share. It is built once by company(), and the process keeps it
// until it exits.
struct Company
{
    std::unique_ptr<Tfdm> main;
    std::unique_ptr<TfdmArt> articles;
    // A dataset on the main connection that select reuses for every bare query.
    kelvaro::data::Dataset *bare = nullptr;
    // Read once, and must match the count in the database's name, because article() maps indices
    // into 1..count.
    int count = articleCount();

    // The database must exist before the modules are made, and the connection must be open before
    // the configuration is loaded. The module and user are set only after that.
    Company()
    {
        const QString path = makeCompany();
        kelvaro::ui::Messages::startScripted();
        main = std::make_unique<Tfdm>();
        // The global fdm points at this module; timed reads its error_ocurrido after each
        // benchmark.
        fdm = main.get();
        main->Kelvaro->setDatabase(path);
        // A database that cannot be opened leaves nothing to measure, so the program stops.
        if (!main->Kelvaro->open())
            std::exit(1);
        main->cargue_configuracion();
        main->modulo = QStringLiteral("FACTURACION");
        main->usuario = QStringLiteral("ADMIN");
        articles = std::make_unique<TfdmArt>();
        fdmArt = articles.get();
        bare = new kelvaro::data::Dataset(main->Kelvaro, main.get());
    }

    // Articles in a scattered order, the same every run.
    int article(uint64_t i) const { return int((i * 2654435761ULL) % uint64_t(count)) + 1; }
    // Zero-pads the number to seven digits: code(42) gives "M0000042". The service lookups compare
    // their found code with this string.
    static QString code(int n) { return QStringLiteral("M%1").arg(n, 7, 10, QLatin1Char('0')); }
    // Ten zero-padded digits after 779: barcode(42) gives "7790000000042".
    static QString barcode(int n) { return QStringLiteral("779%1").arg(n, 10, 10, QLatin1Char('0')); }

    // Reports whether the query opened and returned at least one row; the row's values are never
    // read. Clearing the parameters first stops a value from an earlier query from lingering.
    // Closing again at the end leaves the dataset ready for the next call.
    bool select(const QString &sql, const QVariantMap &params)
    {
        bare->close();
        bare->setCommandText(sql);
        bare->clearParams();
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            bare->setParam(it.key(), it.value());
        const bool found = bare->open() && !bare->isEmpty();
        bare->close();
        return found;
    }
};

// Built on first use. main calls it before any benchmark runs, so generating and opening the
// database are left out of the timings.
Company &company()
{
    static Company c;
    return c;
}

// Runs one lookup per iteration, timing each, and reports the median and the 99th percentile.
template<typename F>
void timed(benchmark::State &state, F &&lookup)
{
    Company &c = company();
    std::vector<double> micros;
    // main fixes the iterations for each benchmark, so this reserves room for every sample before
    // the loop starts.
    micros.reserve(size_t(state.max_iterations));
    uint64_t i = 0;
    bool all = true;
    for (auto _ : state) {
        // Pre-increment makes the first lookup article(1). With a million articles, that is
        // 2654435761 % 1000000 + 1 = 435762.
        const int n = c.article(++i);
        const auto t0 = std::chrono::steady_clock::now();
        // The lookup runs before the &&, so every later lookup still runs after one fails. Written
        // as all && lookup, the first failure would skip the rest.
        all = lookup(c, n) && all;
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    // The benchmark is marked failed as a whole: any lookup that found nothing, or any error the
    // main module recorded during the run.
    if (!all || fdm->error_ocurrido)
        state.SkipWithError("a lookup found nothing or failed");
    std::sort(micros.begin(), micros.end());
    // Takes the upper middle sample: for 5000 samples, index 2500 of the sorted times.
    state.counters["median_us"] = micros[micros.size() / 2];
    // For 5000 samples the index is 4950. The min keeps the index inside the vector when there are
    // very few samples: a single sample gives index 0.
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// The till validation given a scanned barcode. It succeeds when the code it hands back is the
// article's own code.
void BM_ValidateBarcodeAtTheTill(benchmark::State &state)
{
    timed(state, [](Company &c, int n) {
        QString codigo, descripcion, unidad;
        c.articles->valide_articulo_pos(Company::barcode(n), codigo, descripcion, unidad);
        return codigo == Company::code(n);
    });
}

// The same till validation, given the article code typed in instead of a barcode.
void BM_ValidateCodeAtTheTill(benchmark::State &state)
{
    timed(state, [](Company &c, int n) {
        QString codigo, descripcion, unidad;
        c.articles->valide_articulo_pos(Company::code(n), codigo, descripcion, unidad);
        return codigo == Company::code(n);
    });
}

// The validation used on documents rather than at the till, given the same barcode.
void BM_ValidateBarcodeOnADocument(benchmark::State &state)
{
    timed(state, [](Company &c, int n) {
        QString codigo, descripcion, unidad;
        c.articles->valide_articulo(Company::barcode(n), codigo, descripcion, unidad);
        return codigo == Company::code(n);
    });
}

// The barcode lookup as a plain query: barcode row joined to its article, found by barcode.
void BM_BareSelectByBarcode(benchmark::State &state)
{
    timed(state, [](Company &c, int n) {
        return c.select(
            QStringLiteral("SELECT A.ARTI_COD, A.ARTI_DES, B.COBA_UNIDAD, A.ARTI_EXIST FROM BARRAS_ARTICULO "
                           "B JOIN ARTICULO A ON A.ARTI_COD = B.ARTI_COD WHERE B.COBA_COD = :c"),
            {{QStringLiteral("c"), Company::barcode(n)}});
    });
}

// The code lookup as a plain query on the article table alone.
void BM_BareSelectByCode(benchmark::State &state)
{
    timed(state, [](Company &c, int n) {
        return c.select(
            QStringLiteral("SELECT ARTI_COD, ARTI_DES, ARTI_UNIDAD, ARTI_EXIST FROM ARTICULO WHERE "
                           "ARTI_COD = :c"),
            {{QStringLiteral("c"), Company::code(n)}});
    });
}

// Asks about one unit in warehouse 01 as of today. The call's boolean result is taken as the
// lookup's success.
void BM_StockCheckOfALine(benchmark::State &state)
{
    timed(state, [](Company &c, int n) {
        return c.articles->existencia_insuficiente(Company::code(n), QStringLiteral("01"),
                                                   kelvaro::Clock::today(), Money::fromInt(1),
                                                   QStringLiteral("UND"), true);
    });
}

// An aggregate with no GROUP BY returns one row even when the article has no movements. This query
// therefore counts as found whenever it opens.
void BM_BareSelectOfTheStock(benchmark::State &state)
{
    timed(state, [](Company &c, int n) {
        return c.select(
            QStringLiteral("SELECT SUM(MVAR_CANT) FROM MOVIMIENTO_ARTICULO WHERE ARTI_COD = :c AND "
                           "BODE_COD = '01' AND MVAR_FECHA <= :f"),
            {{QStringLiteral("c"), Company::code(n)}, {QStringLiteral("f"), kelvaro::Clock::today()}});
    });
}

// Tax and price are asked for in turn for the same code. The line succeeds only if the tax call
// returns true and the price is not zero.
void BM_PriceAndTaxALine(benchmark::State &state)
{
    timed(state, [](Company &c, int n) {
        Money iva, consumo, linea;
        const QString codigo = Company::code(n);
        const bool taxed = c.articles->imptos_articulov(codigo, iva, consumo, 31, QStringLiteral("FV"),
                                                        QStringLiteral("222222222222"), QString());
        const Money precio = c.articles->precio_articulo_pos(codigo, QStringLiteral("UND"), 1, linea,
                                                             Money::fromInt(2), 1, kelvaro::Clock::today());
        return taxed && !precio.isZero();
    });
}

// The && runs the price query only when the tax query found a row. Its time counts inside the same
// sample.
void BM_BareSelectsOfPriceAndTax(benchmark::State &state)
{
    timed(state, [](Company &c, int n) {
        const QVariantMap p{{QStringLiteral("c"), Company::code(n)}};
        return c.select(
                   QStringLiteral("SELECT T.TAIV_PORC, A.ARTI_CONSUMO, G.GRUP_DEC1818 FROM ARTICULO A JOIN "
                                  "TARIFA_IVA T ON T.TAIV_COD = A.TAIV_COD JOIN GRUPO G ON G.GRUP_COD = "
                                  "A.GRUP_COD WHERE A.ARTI_COD = :c"),
                   p) &&
               c.select(
                   QStringLiteral("SELECT PRAR_FIJO, PRAR_CONSUMO, PRAR_REDON FROM PRECIOS_ARTICULO WHERE "
                                  "ARTI_COD = :c AND LIPR_COD = 1 AND PRAR_ESCALAS = 'N'"),
                   p);
    });
}

} // namespace

// The offscreen platform must be set before QApplication exists, for the windows the modules may
// create.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the company here so that its cost falls outside every measured lookup.
    company();
    // Lookups per benchmark (KELVARO_BENCH_LOOKUPS): enough for a steady 99th percentile.
    const int lookups = qEnvironmentVariableIntValue("KELVARO_BENCH_LOOKUPS") > 0
                            ? qEnvironmentVariableIntValue("KELVARO_BENCH_LOOKUPS")
                            : 5000;
    // Each benchmark runs exactly lookups iterations, the number timed reserves for. Results are
    // reported in microseconds.
    for (const auto &[name, f] : std::initializer_list<std::pair<const char *, void (*)(benchmark::State &)>>{
             {"ValidateBarcodeAtTheTill", BM_ValidateBarcodeAtTheTill},
             {"ValidateCodeAtTheTill", BM_ValidateCodeAtTheTill},
             {"ValidateBarcodeOnADocument", BM_ValidateBarcodeOnADocument},
             {"BareSelectByBarcode", BM_BareSelectByBarcode},
             {"BareSelectByCode", BM_BareSelectByCode},
             {"StockCheckOfALine", BM_StockCheckOfALine},
             {"BareSelectOfTheStock", BM_BareSelectOfTheStock},
             {"PriceAndTaxALine", BM_PriceAndTaxALine},
             {"BareSelectsOfPriceAndTax", BM_BareSelectsOfPriceAndTax}})
        benchmark::RegisterBenchmark(name, f)->Iterations(lookups)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
