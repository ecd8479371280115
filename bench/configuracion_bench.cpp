// Settings lookups after the login: windows read dozens of them when they open, from the copy in memory.
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "core/tfdm.h"

namespace {

// The temporary folder and the module live as long as the static in BM_ConfiguracionLookup, which
// is until the program exits.
struct Company
{
    QTemporaryDir dir;
    std::unique_ptr<Tfdm> module;

    Company()
    {
        // A copy of the empty template, filled with 1,500 settings as a live company has.
        const QString from = QStringLiteral(KELVARO_TEMPLATE_DIR "/empty/datos/PRUEBA/kelvaro.fdb");
        const QString to = dir.filePath(QStringLiteral("kelvaro.fdb"));
        // Works on a copy, so the 1,500 inserted settings never reach the template.
        QFile::copy(from, to);
        module = std::make_unique<Tfdm>();
        fdm = module.get();
        module->Kelvaro->setDatabase(to);
        module->Kelvaro->open();
        // All the inserts go in one unit of work. The lambda's true result is what runUnit
        // receives as its success.
        kelvaro::data::runUnit(*module->Kelvaro, [&](kelvaro::data::Transaction &tx) {
            // Module and category cycle while the property is unique. For i = 23 that gives
            // MODULO3, CATEGORIA2 and PROPIEDAD NUMERO 23 DE LA LISTA.
            for (int i = 0; i < 1500; ++i)
                module->Kelvaro->exec(
                    QStringLiteral("INSERT INTO CONFIGURACION VALUES (:m, :c, :p, 'SI')"),
                    {{QStringLiteral("m"), QStringLiteral("MODULO%1").arg(i % 10)},
                     {QStringLiteral("c"), QStringLiteral("CATEGORIA%1").arg(i % 7)},
                     {QStringLiteral("p"), QStringLiteral("PROPIEDAD NUMERO %1 DE LA LISTA").arg(i)}},
                    &tx);
            return true;
        });
        // Loaded after the inserts, so the copy in memory holds all 1,500 settings.
        module->cargue_configuracion();
    }
};

void BM_ConfiguracionLookup(benchmark::State &state)
{
    static Company company;
    int i = 0;
    for (auto _ : state) {
        // Scatters the keys over the inserted ones: i = 1 gives 7919 % 1500 = 419. The same n % 10
        // and n % 7 as the inserts rebuild an existing key.
        const int n = (i++ * 7919) % 1500;
        QString v = company.module->configuracion(QStringLiteral("MODULO%1").arg(n % 10),
                                                  QStringLiteral("CATEGORIA%1").arg(n % 7),
                                                  QStringLiteral("PROPIEDAD NUMERO %1 DE LA LISTA").arg(n));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ConfiguracionLookup);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
