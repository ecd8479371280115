/*
 * Runs every test inside the program's application object, with settings isolated and the harness
 * listener installed, then ends the database client library.
 */
#include "core/program.h"
#include <gtest/gtest.h>

#include "platform/data/connection.h"
#include "support/harness.h"
#include "support/testdb.h"

int main(int argc, char **argv)
{
    // A platform the caller already chose is kept; otherwise tests run offscreen, with no display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    KelvaroApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    kelvaro::test::isolateSettings();
    kelvaro::test::installHarness();
    const int rc = RUN_ALL_TESTS();
    kelvaro::data::endClientLibrary();
    return rc;
}
