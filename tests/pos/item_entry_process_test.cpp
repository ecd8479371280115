#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

#include "pos/pos_amounts.h"
#include "support/testdb.h"

using kelvaro::Money;

namespace {

// The till program itself, run on a copy of the demo databases under the offscreen platform, its keyboard
// played from standard input (one command a line, each answered on a line).
class Programa
{
public:
    Programa(const QString &carpeta, const QString &configuracion)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configuracion);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KELVARO_GUION_TECLAS"), QStringLiteral("1"));
        m_p.setProcessEnvironment(env);
        m_p.setWorkingDirectory(carpeta);
        m_p.setProcessChannelMode(QProcess::SeparateChannels);
        m_p.start(QFileInfo(QStringLiteral(KELVARO_ADMIN_TOOL)).dir().filePath(QStringLiteral("pos")),
                  {QStringLiteral("1")});
        if (!m_p.waitForStarted(30000))
            ADD_FAILURE() << "the till did not start: " << m_p.errorString().toStdString();
    }
    ~Programa()
    {
        if (m_p.state() != QProcess::NotRunning)
            mate();
    }

    QString orden(const QString &linea)
    {
        m_p.write(linea.toUtf8() + '\n');
        while (!m_p.canReadLine()) {
            if (!m_p.waitForReadyRead(30000))
                return QStringLiteral("sin respuesta a ") + linea;
        }
        return QString::fromUtf8(m_p.readLine()).trimmed();
    }
    // Every command must be answered "ok".
    void ordenes(const QStringList &lineas)
    {
        for (const QString &l : lineas)
            ASSERT_EQ(orden(l), QStringLiteral("ok")) << l.toStdString();
    }
    QString lea(const QString &nombre)
    {
        return orden(QStringLiteral("lea ") + nombre).section(QLatin1Char('='), 1);
    }
    // The cashier logs in and opens the sale window.
    void entre()
    {
        ordenes({QStringLiteral("espere TUsuario"), QStringLiteral("foco TUsuario"),
                 QStringLiteral("escriba ADMIN"), QStringLiteral("tecla Tab"), QStringLiteral("foco TClave"),
                 QStringLiteral("escriba demo-clave"), QStringLiteral("tecla Tab"),
                 QStringLiteral("tecla F2"), QStringLiteral("pulse AdvGlowButton1"),
                 QStringLiteral("espere Codigo")});
    }
    // The demo point is a scanner till: a code and Enter ring up one unit.
    void registre(const QString &codigo)
    {
        ordenes({QStringLiteral("foco Codigo"), QStringLiteral("escriba ") + codigo,
                 QStringLiteral("tecla Return")});
    }
    // SIGKILL: nothing of the program runs after it.
    void mate()
    {
        m_p.kill();
        if (!m_p.waitForFinished(30000))
            ADD_FAILURE() << "the till outlived SIGKILL";
    }
    // A signal as the system sends it; true when the program then ended by itself within the time given,
    // with its exit code in *codigo.
    bool termine(int senal, int *codigo)
    {
        // A till already gone (a crash after the last order) is not one the signal ended.
        if (m_p.state() != QProcess::Running || m_p.waitForFinished(0)) {
            ADD_FAILURE() << "the till had ended before the signal, exit code " << m_p.exitCode() << ", "
                          << (m_p.exitStatus() == QProcess::NormalExit ? "normal" : "crash");
            return false;
        }
        ::kill(pid_t(m_p.processId()), senal);
        // Usually a second or two; on a loaded machine the engine's shutdown has taken over 20 s.
        QElapsedTimer reloj;
        reloj.start();
        const bool termino = m_p.waitForFinished(60000);
        std::fprintf(stderr, "the till ended %lld ms after the signal\n", reloj.elapsed());
        if (!termino)
            return false;
        *codigo = m_p.exitStatus() == QProcess::NormalExit ? m_p.exitCode() : -1;
        return true;
    }

private:
    QProcess m_p;
};

// The application folder of a copy of the demo databases, recorded in a settings folder of its own.
void instale(const kelvaro::test::TestDatabases &db, const QTemporaryDir &configuracion)
{
    QProcess admin;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configuracion.path());
    admin.setProcessEnvironment(env);
    admin.start(QStringLiteral(KELVARO_ADMIN_TOOL), {QStringLiteral("directorio"), db.folder()});
    ASSERT_TRUE(admin.waitForFinished(30000));
    ASSERT_EQ(admin.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(admin.exitCode(), 0);
    QFile servidores(db.folder() + QStringLiteral("/SERVIDORES.cfg"));
    ASSERT_TRUE(servidores.open(QIODevice::WriteOnly));
    servidores.write(db.folder().toUtf8() + "\r\n");
}

// Killed right after each of five items, the program reopens the ticket at the next login with every item
// and its totals, as stored.
TEST(ItemEntryProcess, TicketSurvivesAKillAfterEveryItem)
{
    kelvaro::test::TestDatabases db(QStringLiteral("demo"));
    QTemporaryDir configuracion;
    instale(db, configuracion);
    if (HasFatalFailure())
        return;

    const QStringList codigos{QStringLiteral("10002"), QStringLiteral("10003"), QStringLiteral("10004"),
                              QStringLiteral("10005"), QStringLiteral("10006")};
    QString total_visto;
    for (int i = 0; i <= codigos.size(); ++i) {
        SCOPED_TRACE(i);
        Programa caja(db.folder(), configuracion.path());
        caja.entre();
        if (HasFatalFailure())
            return;
        // Everything rung up before the kill is back, with the total the window showed then.
        EXPECT_EQ(caja.lea(QStringLiteral("ContIte")), QString::number(i));
        if (i > 0) {
            EXPECT_EQ(caja.lea(QStringLiteral("Total")), total_visto);
        }
        if (i == codigos.size())
            break;
        caja.registre(codigos[i]);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(caja.lea(QStringLiteral("ContIte")), QString::number(i + 1));
        total_visto = caja.lea(QStringLiteral("Total"));
        caja.mate();
    }

    // The database holds the ticket open with its five lines and a total that is their sum.
    auto company = db.openCompany(QStringLiteral("comprobacion"));
    const auto lineas = kelvaro::test::rows(
        *company,
        QStringLiteral("SELECT D.ARTI_COD, D.FADE_TOTAL, F.FACT_TOTAL, F.FACT_TRANSMIT FROM "
                       "FACTURAS_POS_DETALLE D JOIN FACTURAS_POS F ON F.FACT_ID = D.FACT_ID ORDER BY "
                       "D.FADE_ITEM"));
    ASSERT_EQ(lineas.size(), codigos.size());
    Money suma;
    for (int i = 0; i < lineas.size(); ++i) {
        EXPECT_EQ(lineas[i][0].toString().trimmed(), codigos[i]);
        suma += Money::fromVariant(lineas[i][1]);
    }
    // Totals go to whole pesos in the demo company.
    const Money total = Money::fromVariant(lineas[0][2]);
    EXPECT_EQ(total, kelvaro::till::roundTotal(suma, 0));
    EXPECT_EQ(lineas[0][3].toString().trimmed(), QStringLiteral("S")) << "still open";
    QString mostrado = total_visto;
    mostrado.remove(QLatin1Char(','));
    EXPECT_EQ(Money::parse(mostrado), total) << "the window shows the stored total";
}

// A shutdown or a closed session (SIGTERM) and Ctrl+C (SIGINT) end the till as leaving it does: at once,
// with exit code 0, its embedded databases free for the next start, which finds the open ticket whole.
TEST(ItemEntryProcess, TerminationSignalsEndTheTillCleanly)
{
    kelvaro::test::TestDatabases db(QStringLiteral("demo"));
    QTemporaryDir configuracion;
    instale(db, configuracion);
    if (HasFatalFailure())
        return;
    const std::vector<std::pair<int, const char *>> senales = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
    int items = 0;
    QString total;
    for (const auto &[senal, nombre] : senales) {
        SCOPED_TRACE(nombre);
        Programa caja(db.folder(), configuracion.path());
        caja.entre();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(caja.lea(QStringLiteral("ContIte")), QString::number(items));
        caja.registre(QStringLiteral("10002"));
        if (HasFatalFailure())
            return;
        ++items;
        total = caja.lea(QStringLiteral("Total"));
        int codigo = -1;
        ASSERT_TRUE(caja.termine(senal, &codigo)) << "the till kept running after " << nombre;
        EXPECT_EQ(codigo, 0);
    }
    // The next start logs in at once and finds both items.
    Programa caja(db.folder(), configuracion.path());
    caja.entre();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(caja.lea(QStringLiteral("ContIte")), QString::number(items));
    EXPECT_EQ(caja.lea(QStringLiteral("Total")), total);
}

} // namespace
