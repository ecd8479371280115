#pragma once

#include <QPointer>
#include <QStatusBar>
#include <QTimer>

// The main window's status line: red warnings and yellow reminders that go away by themselves, and a
// blue notice while data are fetched. Its state is its colour. What makes a warning or a reminder go
// away is the main window's timer (Timer2): a warning or reminder sets its interval and starts it, and
// the main window returns the line to idle when it fires.
class StatusLine : public QStatusBar
{
    Q_OBJECT
public:
    enum class State { Idle, Notice, IdleAfterNotice, Warning, Reminder, IdleAfterTimer };

    explicit StatusLine(QWidget *parent = nullptr);

    State state() const { return m_state; }
    // The three idle states count alike: nothing is being shown.
    bool idle() const;
    QString text() const { return m_text; }
    QColor colour() const;

    // Shows text in a state; a positive duration (ms) becomes the timer's interval and starts it.
    void display(State state, const QString &text, int durationMs = 0);
    // Changes the text only (the error handler writes the raw message without changing the colour).
    void setText(const QString &text);

    // Back to idle after the timer: empty text, the system's background colour.
    void timeUp();

    // The timer that ends warnings and reminders (none until the main window gives its own).
    void setTimer(QTimer *timer) { m_timer = timer; }
    QTimer *timer() const { return m_timer; }

private:
    void paint();

    State m_state = State::Idle;
    QString m_text;
    QPointer<QTimer> m_timer;
};
