#pragma once

#include <QKeyEvent>

namespace kelvaro::core {

// Function keys act only when no Shift, Ctrl or Alt is held.
inline bool withoutModifiers(const QKeyEvent *e)
{
    return !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

} // namespace kelvaro::core
