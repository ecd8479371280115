#include <QFileInfo>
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

} // namespace
