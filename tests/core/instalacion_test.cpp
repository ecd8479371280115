#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The embedded engine lets in whoever can open the files, so a new installation keeps its folder, its
// databases and its password file to the operating-system user who made it.
TEST(Instalacion, NewApplicationFolderIsPrivateToItsOwner)
{
    QTemporaryDir dir;
    const QString app = dir.filePath(QStringLiteral("kelvaro"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KELVARO_ADMIN_PASSWORD"));
    env.insert(QStringLiteral("KELVARO_ADMIN_TOOL"), QStringLiteral(KELVARO_ADMIN_TOOL));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"),
            {QStringLiteral(KELVARO_SOURCE_DIR "/db/create.sh"), QStringLiteral("--app"), app,
             QStringLiteral("--company"), QStringLiteral("DEMO"), QStringLiteral("--demo"),
             QStringLiteral("--no-sync")});
    ASSERT_TRUE(p.waitForFinished(180000));
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    const auto ownerFolder = owner | QFile::ExeOwner;
    struct Case
    {
        const char *path;
        QFile::Permissions modes;
    };
    const std::vector<Case> cases = {
        {"", ownerFolder},
        {"/datos", ownerFolder},
        {"/datos/DEMO", ownerFolder},
        {"/datos/general.fdb", owner},
        {"/datos/DEMO/kelvaro.fdb", owner},
        {"/clave_admin.txt", owner},
    };
    // Qt reports the owner's bits twice (as "owner" and as "user" when the test runs as the owner).
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    for (const Case &c : cases) {
        const QFileInfo fi(app + QLatin1String(c.path));
        ASSERT_TRUE(fi.exists()) << c.path;
        const auto modes = fi.permissions();
        EXPECT_EQ(modes & (ownerFolder | others), c.modes) << c.path;
    }
}

// Recording the application folder puts there the stamp a voided invoice prints, so that a fresh install
// never prints a voided invoice as a valid one; a stamp the shop put there itself stays.
TEST(Instalacion, TheApplicationFolderGetsTheVoidStamp)
{
    QTemporaryDir dir;
    const auto directorio = [&dir](const QString &app) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KELVARO_ADMIN_TOOL), {QStringLiteral("directorio"), app});
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(10000);
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    const QString nueva = dir.filePath(QStringLiteral("nueva"));
    ASSERT_TRUE(QDir().mkpath(nueva));
    ASSERT_EQ(directorio(nueva), 0);
    const QString sello = nueva + QStringLiteral("/anulado.bmp");
    const QImage imagen(sello);
    ASSERT_FALSE(imagen.isNull()) << "a picture the invoice print can read";
    EXPECT_GT(imagen.width(), imagen.height()) << "a stamp across the page";
    EXPECT_EQ(QFileInfo(sello).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    const QString propia = dir.filePath(QStringLiteral("propia"));
    ASSERT_TRUE(QDir().mkpath(propia));
    QFile suya(propia + QStringLiteral("/anulado.bmp"));
    ASSERT_TRUE(suya.open(QIODevice::WriteOnly));
    suya.write("BM de la tienda");
    suya.close();
    ASSERT_EQ(directorio(propia), 0);
    ASSERT_TRUE(suya.open(QIODevice::ReadOnly));
    EXPECT_EQ(suya.readAll(), QByteArray("BM de la tienda"));
}

} // namespace
