/*
 * Plays commands read from standard input into the running Qt program and writes one answer line
 * per command to standard output. A socket notifier on stdin drives readLine, which buffers bytes,
 * cuts them at newlines and hands each trimmed line to run. run dispatches on the first word and
 * finds widgets by object name across the top-level windows. Keys go out as real QKeyEvents, so
 * event filters see them. installFromEnvironment creates one when the environment variable equals
 * 1.
 */
#include "platform/ui/key_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace kelvaro::ui {

namespace {

// A top-level window with that object name wins, else the first descendant of any top-level window
// with it, in the order Qt lists the windows; nullptr when nothing matches.
QWidget *widget(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name)
            return top;
        if (auto *w = top->findChild<QWidget *>(name))
            return w;
    }
    return nullptr;
}

// Return, Tab and Escape come from the table, and F plus 1 to 12 is an offset from Key_F1, so "F5"
// gives Key_F1 + 4. Any other name, "F0" and "F13" included, gives 0, which run reports as an
// error.
int keyCode(const QString &name)
{
    static const QHash<QString, int> keys{{QStringLiteral("Return"), Qt::Key_Return},
                                          {QStringLiteral("Tab"), Qt::Key_Tab},
                                          {QStringLiteral("Escape"), Qt::Key_Escape}};
    if (keys.contains(name))
        return keys.value(name);
    if (name.startsWith(QLatin1Char('F'))) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 12)
            return Qt::Key_F1 + n - 1;
    }
    return 0;
}

// The release goes to whatever holds the focus after the press, which is not the target when
// handling the press moved the focus.
void press(QWidget *target, int key, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    if (QApplication::focusWidget())
        QApplication::sendEvent(QApplication::focusWidget(), &up);
}

// Falls back to the active window when no widget has the focus; nullptr when neither exists.
QWidget *focused()
{
    QWidget *w = QApplication::focusWidget();
    if (!w && QApplication::activeWindow())
        w = QApplication::activeWindow();
    return w;
}

} // namespace

KeyScript::KeyScript(QObject *parent)
    : QObject(parent)
    , m_notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &KeyScript::readLine);
}

void KeyScript::installFromEnvironment(QObject *parent)
{
    if (qEnvironmentVariableIntValue("KELVARO_GUION_TECLAS") == 1)
        new KeyScript(parent);
}

void KeyScript::readLine()
{
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // End of input or a read error turns the notifier off, so the script stops being read while
    // the program keeps running.
    if (n <= 0) {
        m_notifier->setEnabled(false);
        return;
    }
    m_pending.append(buffer, n);
    // A command may open a modal window whose loop reads the next line: each line is taken before it
    // runs.
    while (true) {
        const qsizetype end = m_pending.indexOf('\n');
        if (end < 0)
            break;
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        const QString answer = run(line);
        std::fprintf(stdout, "%s\n", answer.toUtf8().constData());
        std::fflush(stdout);
    }
}

QString KeyScript::run(const QString &line)
{
    // The first space splits command from argument, and the argument keeps any further spaces, so
    // "escriba a b" types three characters.
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    const QString argument = line.section(QLatin1Char(' '), 1);
    if (command == QLatin1String("escriba")) {
        QWidget *w = focused();
        if (!w)
            return QStringLiteral("error: nada tiene el foco");
        // Each character is its own press, with key code 0 and that character as text, sent to
        // whatever has the focus at that moment.
        for (const QChar c : argument)
            press(focused(), 0, QString(c));
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("tecla")) {
        const int key = keyCode(argument);
        QWidget *w = focused();
        if (!key || !w)
            return QStringLiteral("error: tecla ") + argument;
        press(w, key, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("pulse")) {
        auto *b = qobject_cast<QAbstractButton *>(widget(argument));
        if (!b)
            return QStringLiteral("error: no hay botón ") + argument;
        b->click();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("foco")) {
        QWidget *w = widget(argument);
        if (!w)
            return QStringLiteral("error: no hay ") + argument;
        // Events run after activating the window and again after setting the focus, so the answer
        // reflects the focus Qt actually gave.
        w->window()->activateWindow();
        QApplication::processEvents();
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        return QApplication::focusWidget() == w ? QStringLiteral("ok")
                                                : QStringLiteral("error: sin foco ") + argument;
    }
    if (command == QLatin1String("lea")) {
        QWidget *w = widget(argument);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return argument + QLatin1Char('=') + e->text();
        if (auto *l = qobject_cast<QLabel *>(w))
            return argument + QLatin1Char('=') + l->text();
        return QStringLiteral("error: no hay ") + argument;
    }
    if (command == QLatin1String("espere")) {
        QElapsedTimer t;
        t.start();
        // Polls for up to 20000 ms. Each round runs events for up to 50 ms and sleeps 10 ms, until
        // the named widget exists and is visible.
        while (t.elapsed() < 20000) {
            QWidget *w = widget(argument);
            if (w && w->isVisible())
                return QStringLiteral("ok");
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        // On timeout the error adds the text of any modal message box in front and each visible
        // top-level window as class:objectName.
        QString frente;
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            frente = QStringLiteral(" (mensaje: ") + box->text() + QLatin1Char(')');
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                frente += QLatin1Char(' ') + QString::fromLatin1(top->metaObject()->className()) +
                          QLatin1Char(':') + top->objectName();
        return QStringLiteral("error: no apareció ") + argument + frente;
    }
    return QStringLiteral("error: orden desconocida ") + command;
}

} // namespace kelvaro::ui
