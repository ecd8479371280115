#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

class QWidget;

namespace kelvaro::ui {

// Every message box, confirmation and input prompt of the program goes through here, so that a test
// can answer them in advance and read what was shown; no real modal box ever blocks a test.
class Messages
{
public:
    enum class Kind { Information, Warning, Error, Question, Input };

    struct Shown
    {
        Kind kind;
        QString title;
        QString text;
    };

    // A message with an OK button.
    static void info(const QString &text, const QString &title = QString());
    static void warning(const QString &text, const QString &title = QString());
    static void error(const QString &text, const QString &title = QString());
    // Yes/No question; true for Yes.
    static bool confirm(const QString &text, const QString &title = QString());
    // Several buttons; returns the one pressed.
    static QMessageBox::StandardButton ask(const QString &text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton,
                                           const QString &title = QString());
    // A box with the error icon and no buttons that closes by itself after about five seconds, or
    // earlier when the user presses Escape; it does not stop the caller's window from painting.
    static void transient(const QString &text, const QString &title = QString());
    // A line of input; nullopt when cancelled.
    static std::optional<QString> input(const QString &title, const QString &label,
                                        const QString &initial = QString(), bool password = false);

    // --- test side -------------------------------------------------------------------------
    // From here on nothing is shown on screen: answers come from the queues below and everything
    // shown is recorded. A question or prompt with no answer queued is answered with its default
    // (Yes, the initial text) and counted as unexpected.
    static void startScripted();
    static void stopScripted();
    static bool scripted();
    static void answerButton(QMessageBox::StandardButton b);
    static void answerInput(std::optional<QString> text);
    // What was shown and not yet taken by the test.
    static const std::vector<Shown> &shown();
    static QStringList shownTexts();
    // Takes the first message shown with this text; false when none was shown.
    static bool take(const QString &text);
    // Takes every message shown so far and returns their texts in order.
    static QStringList takeShownTexts();
    static void clearShown();
    // Lets a test watch (and react to) each message as it is shown.
    static void setObserver(std::function<void(const Shown &)> f);
    // What a test left behind: messages shown and never taken, answers never used, questions and
    // prompts nobody answered. Empty when everything shown was expected.
    static QStringList leftovers();

    // The parent for real boxes; the main window sets itself.
    static void setParentWidget(QWidget *w);
};

// RAII for tests: scripted for the scope, unless something around it (the test harness) already
// scripts the messages, which then keeps its records for its own checks.
class ScriptedMessages
{
public:
    ScriptedMessages()
        : m_started(!Messages::scripted())
    {
        if (m_started)
            Messages::startScripted();
    }
    ~ScriptedMessages()
    {
        if (m_started)
            Messages::stopScripted();
    }
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;

private:
    bool m_started;
};

} // namespace kelvaro::ui
