// Several tills ringing up and closing tickets at once through one Firebird server, on the company of a
// million articles: each till is a process of its own with the real sale window (offscreen), its own
// point of sale and register, all of them selling on the same invoice prefix. A till scans an article
// into the code box with Enter, and every N items pays in cash (F2, the amount tendered, F2), which
// closes the ticket into its invoice, prints the invoice (to PDF) and starts the next ticket.
//
// Reported per till: the item and the close (both F2 keys, the print included) as median and 99th
// percentile, and the closes the till had to press F2 again for (a close refused with a message). Then
// the database is checked: every closed ticket has its whole invoice (header, lines, payments, totals),
// the invoice numbers of the prefix run on with no gap and no repeat, and the stock and cash movements
// add up to the invoices. A failing check ends the program with status 1.
//
//   KELVARO_FB_STATE=... scripts/firebird_server.sh start build
//   KELVARO_FB_STATE=... build/till_load [--tills 4] [--items 2000] [--close-every 20]
//                                        [--forced-writes on|off|both]
//   scripts/firebird_server.sh stop
//
// The server is the one of scripts/firebird_server.sh (its server.env names the prefix, the data folder
// and the SYSDBA password). The million-article company is made once by make_articles_company.sh, as for
// the item bench, and copied for every run; the copy's registers get no cash alert or block amount, so
// that a day of sales does not close the window.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "app/assembly.h"
#include "bench_environment.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/data/transaction.h"
#include "platform/print/print_output.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "pos/tffactpos05.h"
#include "till_context.h"

using kelvaro::Money;
namespace data = kelvaro::data;

namespace {

constexpr int kArticles = 1000000;

struct Options
{
    int tills = 4;
    int items = 2000;
    int closeEvery = 20;
    QString forcedWrites = QStringLiteral("both");
    // Till mode (a child process).
    int till = 0;
    QString database;
    QString output;
    qint64 startAt = 0;
};

Options parse(const QStringList &args)
{
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &k = args[i];
        const QString &v = args[i + 1];
        if (k == QLatin1String("--tills"))
            o.tills = v.toInt();
        else if (k == QLatin1String("--items"))
            o.items = v.toInt();
        else if (k == QLatin1String("--close-every"))
            o.closeEvery = v.toInt();
        else if (k == QLatin1String("--forced-writes"))
            o.forcedWrites = v;
        else if (k == QLatin1String("--till"))
            o.till = v.toInt();
        else if (k == QLatin1String("--database"))
            o.database = v;
        else if (k == QLatin1String("--output"))
            o.output = v;
        else if (k == QLatin1String("--start-at"))
            o.startAt = v.toLongLong();
    }
    return o;
}

double percentile(std::vector<double> v, int p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * size_t(p) / 100)];
}

QString barcode(int n)
{
    return QStringLiteral("779%1").arg(n, 10, 10, QLatin1Char('0'));
}

// ---- one till ---------------------------------------------------------------------------------------------

void key(QWidget *to, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

int runTill(const Options &o)
{
    QFile out(o.output);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    QTextStream log(&out);
    QObject owner;
    kelvaro::Clock::set(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    kelvaro::ui::Messages::startScripted();
    kelvaro::createModules(&owner);
    fdm->Kelvaro->setDatabase(o.database);
    fdm->Kelvaro->setUserName(qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA")));
    fdm->Kelvaro->setPassword(qEnvironmentVariable("ISC_PASSWORD"));
    if (!fdm->Kelvaro->open())
        return 3;
    setTillContext(o.till);
    // The invoice goes to the till's printer, which here writes it to a PDF file.
    const QString pdfs = QFileInfo(o.output).absolutePath() + QStringLiteral("/pdf_%1").arg(o.till);
    QDir().mkpath(pdfs);
    int printed = 0;
    kelvaro::print::overrideInstalledPrinters(QStringList{QStringLiteral("Caja")}, QStringLiteral("Caja"));
    kelvaro::print::capturePrinting([&](const kelvaro::print::PageDocument &doc, const QString &) {
        return kelvaro::print::writePdf(doc, pdfs + QStringLiteral("/%1.pdf").arg(++printed));
    });

    auto *w = new Tffactpos05;
    if (!w->abierta())
        return 4;
    const auto messages = [&] {
        for (const QString &t : kelvaro::ui::Messages::takeShownTexts())
            log << "M " << QString(t).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    };
    messages();
    log.flush();
    // Every till starts ringing at the same moment.
    while (QDateTime::currentMSecsSinceEpoch() < o.startAt)
        QThread::msleep(1);

    // Each till scans its own scattered articles.
    uint64_t n = uint64_t(o.till) * 7919;
    QElapsedTimer t;
    for (int i = 1; i <= o.items; ++i) {
        const int article = int((++n * 2654435761ULL) % uint64_t(kArticles)) + 1;
        const int before = w->ticket->lineas();
        t.start();
        w->Codigo->setText(barcode(article));
        key(w->Codigo, Qt::Key_Return);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        log << "I " << ms << ' ' << (w->ticket->lineas() == before + 1 ? 1 : 0) << '\n';
        messages();
        if (i % o.closeEvery != 0)
            continue;
        // F2 opens the cash panel, the cashier types what the customer gives, F2 closes the sale. A close
        // refused with a message leaves the panel open: the cashier presses F2 again.
        const qint64 ticket = w->ticket->id();
        t.start();
        key(w->Codigo, Qt::Key_F2);
        int refused = 0;
        if (!w->GroupBox4->isHidden()) {
            w->Recibido->setText(QStringLiteral("99999999"));
            w->RecibidoChange();
            for (;;) {
                key(w->Recibido, Qt::Key_F2);
                if (w->ticket->id() != ticket || refused >= 20)
                    break;
                ++refused;
                messages();
            }
        }
        const double close = double(t.nsecsElapsed()) / 1e6;
        const bool closed = w->ticket->id() != ticket;
        log << "C " << close << ' ' << refused << ' ' << (closed ? 1 : 0) << ' ' << ticket << ' '
            << w->id_factura << '\n';
        messages();
    }
    log << "P " << printed << '\n';
    log.flush();
    delete w;
    kelvaro::destroyModules();
    return 0;
}

// ---- the coordinator --------------------------------------------------------------------------------------

struct Server
{
    QString prefix; // host/port:folder
    QString data;   // the folder the server may open
    QString sysdba;
};

std::optional<Server> readServer()
{
    const QString state = qEnvironmentVariable("KELVARO_FB_STATE");
    QFile f(state + QStringLiteral("/server.env"));
    if (state.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr,
                     "falta el servidor: KELVARO_FB_STATE=... scripts/firebird_server.sh start build\n");
        return std::nullopt;
    }
    Server s;
    QString sysdbaFile;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(line);
        const QString v = l.section(QLatin1Char('='), 1);
        if (l.startsWith(QLatin1String("KELVARO_FB_PREFIX=")))
            s.prefix = v;
        else if (l.startsWith(QLatin1String("KELVARO_FB_DATA=")))
            s.data = v;
        else if (l.startsWith(QLatin1String("KELVARO_FB_SYSDBA_PASSWORD_FILE=")))
            sysdbaFile = v;
    }
    QFile p(sysdbaFile);
    if (!p.open(QIODevice::ReadOnly))
        return std::nullopt;
    s.sysdba = QString::fromUtf8(p.readAll()).trimmed();
    return s;
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The million-article company, made once from the demo template.
QString articlesCompany()
{
    const QString templ = QStringLiteral(KELVARO_TEMPLATE_DIR "/demo/datos/DEMO/kelvaro.fdb");
    const QString source = QStringLiteral(KELVARO_BINARY_DIR "/bench_data/articles_%1.fdb").arg(kArticles);
    if (!QFileInfo::exists(source) || QFileInfo(source).lastModified() < QFileInfo(templ).lastModified()) {
        std::fprintf(stderr, "making %s ...\n", qPrintable(source));
        if (!run(QStringLiteral("bash"),
                 {QStringLiteral(KELVARO_SOURCE_DIR "/bench/make_articles_company.sh"), templ, source,
                  QString::number(kArticles)}))
            return {};
    }
    return source;
}

// A register and a point of sale for each till, copied from the demo's first ones; no register alerts or
// blocks on its cash.
bool prepareTills(data::Connection &c, int tills)
{
    const auto copy = [&](const QString &table, const QString &key, const QStringList &changes) {
        data::Dataset ds(&c);
        ds.setCommandText(QStringLiteral("SELECT * FROM %1 WHERE %2 = 1").arg(table, key));
        ds.setUpdateTable(table);
        ds.setKeyFields({key});
        if (!ds.open() || ds.isEmpty())
            return false;
        const QVariantMap first = ds.rowValues(0);
        for (int k = 2; k <= tills; ++k) {
            ds.append();
            for (auto it = first.constBegin(); it != first.constEnd(); ++it)
                ds.setValue(it.key(), it.value());
            ds.setValue(key, k);
            for (const QString &field : changes)
                ds.setValue(field, field.endsWith(QLatin1String("_ID"))
                                       ? QVariant(k)
                                       : QVariant(QStringLiteral("%1").arg(k)));
            ds.post();
        }
        return ds.applyUpdates() == 0;
    };
    return copy(QStringLiteral("CAJAS"), QStringLiteral("CAJA_ID"), {}) &&
           copy(QStringLiteral("PUNTO_VENTA"), QStringLiteral("PTVT_ID"), {QStringLiteral("CAJA_ID")}) &&
           c.exec(QStringLiteral("UPDATE CAJAS SET CAJA_VRALERTA = 0, CAJA_VRBLOQUEO = 0"));
}

struct TillResult
{
    std::vector<double> items, closes;
    int refusedItems = 0, refusedCloses = 0, unclosed = 0, printed = 0;
    QStringList messages;
};

TillResult readResult(const QString &file)
{
    TillResult r;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList p = line.split(QLatin1Char(' '));
        if (p.value(0) == QLatin1String("I")) {
            r.items.push_back(p.value(1).toDouble());
            r.refusedItems += p.value(2) != QLatin1String("1");
        } else if (p.value(0) == QLatin1String("C")) {
            r.closes.push_back(p.value(1).toDouble());
            r.refusedCloses += p.value(2).toInt();
            r.unclosed += p.value(3) != QLatin1String("1");
        } else if (p.value(0) == QLatin1String("P")) {
            r.printed = p.value(1).toInt();
        } else if (p.value(0) == QLatin1String("M")) {
            r.messages << line.mid(2);
        }
    }
    return r;
}

// A check of the stored data: its name, and the statement that counts what is wrong (0 when right).
struct Check
{
    const char *name;
    const char *sql;
};

const Check kChecks[] = {
    {"every closed ticket has its invoice",
     "SELECT COUNT(*) FROM FACTURAS_POS P LEFT JOIN FACTURAS F ON F.FACT_ID = CAST(P.FACT_UUID AS BIGINT) "
     "WHERE P.FACT_TRANSMIT = 'N' AND (F.FACT_ID IS NULL OR F.FACT_TRANSMIT <> 'N' "
     "OR F.FACT_TOTAL <> P.FACT_TOTAL)"},
    {"no ticket left open with lines",
     "SELECT COUNT(*) FROM FACTURAS_POS P WHERE P.FACT_TRANSMIT = 'S' AND EXISTS (SELECT 1 FROM "
     "FACTURAS_POS_DETALLE D WHERE D.FACT_ID = P.FACT_ID)"},
    {"every invoice has all its ticket's lines, with their totals",
     "SELECT COUNT(*) FROM FACTURAS_POS P JOIN FACTURAS F ON F.FACT_ID = CAST(P.FACT_UUID AS BIGINT) "
     "WHERE (SELECT COUNT(*) || '/' || COALESCE(SUM(FADE_TOTAL), 0) FROM FACTURAS_POS_DETALLE D "
     "WHERE D.FACT_ID = P.FACT_ID) IS DISTINCT FROM (SELECT COUNT(*) || '/' || COALESCE(SUM(FADE_TOTAL), 0) "
     "FROM FACTURAS_DETALLE D WHERE D.FACT_ID = F.FACT_ID)"},
    {"every invoice has its ticket's payments",
     "SELECT COUNT(*) FROM FACTURAS_POS P JOIN FACTURAS F ON F.FACT_ID = CAST(P.FACT_UUID AS BIGINT) "
     "WHERE (SELECT COUNT(*) || '/' || COALESCE(SUM(FCNP_MONTO), 0) FROM FACTURAS_POS_PAGO G "
     "WHERE G.FCNT_ID = P.FACT_ID) IS DISTINCT FROM (SELECT COUNT(*) || '/' || COALESCE(SUM(FCNP_MONTO), 0) "
     "FROM FACTURAS_CONTADO_PAGO G WHERE G.FCNT_ID = F.FACT_ID) "
     "OR NOT EXISTS (SELECT 1 FROM FACTURAS_POS_PAGO G WHERE G.FCNT_ID = P.FACT_ID)"},
    {"no invoice number repeated",
     "SELECT COUNT(*) FROM (SELECT PREF_PRE, FACT_NUMERO FROM FACTURAS GROUP BY 1, 2 HAVING COUNT(*) > 1)"},
    {"no gap in the invoice numbers of the prefix",
     "SELECT (MAX(CAST(FACT_NUMERO AS BIGINT)) - MIN(CAST(FACT_NUMERO AS BIGINT)) + 1) - COUNT(*) "
     "FROM FACTURAS WHERE PREF_PRE = 'FV'"},
    {"the prefix's current number follows its last invoice",
     "SELECT CAST(P.PREF_ACTUAL AS BIGINT) - (SELECT MAX(CAST(FACT_NUMERO AS BIGINT)) + 1 FROM FACTURAS "
     "WHERE PREF_PRE = 'FV') FROM PREFIJOS P WHERE P.TIDO_COD = 31 AND P.PREF_PRE = 'FV'"},
    {"the stock left with each invoice's lines",
     "SELECT COUNT(*) FROM FACTURAS F WHERE (SELECT COALESCE(SUM(D.FADE_CANT * D.FADE_FACTOR), 0) FROM "
     "FACTURAS_DETALLE D JOIN ARTICULO A ON A.ARTI_COD = D.ARTI_COD WHERE D.FACT_ID = F.FACT_ID AND "
     "A.ARTI_EXIST IS DISTINCT FROM 'N') <> -(SELECT COALESCE(SUM(M.MVAR_CANT), 0) FROM "
     "MOVIMIENTO_ARTICULO M WHERE M.MVAR_TIPODOC = 31 AND M.MVAR_IDREF = F.FACT_ID)"},
    {"the cash of each invoice entered its till's register",
     "SELECT COUNT(*) FROM FACTURAS F JOIN PUNTO_VENTA V ON V.PTVT_ID = F.PTVT_ID WHERE "
     "(SELECT COALESCE(SUM(G.FCNP_MONTO), 0) FROM FACTURAS_CONTADO_PAGO G WHERE G.FCNT_ID = F.FACT_ID) <> "
     "(SELECT COALESCE(SUM(M.MVCJ_VALOR), 0) FROM MOVIMIENTO_CAJA M WHERE M.TIDO_COD = 31 AND "
     "M.MVCJ_IDDOC = F.FACT_ID AND M.CAJA_ID = V.CAJA_ID)"},
    {"each register holds the cash of its till's invoices",
     "SELECT COUNT(*) FROM CAJAS C WHERE (SELECT COALESCE(SUM(M.MVCJ_VALOR), 0) FROM MOVIMIENTO_CAJA M "
     "WHERE M.CAJA_ID = C.CAJA_ID AND M.TIDO_COD = 31) <> (SELECT COALESCE(SUM(F.FACT_TOTAL), 0) FROM "
     "FACTURAS F JOIN PUNTO_VENTA V ON V.PTVT_ID = F.PTVT_ID WHERE V.CAJA_ID = C.CAJA_ID)"},
};

// One run: the company copied, forced writes set, the tills started together, their results and the
// checks. False when a check failed.
bool runLoad(const Options &o, const Server &server, const QString &source, bool forced)
{
    const QString mode = forced ? QStringLiteral("on") : QStringLiteral("off");
    const QString file = server.data + QStringLiteral("/till_load_%1.fdb").arg(mode);
    QFile::remove(file);
    if (!QFile::copy(source, file))
        return false;
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Set before the server first opens the copy.
    if (!run(QStringLiteral("gfix"),
             {QStringLiteral("-write"), forced ? QStringLiteral("sync") : QStringLiteral("async"), file}))
        return false;
    const QString host = server.prefix.section(QLatin1Char(':'), 0, 0);
    const QString location = host + QLatin1Char(':') + file;

    data::Connection c(QStringLiteral("carga"));
    c.setDatabase(location);
    c.setUserName(QStringLiteral("SYSDBA"));
    c.setPassword(server.sysdba);
    if (!c.open() || !prepareTills(c, o.tills))
        return false;
    const qint64 numberBefore =
        c.scalar(QStringLiteral("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'"))
            .toLongLong();

    QTemporaryDir work;
    const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 8000;
    std::vector<std::unique_ptr<QProcess>> tills;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), server.sysdba);
    for (int k = 1; k <= o.tills; ++k) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--till"), QString::number(k), QStringLiteral("--database"), location,
                  QStringLiteral("--items"), QString::number(o.items), QStringLiteral("--close-every"),
                  QString::number(o.closeEvery), QStringLiteral("--output"),
                  work.filePath(QStringLiteral("till_%1.txt").arg(k)), QStringLiteral("--start-at"),
                  QString::number(startAt)});
        tills.push_back(std::move(p));
    }
    bool finished = true;
    for (auto &p : tills)
        finished = p->waitForFinished(-1) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0 &&
                   finished;

    std::printf("\nforced writes %s, %d tills x %d items, a close every %d items (load average %s)\n",
                qPrintable(mode), o.tills, o.items, o.closeEvery,
                qPrintable(QString::fromLatin1([] {
                               QFile f(QStringLiteral("/proc/loadavg"));
                               return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
                           }())
                               .section(QLatin1Char(' '), 0, 2)));
    std::printf("%-5s %7s %9s %9s %7s %10s %10s %8s %8s %7s\n", "till", "items", "item p50", "item p99",
                "closes", "close p50", "close p99", "refused", "unclosed", "pdfs");
    bool ok = finished;
    int totalRefused = 0;
    std::vector<double> allItems, allCloses;
    for (int k = 1; k <= o.tills; ++k) {
        const TillResult r = readResult(work.filePath(QStringLiteral("till_%1.txt").arg(k)));
        std::printf("%-5d %7zu %9.2f %9.2f %7zu %10.2f %10.2f %8d %8d %7d\n", k, r.items.size(),
                    percentile(r.items, 50), percentile(r.items, 99), r.closes.size(),
                    percentile(r.closes, 50), percentile(r.closes, 99), r.refusedCloses, r.unclosed,
                    r.printed);
        totalRefused += r.refusedCloses;
        allItems.insert(allItems.end(), r.items.begin(), r.items.end());
        allCloses.insert(allCloses.end(), r.closes.begin(), r.closes.end());
        ok = ok && int(r.items.size()) == o.items && r.refusedItems == 0 && r.unclosed == 0 &&
             r.printed == int(r.closes.size());
        QStringList shown = r.messages;
        shown.removeDuplicates();
        for (const QString &m : shown.mid(0, 5))
            std::printf("      till %d showed: %s (%lld times)\n", k, qPrintable(m),
                        qlonglong(r.messages.count(m)));
    }
    std::printf("%-5s %7zu %9.2f %9.2f %7zu %10.2f %10.2f %8d\n", "all", allItems.size(),
                percentile(allItems, 50), percentile(allItems, 99), allCloses.size(),
                percentile(allCloses, 50), percentile(allCloses, 99), totalRefused);

    const qint64 invoices =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM FACTURAS WHERE PREF_PRE = 'FV'")).toLongLong();
    const qint64 numberAfter =
        c.scalar(QStringLiteral("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'"))
            .toLongLong();
    std::printf("invoices: %lld, numbers %lld to %lld\n", invoices, numberBefore, numberAfter - 1);
    ok = ok && invoices == qint64(allCloses.size()) && numberAfter - numberBefore == invoices;
    for (const Check &check : kChecks) {
        bool read = false;
        const qint64 wrong = c.scalar(QString::fromLatin1(check.sql), {}, &read).toLongLong();
        std::printf("  %-60s %s\n", check.name, !read ? "could not be read" : wrong == 0 ? "ok" : "WRONG");
        ok = ok && read && wrong == 0;
    }
    c.close();
    QFile::remove(file);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchEnvironment environment;
    QApplication app(argc, argv);
    const Options o = parse(QCoreApplication::arguments());
    if (o.till > 0)
        return runTill(o);

    const std::optional<Server> server = readServer();
    if (!server)
        return 2;
    const QString source = articlesCompany();
    if (source.isEmpty())
        return 2;
    bool ok = true;
    if (o.forcedWrites != QLatin1String("off"))
        ok = runLoad(o, *server, source, true) && ok;
    if (o.forcedWrites != QLatin1String("on"))
        ok = runLoad(o, *server, source, false) && ok;
    std::printf("\n%s\n", ok ? "all checks passed" : "SOME CHECKS FAILED");
    return ok ? 0 : 1;
}
