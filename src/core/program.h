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
