/*
 * Shows the status line's text with its state colour through a style sheet, and starts the shared
 * timer whose expiry returns the line to idle.
 */
#include "core/status_line.h"

#include <QApplication>

StatusLine::StatusLine(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    setAutoFillBackground(true);
}

bool StatusLine::idle() const
{
    return m_state == State::Idle || m_state == State::IdleAfterNotice || m_state == State::IdleAfterTimer;
}

QColor StatusLine::colour() const
{
    switch (m_state) {
    case State::Notice:
        return QColor(Qt::blue);
    case State::IdleAfterNotice:
        return QColor(0x87, 0xce, 0xeb); // sky blue
    case State::Warning:
        return QColor(Qt::red);
    case State::Reminder:
        return QColor(Qt::yellow);
    case State::IdleAfterTimer:
        // After the timer the application palette's colour is painted explicitly, so the line
        // keeps a style sheet, unlike plain Idle.
        return QApplication::palette().color(QPalette::Window);
    case State::Idle:
        break;
    }
    return palette().color(QPalette::Window);
}

void StatusLine::display(State state, const QString &text, int durationMs)
{
    m_state = state;
    m_text = text;
    paint();
    // Without a timer, or without a positive duration, the state stays until the next display
    // call.
    if (durationMs > 0 && m_timer) {
        m_timer->setInterval(durationMs);
        m_timer->start();
    }
}

void StatusLine::setText(const QString &text)
{
    m_text = text;
    paint();
}

void StatusLine::timeUp()
{
    display(State::IdleAfterTimer, QString());
}

void StatusLine::paint()
{
    if (m_state == State::Idle) {
        // Idle drops the style sheet so the bar takes back its normal look.
        setStyleSheet(QString());
    } else {
        setStyleSheet(QStringLiteral("QStatusBar { background-color: %1; }").arg(colour().name()));
    }
    showMessage(m_text);
    // repaint draws at once instead of waiting for the event loop, so a notice shows while data
    // are fetched.
    repaint();
}
