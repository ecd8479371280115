// From the login to a till ready to ring up, on the demo databases with the embedded engine: the cashier
// leaves the password field (the program checks the password against its stored hash), the single company
// opens, "F2:Ingresar" stores the working context, and the main window opens the sale window half a second
// later on its own timer. Timed from leaving the password field to the sale window shown, the timer
// included. Each login starts from a fresh copy of the demo databases.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

#include "app/assembly.h"
#include "core/tfacceso.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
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
    std::vector<double> times;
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
        kelvaro::ui::Modal::answer([&clock](QDialog *d) {
            auto *a = qobject_cast<Tfacceso *>(d);
            if (!a)
                return int(QDialog::Rejected);
            a->TUsuario->setText(QStringLiteral("admin"));
            a->TClave->setText(QStringLiteral("demo-clave"));
            clock.start();
            a->TClaveExit();
            if (a->BitBtn1->isEnabled())
                a->BitBtn1Click();
            return a->result();
        });
        state.ResumeTiming();

        fprincipal->FormActivate();
        Tffactpos05 *till = nullptr;
        while (clock.isValid() && clock.elapsed() < 10000 && !(till && till->isVisible())) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            till = fprincipal->findChild<Tffactpos05 *>();
        }
        const double ms = clock.isValid() ? double(clock.nsecsElapsed()) / 1e6 : 0;

        state.PauseTiming();
        all = all && till && till->isVisible();
        times.push_back(ms);
        kelvaro::ui::Modal::clear();
        kelvaro::ui::Messages::clearShown();
        kelvaro::destroyModules();
        state.ResumeTiming();
    }
    if (!all)
        state.SkipWithError("the till did not open");
    state.counters["login_to_till_median_ms"] = percentile(times, 50);
    state.counters["login_to_till_max_ms"] = *std::max_element(times.begin(), times.end());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's settings of this run only, never the machine's.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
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
