#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Subsystems build on core and platform, never the reverse: what core needs of a subsystem comes to it by
// registration. A file of src/core or src/platform that includes another folder of src/ (a subsystem, or
// the program's assembly in app/) breaks that.

namespace {

// Each include of a file below src/core or src/platform that names another folder of src, as
// "core/file.cpp:12: #include ...".
QStringList includesOfOtherFolders(const QString &src)
{
    static const QRegularExpression include(
        QStringLiteral(R"re(^\s*#\s*include\s*[<"](?:\.\./)*([^/">]+)/)re"));
    const QStringList propias{QStringLiteral("core"), QStringLiteral("platform")};
    QStringList otras = QDir(src).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &p : propias)
        otras.removeAll(p);
    QStringList halladas;
    for (const QString &carpeta : propias) {
        QDirIterator it(src + QLatin1Char('/') + carpeta, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            QFile f(ruta);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lineas.size(); ++i) {
                const auto m = include.match(lineas[i]);
                if (m.hasMatch() && otras.contains(m.captured(1)))
                    halladas << QStringLiteral("%1:%2: %3")
                                    .arg(QDir(src).relativeFilePath(ruta))
                                    .arg(i + 1)
                                    .arg(lineas[i].trimmed());
            }
        }
    }
    halladas.sort();
    return halladas;
}

TEST(Layering, CoreAndPlatformIncludeNoSubsystem)
{
    const QStringList halladas = includesOfOtherFolders(QStringLiteral(KELVARO_SOURCE_DIR "/src"));
    EXPECT_TRUE(halladas.isEmpty()) << halladas.join(QLatin1Char('\n')).toStdString();
}

// The check itself, on a small tree: every spelling of an include into another folder is found, a folder
// added later included; core's and platform's own includes, system headers and commented-out lines are not.
TEST(Layering, FindsEveryIncludeIntoAnotherFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = dir.path() + QStringLiteral("/src");
    auto escriba = [&](const QString &ruta, const QByteArray &texto) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(src + QLatin1Char('/') + ruta).path()));
        QFile f(src + QLatin1Char('/') + ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    escriba(QStringLiteral("core/a.cpp"), "#include \"core/a.h\"\n"
                                          "#include <QString>\n"
                                          "#include \"platform/data/dataset.h\"\n"
                                          "#include \"pos/tfclave.h\"\n"
                                          "#include <articles/tfdmart.h>\n"
                                          "// #include \"pos/tfclavepos.h\"\n"
                                          "#include \"../parties/tfdmter.h\"\n"
                                          "  #  include \"cash/arqueo.h\"\n");
    escriba(QStringLiteral("platform/ui/b.h"), "#include \"platform/ui/c.h\"\n"
                                               "#include \"core/tfdm.h\"\n"
                                               "#include \"app/assembly.h\"\n");
    // A subsystem may include core and other subsystems.
    escriba(QStringLiteral("pos/tfclave.h"), "#include \"core/tfdm.h\"\n#include \"articles/tfdmart.h\"\n");
    escriba(QStringLiteral("articles/tfdmart.h"), "");
    escriba(QStringLiteral("parties/tfdmter.h"), "");
    escriba(QStringLiteral("cash/arqueo.h"), "");
    escriba(QStringLiteral("app/assembly.h"), "");

    EXPECT_EQ(includesOfOtherFolders(src),
              QStringList({QStringLiteral("core/a.cpp:4: #include \"pos/tfclave.h\""),
                           QStringLiteral("core/a.cpp:5: #include <articles/tfdmart.h>"),
                           QStringLiteral("core/a.cpp:7: #include \"../parties/tfdmter.h\""),
                           QStringLiteral("core/a.cpp:8: #  include \"cash/arqueo.h\""),
                           QStringLiteral("platform/ui/b.h:3: #include \"app/assembly.h\"")}));
}

} // namespace
