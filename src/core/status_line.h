#pragma once

#include <QStatusBar>
#include <QTimer>

// The main window's status line: red warnings and yellow reminders that go away by themselves, and a
// blue notice while data are fetched. Its state is its colour.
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

    // Shows text in a state; a positive duration (ms) lets the timer return the line to idle.
    void display(State state, const QString &text, int durationMs = 0);
    // Changes the text only (the error handler writes the raw message without changing the colour).
    void setText(const QString &text);

    // What the timer does when a warning or reminder has run its time.
    void timeUp();

    QTimer *timer() const { return m_timer; }

private:
    void paint();

    State m_state = State::Idle;
    QString m_text;
    QTimer *m_timer;
};
