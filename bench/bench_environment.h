#pragma once

#include <QTemporaryDir>

// What a bench program sets before its QApplication: windows offscreen, and the program's settings of
// this run only, never the machine's. Lives as long as the program.
struct BenchEnvironment
{
    BenchEnvironment()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    }
    QTemporaryDir settings;
};
