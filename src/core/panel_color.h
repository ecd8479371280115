#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace kelvaro::core {

// Paints a window's button panel with the configured window colour, a number in blue-green-red byte
// order; a value that is not a number leaves the panel as it is.
inline void pinte_panel(QWidget *panel, const QString &color)
{
    bool ok = false;
    const uint n = color.toUInt(&ok);
    if (!ok)
        return;
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF));
    panel->setPalette(pal);
}

} // namespace kelvaro::core
