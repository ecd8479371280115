#pragma once

#include <QApplication>

// The application object: sends every exception that escapes an event handler to the error handler
// instead of ending the program.
class KelvaroApplication : public QApplication
{
    Q_OBJECT
public:
    KelvaroApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

namespace kelvaro {
// Creates the data modules and the main window in their fixed order; no database is touched.
void createModules(QObject *owner);
// Destroys them in reverse order.
void destroyModules();
// Program entry: creates everything, shows the main window, runs the event loop.
int pos(int argc, char **argv);
} // namespace kelvaro
