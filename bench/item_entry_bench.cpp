// Ringing up items at the till on a company of a million articles: each item is a scanned barcode left
// with Enter in the sale window's code box (offscreen), which validates, prices, taxes and stores it with
// the ticket in one unit of work. Next to each item, in the same run, the bare round trips an item needs
// at the least (find the article by barcode, its price, its stock, then insert the line and update the
// ticket's total in one transaction), so that the window's cost over the database is visible.
//
// Embedded engine by default. KELVARO_BENCH_SERVER=host/port: runs through a Firebird server instead: the
// database must then lie in a folder the server may open (KELVARO_BENCH_DATA), and ISC_USER/ISC_PASSWORD
// name the server's user. KELVARO_BENCH_ITEMS sets the items (1,000 by default).
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/assembly.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/transaction.h"
#include "platform/settings/appsettings.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "pos/tffactpos05.h"

using kelvaro::Money;

namespace {

constexpr int kArticles = 1000000;

QString dataFolder()
{
    return qEnvironmentVariableIsSet("KELVARO_BENCH_DATA") ? qEnvironmentVariable("KELVARO_BENCH_DATA")
                                                           : QStringLiteral(KELVARO_BINARY_DIR "/bench_data");
}

// The million-article company (made once from the demo template), copied so that every run starts with
// no tickets.
QString makeCompany()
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
    const QString copy = dataFolder() + QStringLiteral("/items_run.fdb");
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

struct Till
{
    QObject owner;
    Tffactpos05 *window = nullptr;
    qint64 bareTicket = 0;
    int bareItem = 0;

    Till()
    {
        const QString path = makeCompany();
        kelvaro::Clock::set(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        kelvaro::ui::Messages::startScripted();
        kelvaro::createModules(&owner);
        const QString server = qEnvironmentVariable("KELVARO_BENCH_SERVER");
        fdm->Kelvaro->setDatabase(server + path);
        if (!server.isEmpty()) {
            fdm->Kelvaro->setUserName(qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA")));
            fdm->Kelvaro->setPassword(qEnvironmentVariable("ISC_PASSWORD"));
        }
        if (!fdm->Kelvaro->open())
            std::exit(1);
        fdm->cargue_configuracion();
        fdm->usuario = QStringLiteral("ADMIN");
        fdm->nombre_usuario = QStringLiteral("ADMINISTRADOR");
        fprincipal->punto_venta = QStringLiteral("1");
        fprincipal->caja = QStringLiteral("1");
        fprincipal->bodega = QStringLiteral("01");
        fprincipal->prefijo = QStringLiteral("FV");
        fprincipal->lista_precios = QStringLiteral("1");
        fprincipal->fecha_trabajo = QStringLiteral("2026/06/15");
        fprincipal->vendedor = 1;
        fprincipal->cliente_contado = QStringLiteral("222222222222");
        fprincipal->solo_codigos_barras = true;
        window = new Tffactpos05;
        if (!window->abierta())
            std::exit(1);

        // The bare ticket: a header of its own for the bare inserts.
        bareTicket = fdm->Kelvaro->scalar(QStringLiteral("SELECT ID FROM CAMBIE_ID_FACTPOS")).toLongLong();
        fdm->Kelvaro->exec(
            QStringLiteral(
                "INSERT INTO FACTURAS_POS (FACT_ID, PTVT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, BODE_COD, "
                "TERC_NIT, VEND_COD, FACT_TOTAL) VALUES (:id, 1, 'FV', '999999', '2026-06-15', '01', "
                "'222222222222', 1, 0)"),
            {{QStringLiteral("id"), bareTicket}});
    }

    // Articles in a scattered order, the same every run.
    static int article(uint64_t i) { return int((i * 2654435761ULL) % uint64_t(kArticles)) + 1; }

    // The cashier scans the code into the code box and the scanner sends Enter.
    bool ringUp(int n)
    {
        const int before = window->ticket->lineas();
        window->Codigo->setText(barcode(n));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(window->Codigo, &enter);
        return window->ticket->lineas() == before + 1;
    }

    bool bare(int n)
    {
        kelvaro::data::Connection &c = *fdm->Kelvaro;
        const QVariantMap code{{QStringLiteral("c"), barcode(n)}};
        const QString article =
            c.scalar(
                 QStringLiteral("SELECT B.ARTI_COD FROM BARRAS_ARTICULO B JOIN ARTICULO A ON A.ARTI_COD = "
                                "B.ARTI_COD WHERE B.COBA_COD = :c"),
                 code)
                .toString();
        const QVariantMap art{{QStringLiteral("a"), article}};
        const Money price = Money::fromVariant(c.scalar(
            QStringLiteral("SELECT PRAR_FIJO FROM PRECIOS_ARTICULO WHERE ARTI_COD = :a AND LIPR_COD = 1 "
                           "AND PRAR_ESCALAS = 'N'"),
            art));
        c.scalar(QStringLiteral(
                     "SELECT SUM(MVAR_CANT) FROM MOVIMIENTO_ARTICULO WHERE ARTI_COD = :a AND BODE_COD = "
                     "'01' AND MVAR_FECHA <= '2026-06-15'"),
                 art);
        const int item = ++bareItem;
        return kelvaro::data::runUnit(c, [&](kelvaro::data::Transaction &tx) {
            return c.exec(QStringLiteral(
                              "INSERT INTO FACTURAS_POS_DETALLE (FACT_ID, FADE_ITEM, BODE_COD, ARTI_COD, "
                              "FADE_CANT, FADE_PRUNIT, FADE_TOTAL) VALUES (:id, :item, '01', :a, 1, :p, :p)"),
                          {{QStringLiteral("id"), bareTicket},
                           {QStringLiteral("item"), item},
                           {QStringLiteral("a"), article},
                           {QStringLiteral("p"), QVariant::fromValue(price)}},
                          &tx) &&
                   c.exec(QStringLiteral(
                              "UPDATE FACTURAS_POS SET FACT_TOTAL = FACT_TOTAL + :p WHERE FACT_ID = :id"),
                          {{QStringLiteral("id"), bareTicket},
                           {QStringLiteral("p"), QVariant::fromValue(price)}},
                          &tx);
        });
    }
};

double percentile(std::vector<double> v, int p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * size_t(p) / 100)];
}

void BM_RingUpItemsAtTheTill(benchmark::State &state)
{
    static Till till;
    std::vector<double> window, bare;
    uint64_t i = 0;
    bool all = true;
    for (auto _ : state) {
        const int n = Till::article(++i);
        auto t0 = std::chrono::steady_clock::now();
        all = till.ringUp(n) && all;
        window.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        t0 = std::chrono::steady_clock::now();
        all = till.bare(n) && all;
        bare.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (!all || fdm->error_ocurrido)
        state.SkipWithError("an item was not stored");
    state.counters["item_median_ms"] = percentile(window, 50);
    state.counters["item_p99_ms"] = percentile(window, 99);
    state.counters["bare_median_ms"] = percentile(bare, 50);
    state.counters["bare_p99_ms"] = percentile(bare, 99);
    state.counters["ratio_median"] = percentile(window, 50) / percentile(bare, 50);
    state.counters["lines"] = till.window->ticket->lineas();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's settings of this run only, never the machine's.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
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
