/*
 * Names the application and turns exceptions escaping event delivery into calls to the data
 * module's error handler.
 */
#include "core/program.h"

#include <exception>

#include "core/tfdm.h"

KelvaroApplication::KelvaroApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kelvaro2025"));
    setOrganizationName(QStringLiteral("QVM"));
    setApplicationDisplayName(QStringLiteral("POS - Kelvaro 2025"));
}

bool KelvaroApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        if (fdm)
            fdm->ENoManejada(QString::fromUtf8(e.what()));
    } catch (...) {
        if (fdm)
            fdm->ENoManejada(QStringLiteral("Error desconocido"));
    }
    // After an exception the event counts as not handled; with no data module the exception is
    // swallowed without a report.
    return false;
}
