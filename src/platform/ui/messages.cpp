/*
 * Routes every message box, question and input prompt through one process-wide State. Normally
 * each call builds and runs a real Qt box parented to the stored widget. When scripted, nothing is
 * shown: each call is recorded in shown and passed to the observer, and a question or prompt takes
 * the front of its answer queue, noting an unanswered entry when that queue is empty. A test calls
 * startScripted, queues answers, runs the code, takes the messages it expected, and checks that
 * leftovers is empty.
 */
#include "platform/ui/messages.h"

#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace kelvaro::ui {

namespace {
// Shared by every Messages call for the life of the process; startScripted resets all of it except
// parent.
struct State
{
    bool scripted = false;
    std::deque<QMessageBox::StandardButton> buttons;
    std::deque<std::optional<QString>> inputs;
    std::vector<Messages::Shown> shown;
    QStringList unanswered; // questions and prompts shown with no answer queued
    std::function<void(const Messages::Shown &)> observer;
    // A QPointer, so a destroyed parent reads as null and later boxes open without one.
    QPointer<QWidget> parent;
};

State &state()
{
    static State s;
    return s;
}

QString appTitle(const QString &title)
{
    // An empty title becomes the application's display name.
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

void record(Messages::Kind kind, const QString &title, const QString &text)
{
    auto &s = state();
    Messages::Shown m{kind, title, text};
    s.shown.push_back(m);
    if (s.observer)
        s.observer(m);
}

void plainBox(Messages::Kind kind, QMessageBox::Icon icon, const QString &text, const QString &title)
{
    // A plain box has only OK: it takes no scripted answer.
    if (state().scripted) {
        record(kind, title, text);
        return;
    }
    QMessageBox box(icon, appTitle(title), text, QMessageBox::Ok, state().parent);
    box.exec();
}
} // namespace

void Messages::info(const QString &text, const QString &title)
{
    plainBox(Kind::Information, QMessageBox::Information, text, title);
}

void Messages::warning(const QString &text, const QString &title)
{
    plainBox(Kind::Warning, QMessageBox::Warning, text, title);
}

void Messages::error(const QString &text, const QString &title)
{
    plainBox(Kind::Error, QMessageBox::Critical, text, title);
}

namespace {
// Notices Escape on the self-closing box.
class EscapeWatch : public QObject
{
public:
    bool pressed = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only notes the press and lets the event through.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
            pressed = true;
        return QObject::eventFilter(o, e);
    }
};
} // namespace

void Messages::transient(const QString &text, const QString &title)
{
    if (state().scripted) {
        // Scripted, it is recorded with the same kind as error().
        record(Kind::Error, title, text);
        return;
    }
    QApplication::beep();
    QMessageBox box(QMessageBox::Critical, appTitle(title), text, QMessageBox::NoButton, state().parent);
    EscapeWatch watch;
    box.installEventFilter(&watch);
    box.show();
    // Ten slices of 500 ms, about five seconds in all, each in a local event loop so the program
    // keeps painting; Escape ends the wait at the end of the current slice.
    for (int i = 0; i < 10 && !watch.pressed; ++i) {
        QEventLoop wait;
        QTimer::singleShot(500, &wait, &QEventLoop::quit);
        wait.exec();
    }
    box.hide();
}

bool Messages::confirm(const QString &text, const QString &title)
{
    return ask(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, title) == QMessageBox::Yes;
}

QMessageBox::StandardButton Messages::ask(const QString &text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton, const QString &title)
{
    auto &s = state();
    if (s.scripted) {
        record(Kind::Question, title, text);
        if (s.buttons.empty()) {
            s.unanswered << QStringLiteral("pregunta sin respuesta: ") + text;
            // With nothing queued, a question offering Yes gets Yes and any other gets its default
            // button.
            return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : defaultButton;
        }
        auto b = s.buttons.front();
        s.buttons.pop_front();
        return b;
    }
    QMessageBox box(QMessageBox::Question, appTitle(title), text, buttons, s.parent);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

std::optional<QString> Messages::input(const QString &title, const QString &label, const QString &initial,
                                       bool password)
{
    auto &s = state();
    if (s.scripted) {
        record(Kind::Input, title, label);
        // The initial text is the fallback, and a queued nullopt answers as a cancel.
        std::optional<QString> v = initial;
        if (!s.inputs.empty()) {
            v = std::move(s.inputs.front());
            s.inputs.pop_front();
        } else {
            s.unanswered << QStringLiteral("entrada sin respuesta: ") + label;
        }
        return v;
    }
    bool ok = false;
    QString v = QInputDialog::getText(s.parent, appTitle(title), label,
                                      password ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    // Cancel gives nullopt, so an accepted empty text stays distinct from a cancel.
    if (!ok)
        return std::nullopt;
    return v;
}

void Messages::startScripted()
{
    auto &s = state();
    s.scripted = true;
    s.buttons.clear();
    s.inputs.clear();
    s.shown.clear();
    s.unanswered.clear();
    s.observer = nullptr;
}

void Messages::stopScripted()
{
    // Clears the queues, records and observer through startScripted, then switches scripted mode
    // off.
    startScripted();
    state().scripted = false;
}

bool Messages::scripted()
{
    return state().scripted;
}

void Messages::answerButton(QMessageBox::StandardButton b)
{
    state().buttons.push_back(b);
}

void Messages::answerInput(std::optional<QString> text)
{
    state().inputs.push_back(std::move(text));
}

const std::vector<Messages::Shown> &Messages::shown()
{
    return state().shown;
}

QStringList Messages::shownTexts()
{
    QStringList l;
    for (const auto &m : state().shown)
        l << m.text;
    return l;
}

// Removes only the first match, so a text shown twice needs two takes.
bool Messages::take(const QString &text)
{
    auto &shown = state().shown;
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it->text == text) {
            shown.erase(it);
            return true;
        }
    }
    return false;
}

QStringList Messages::takeShownTexts()
{
    const QStringList texts = shownTexts();
    state().shown.clear();
    return texts;
}

void Messages::clearShown()
{
    state().shown.clear();
}

// Lists unanswered prompts first, then untaken messages, then unused button answers by their
// numeric value, then unused inputs, with a queued nullopt shown as a cancel.
QStringList Messages::leftovers()
{
    const auto &s = state();
    QStringList out = s.unanswered;
    for (const auto &m : s.shown)
        out << QStringLiteral("mensaje no esperado: ") + m.text;
    for (auto b : s.buttons)
        out << QStringLiteral("respuesta sin usar: botón %1").arg(int(b));
    for (const auto &i : s.inputs)
        out << QStringLiteral("respuesta sin usar: entrada ") + i.value_or(QStringLiteral("(cancelar)"));
    return out;
}

void Messages::setObserver(std::function<void(const Shown &)> f)
{
    state().observer = std::move(f);
}

void Messages::setParentWidget(QWidget *w)
{
    state().parent = w;
}

} // namespace kelvaro::ui
