// Ringing up items at the till on a company of a million articles: each item is a scanned barcode left
// with Enter in the sale window's code box (offscreen), which validates, prices, taxes and stores it with
// the ticket in one unit of work. Tickets are of the demo's size (its authorisation allows 200 lines): at
// the 200th line the cashier pays in cash, outside the timing, and the next ticket begins.
//
// Next to each item, in the same run, the same statements run bare: the data layer's trace of the item
// (every transaction begun and ended, every statement with its parameters) is played again at once on a
// twin copy of the company, in the same transactions, with nothing of the window around it. The twin
// starts equal to the window's database and receives the same statements, so each of them finds the same
// rows. What the window costs over its statements is the ratio of the two.
//
// Reported: item and bare median and 99th percentile, their ratio, the same by position of the line in
// its ticket (lines 1-50 ... 151-200), and the statements and transactions of an item.
//
// Embedded engine by default. KELVARO_BENCH_SERVER=host/port: runs through a Firebird server instead: the
// databases must then lie in a folder the server may open (KELVARO_BENCH_DATA), and ISC_USER/ISC_PASSWORD
// name the server's user. KELVARO_BENCH_ITEMS sets the items (1,000 by default); KELVARO_BENCH_TRACE=1 prints
// the trace of the tenth item.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "app/assembly.h"
#include "bench_environment.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/statement.h"
#include "platform/data/trace.h"
#include "platform/data/transaction.h"
#include "platform/print/print_output.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "pos/tffactpos05.h"
#include "till_context.h"

namespace data = kelvaro::data;

namespace {

constexpr int kArticles = 1000000;
constexpr int kTicketLines = 200;

QString dataFolder()
{
    return qEnvironmentVariableIsSet("KELVARO_BENCH_DATA") ? qEnvironmentVariable("KELVARO_BENCH_DATA")
                                                           : QStringLiteral(KELVARO_BINARY_DIR "/bench_data");
}

// The million-article company (made once from the demo template), copied so that every run starts with
// no tickets.
QString makeCompany(const QString &name)
{
    const QString templ = QStringLiteral(KELVARO_TEMPLATE_DIR "/demo/datos/DEMO/kelvaro.fdb");
    const QString source = dataFolder() + QStringLiteral("/articles_%1.fdb").arg(kArticles);
    if (!QFileInfo::exists(source) || QFileInfo(source).lastModified() < QFileInfo(templ).lastModified()) {
        std::fprintf(stderr, "making %s ...\n", qPrintable(source));
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("bash"), {QStringLiteral(KELVARO_SOURCE_DIR "/bench/make_articles_company.sh"),
                                         templ, source, QString::number(kArticles)});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            std::exit(1);
    }
    const QString copy = dataFolder() + QLatin1Char('/') + name;
    QFile::remove(copy);
    if (!QFile::copy(source, copy))
        std::exit(1);
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                               QFile::ReadOther | QFile::WriteOther);
    return copy;
}

QString barcode(int n)
{
    return QStringLiteral("779%1").arg(n, 10, 10, QLatin1Char('0'));
}

void openAs(data::Connection &c, const QString &path)
{
    const QString server = qEnvironmentVariable("KELVARO_BENCH_SERVER");
    c.setDatabase(server + path);
    if (!server.isEmpty()) {
        c.setUserName(qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA")));
        c.setPassword(qEnvironmentVariable("ISC_PASSWORD"));
    }
    if (!c.open())
        std::exit(1);
}

// The statements of one item played again on another connection, transaction by transaction.
class Replay
{
public:
    explicit Replay(data::Connection &c)
        : m_c(c)
    {}

    bool run(const std::vector<data::TraceEvent> &events)
    {
        bool ok = true;
        for (const data::TraceEvent &e : events) {
            switch (e.kind) {
            case data::TraceEvent::Kind::Begin:
                m_open[e.transaction] = std::make_unique<data::Transaction>(
                    m_c,
                    e.readOnly ? data::Transaction::Access::ReadOnly : data::Transaction::Access::ReadWrite);
                break;
            case data::TraceEvent::Kind::Run: {
                auto &tx = m_open[e.transaction];
                if (!tx)
                    tx = std::make_unique<data::Transaction>(m_c, data::Transaction::Access::ReadOnly);
                const auto s = m_c.prepared(e.sql, *tx);
                if (!s->isPrepared()) {
                    ok = false;
                } else if (s->returnsRows()) {
                    ok = s->open(*tx, e.params) && ok;
                    while (s->fetch() == data::Statement::Fetched::Row) {
                    }
                    s->close();
                } else {
                    ok = s->execute(*tx, e.params) && ok;
                }
                break;
            }
            case data::TraceEvent::Kind::End: {
                auto found = m_open.find(e.transaction);
                if (found == m_open.end())
                    break;
                if (e.committed)
                    ok = found->second->commit() && ok;
                else
                    found->second->rollback();
                m_open.erase(found);
                break;
            }
            }
        }
        return ok;
    }

private:
    data::Connection &m_c;
    std::map<const void *, std::unique_ptr<data::Transaction>> m_open;
};

// Adds the statements and transactions of a trace to the counts; with KELVARO_BENCH_TRACE set, prints the
// trace of a chosen item or close, each line after the given prefix.
void tally(const std::vector<data::TraceEvent> &events, size_t &statements, size_t &transactions,
           const char *printAs)
{
    const bool print = printAs && qEnvironmentVariableIsSet("KELVARO_BENCH_TRACE");
    for (const auto &e : events) {
        statements += e.kind == data::TraceEvent::Kind::Run;
        transactions += e.kind == data::TraceEvent::Kind::Begin;
        if (print)
            std::fprintf(stderr, "%s%s %s\n", printAs,
                         e.kind == data::TraceEvent::Kind::Begin ? (e.readOnly ? "BEGIN READ" : "BEGIN")
                         : e.kind == data::TraceEvent::Kind::End ? (e.committed ? "COMMIT" : "ROLLBACK")
                                                                 : "  ",
                         qPrintable(e.sql.simplified().left(160)));
    }
}

struct Till
{
    QObject owner;
    Tffactpos05 *window = nullptr;
    data::Connection twin{QStringLiteral("gemela")};
    std::unique_ptr<Replay> replay;
    std::vector<data::TraceEvent> trace;
    int tickets = 0;

    Till()
    {
        const QString path = makeCompany(QStringLiteral("items_run.fdb"));
        const QString twinPath = makeCompany(QStringLiteral("items_bare.fdb"));
        kelvaro::Clock::set(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        kelvaro::ui::Messages::startScripted();
        kelvaro::createModules(&owner);
        openAs(*fdm->Kelvaro, path);
        openAs(twin, twinPath);
        replay = std::make_unique<Replay>(twin);
        setTillContext(1);
        // A day of sales must not close the window for the register's cash.
        fdm->Kelvaro->exec(QStringLiteral("UPDATE CAJAS SET CAJA_VRALERTA = 0, CAJA_VRBLOQUEO = 0"));
        twin.exec(QStringLiteral("UPDATE CAJAS SET CAJA_VRALERTA = 0, CAJA_VRBLOQUEO = 0"));
        kelvaro::print::overrideInstalledPrinters(QStringList{QStringLiteral("Caja")},
                                                  QStringLiteral("Caja"));
        kelvaro::print::capturePrinting(
            [](const kelvaro::print::PageDocument &, const QString &) { return true; });
        window = new Tffactpos05;
        if (!window->abierta())
            std::exit(1);
        data::setTracer([this](const data::TraceEvent &e) { trace.push_back(e); });
    }

    // Articles in a scattered order, the same every run.
    static int article(uint64_t i) { return int((i * 2654435761ULL) % uint64_t(kArticles)) + 1; }

    static void key(QWidget *to, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    }

    // The cashier scans the code into the code box and the scanner sends Enter. The trace of the item is
    // kept for its bare run.
    bool ringUp(int n)
    {
        const int before = window->ticket->lineas();
        trace.clear();
        window->Codigo->setText(barcode(n));
        key(window->Codigo, Qt::Key_Return);
        return window->ticket->lineas() == before + 1;
    }

    // With its 200th line the ticket is full: F2, the amount given and F2 close it, print it (to the
    // printer the bench plays) and start the next ticket. Timed apart from the items, with its statements.
    std::vector<double> closes;
    size_t closeStatements = 0, closeTransactions = 0;
    bool payWhenFull()
    {
        if (window->ticket->lineas() < kTicketLines)
            return true;
        std::vector<data::TraceEvent> events;
        data::setTracer([&events](const data::TraceEvent &e) { events.push_back(e); });
        const qint64 ticket = window->ticket->id();
        const auto t0 = std::chrono::steady_clock::now();
        key(window->Codigo, Qt::Key_F2);
        window->Recibido->setText(QStringLiteral("999999999"));
        window->RecibidoChange();
        key(window->Recibido, Qt::Key_F2);
        closes.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        tally(events, closeStatements, closeTransactions, tickets == 0 ? "close: " : nullptr);
        kelvaro::ui::Messages::clearShown();
        data::setTracer([this](const data::TraceEvent &e) { trace.push_back(e); });
        ++tickets;
        return window->ticket->id() != ticket;
    }
};

double percentile(std::vector<double> v, int p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * size_t(p) / 100)];
}

void BM_RingUpItemsAtTheTill(benchmark::State &state)
{
    static Till till;
    std::vector<double> window, bare;
    // By position of the line in its ticket: 1-50, 51-100, 101-150, 151-200.
    std::vector<double> windowAt[4], bareAt[4];
    uint64_t i = 0;
    size_t statements = 0, transactions = 0;
    bool all = true;
    for (auto _ : state) {
        const int n = Till::article(++i);
        const int line = till.window->ticket->lineas() + 1;
        auto t0 = std::chrono::steady_clock::now();
        all = till.ringUp(n) && all;
        const double w =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const std::vector<data::TraceEvent> events = std::move(till.trace);
        till.trace.clear();
        data::setTracer(nullptr);
        t0 = std::chrono::steady_clock::now();
        all = till.replay->run(events) && all;
        const double b =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        data::setTracer([](const data::TraceEvent &e) { till.trace.push_back(e); });
        tally(events, statements, transactions, i == 10 ? "" : nullptr);
        window.push_back(w);
        bare.push_back(b);
        const int bucket = std::clamp((line - 1) / 50, 0, 3);
        windowAt[bucket].push_back(w);
        bareAt[bucket].push_back(b);
        state.PauseTiming();
        all = till.payWhenFull() && all;
        state.ResumeTiming();
    }
    data::setTracer(nullptr);
    if (!all || fdm->error_ocurrido)
        state.SkipWithError("an item was not stored");
    state.counters["item_median_ms"] = percentile(window, 50);
    state.counters["item_p99_ms"] = percentile(window, 99);
    state.counters["bare_median_ms"] = percentile(bare, 50);
    state.counters["bare_p99_ms"] = percentile(bare, 99);
    state.counters["ratio_median"] = percentile(window, 50) / percentile(bare, 50);
    state.counters["statements_per_item"] = double(statements) / double(window.size());
    state.counters["transactions_per_item"] = double(transactions) / double(window.size());
    state.counters["tickets_closed"] = till.tickets;
    if (!till.closes.empty()) {
        state.counters["close_median_ms"] = percentile(till.closes, 50);
        state.counters["close_statements"] = double(till.closeStatements) / double(till.closes.size());
        state.counters["close_transactions"] = double(till.closeTransactions) / double(till.closes.size());
    }
    for (int k = 0; k < 4; ++k) {
        if (windowAt[k].empty())
            continue;
        const std::string at = "lines_" + std::to_string(k * 50 + 1) + "_" + std::to_string(k * 50 + 50);
        state.counters[at + "_item_ms"] = percentile(windowAt[k], 50);
        state.counters[at + "_bare_ms"] = percentile(bareAt[k], 50);
        state.counters[at + "_ratio"] = percentile(windowAt[k], 50) / percentile(bareAt[k], 50);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const BenchEnvironment environment;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int items = qEnvironmentVariableIntValue("KELVARO_BENCH_ITEMS") > 0
                          ? qEnvironmentVariableIntValue("KELVARO_BENCH_ITEMS")
                          : 1000;
    benchmark::RegisterBenchmark("RingUpItemsAtTheTill", BM_RingUpItemsAtTheTill)
        ->Iterations(items)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
