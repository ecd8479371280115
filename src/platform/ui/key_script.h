#pragma once

#include <QObject>

class QSocketNotifier;

namespace kelvaro::ui {

// A keyboard played from standard input, for tests that run the program as a process (set
// KELVARO_GUION_TECLAS=1). Keys go to the widget that holds the focus as the window system would
// deliver them, through every event filter, so the program runs its own key paths. One command a line,
// each answered on standard output with "ok" (or "error: ...") once it has been handled:
//   escriba TEXT      types TEXT into the focused widget
//   tecla NAME        presses one key (Return, Tab, Escape, F1 .. F12)
//   pulse NAME        clicks the button with that object name
//   foco NAME         puts the focus on the widget of that name, as a click into it does
//   lea NAME          answers "NAME=text" with the text of the line edit or label of that name
//   espere NAME       waits (up to 20 s) until a visible widget of that name has the focus or exists
class KeyScript : public QObject
{
    Q_OBJECT
public:
    explicit KeyScript(QObject *parent = nullptr);
    // Installs one when the environment asks for it.
    static void installFromEnvironment(QObject *parent);

private:
    void readLine();
    QString run(const QString &line);
    QSocketNotifier *m_notifier;
    QByteArray m_pending;
};

} // namespace kelvaro::ui
