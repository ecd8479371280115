// From the login to a till ready to ring up, on the demo databases with the embedded engine: the cashier
// leaves the password field (the program checks the password against its stored hash), the single company
// opens, "F2:Ingresar" stores the working context, and the main window opens the sale window half a second
// later on its own timer. Timed from leaving the password field to the sale window shown, the timer
// included. Each login starts from a fresh copy of the demo databases. Reported with the statements and
// transactions of a login; KELVARO_BENCH_TRACE=1 prints the statements of the first login with the moment
// each ran.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

#include "app/assembly.h"
#include "bench_environment.h"
#include "core/tfacceso.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/trace.h"
#include "platform/settings/appsettings.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "pos/tffactpos05.h"

namespace {

bool copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &f : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + f.fileName();
        if (f.isDir() ? !copyFolder(f.filePath(), target) : !QFile::copy(f.filePath(), target))
            return false;
    }
    return true;
}

double percentile(std::vector<double> v, int p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * size_t(p) / 100)];
}

void BM_LoginToReadyTill(benchmark::State &state)
{
    kelvaro::registerCommands();
    std::vector<double> times, checks;
    size_t statements = 0, transactions = 0;
    bool all = true;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir app;
        if (!copyFolder(QStringLiteral(KELVARO_TEMPLATE_DIR "/demo/datos"),
                        app.filePath(QStringLiteral("datos")))) {
            state.SkipWithError("the demo databases could not be copied");
            return;
        }
        QFile cfg(app.filePath(QStringLiteral("SERVIDORES.cfg")));
        if (!cfg.open(QIODevice::WriteOnly) || cfg.write(app.path().toUtf8() + "\r\n") < 0)
            return state.SkipWithError("SERVIDORES.cfg");
        cfg.close();
        kelvaro::settings::setValue(QStringLiteral("Directorio"), app.path());
        kelvaro::settings::setValue(QStringLiteral("PuntoVenta"), QStringLiteral("1"));
        QObject owner;
        kelvaro::createModules(&owner);
        QElapsedTimer clock;
        double checkedMs = 0;
        kelvaro::ui::Modal::answer([&clock, &checkedMs](QDialog *d) {
            auto *a = qobject_cast<Tfacceso *>(d);
            if (!a)
                return int(QDialog::Rejected);
            a->TUsuario->setText(QStringLiteral("admin"));
            a->TClave->setText(QStringLiteral("demo-clave"));
            clock.start();
            a->TClaveExit();
            checkedMs = double(clock.nsecsElapsed()) / 1e6;
            if (a->BitBtn1->isEnabled())
                a->BitBtn1Click();
            return a->result();
        });
        state.ResumeTiming();

        size_t runs = 0, begun = 0;
        const bool print = times.empty() && qEnvironmentVariableIsSet("KELVARO_BENCH_TRACE");
        kelvaro::data::setTracer([&](const kelvaro::data::TraceEvent &e) {
            runs += e.kind == kelvaro::data::TraceEvent::Kind::Run;
            begun += e.kind == kelvaro::data::TraceEvent::Kind::Begin;
            if (print && e.kind == kelvaro::data::TraceEvent::Kind::Run)
                std::fprintf(stderr, "%8.1f ms  %s\n",
                             clock.isValid() ? double(clock.nsecsElapsed()) / 1e6 : 0.0,
                             qPrintable(e.sql.simplified().left(120)));
        });
        // As the program starts: the main window's first showing asks for the login.
        fprincipal->show();
        Tffactpos05 *till = nullptr;
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < 15000 && !(till && till->isVisible())) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            till = fprincipal->findChild<Tffactpos05 *>();
        }
        const double ms = clock.isValid() ? double(clock.nsecsElapsed()) / 1e6 : 0;
        kelvaro::data::setTracer(nullptr);

        state.PauseTiming();
        if (!(till && till->isVisible())) {
            all = false;
            for (const QString &t : kelvaro::ui::Messages::shownTexts())
                std::fprintf(stderr, "shown: %s\n", qPrintable(t));
        }
        times.push_back(ms);
        checks.push_back(checkedMs);
        statements += runs;
        transactions += begun;
        kelvaro::ui::Modal::clear();
        kelvaro::ui::Messages::clearShown();
        kelvaro::destroyModules();
        state.ResumeTiming();
    }
    if (!all)
        state.SkipWithError("the till did not open");
    state.counters["login_to_till_median_ms"] = percentile(times, 50);
    state.counters["login_to_till_max_ms"] = *std::max_element(times.begin(), times.end());
    // Leaving the password field checks it and, the user having one company, opens that company.
    state.counters["password_and_company_median_ms"] = percentile(checks, 50);
    state.counters["statements_per_login"] = double(statements) / double(times.size());
    state.counters["transactions_per_login"] = double(transactions) / double(times.size());
}

} // namespace

int main(int argc, char **argv)
{
    const BenchEnvironment environment;
    QApplication app(argc, argv);
    kelvaro::Clock::set(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    kelvaro::ui::Messages::startScripted();
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("LoginToReadyTill", BM_LoginToReadyTill)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
