#pragma once

#include <QMdiSubWindow>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <cmath>
#include <functional>

namespace kelvaro::core {

// Where a document window of the frame opens when `abiertas` document windows are open already: each one
// a little lower, further right and smaller than the one before, in cascade.
inline QRect ventana_en_cascada(const QSize &area, int abiertas)
{
    return {6 * abiertas, 8 * abiertas, area.width() - 6 * abiertas - 150,
            area.height() - 8 * abiertas - 140};
}

// Where a small window of a given size sits centred on the frame's client area, `margenAncho` and
// `margenAlto` taken off the area first (rounded up, as the windows always placed themselves).
inline QPoint ventana_centrada(const QSize &area, const QSize &ventana, int margenAncho, int margenAlto)
{
    return {int(std::ceil((area.width() - ventana.width() - margenAncho) / 2.0)),
            int(std::ceil((area.height() - ventana.height() - margenAlto) / 2.0))};
}

// Closes a document window with its frame inside the main window (or alone, when it runs outside it).
inline void cierre_documento(QWidget *ventana)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(ventana->parentWidget()))
        sub->close();
    else
        ventana->close();
}

// Places a document window's frame in cascade after the `abiertas` document windows open before it.
inline void ubique_documento(QWidget *ventana, const QSize &area, int abiertas)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(ventana->parentWidget()))
        sub->setGeometry(ventana_en_cascada(area, abiertas));
}

} // namespace kelvaro::core

namespace kelvaro::core {

// A small document window of the frame: the first time it shows, its frame is centred on the frame's
// client area with the margins given; `alActivar` runs each time its frame becomes the active one again
// (the window inside a frame gets no activation of its own).
void ubique_centrada(QWidget *ventana, int margenAncho, int margenAlto, std::function<void()> alActivar = {});

} // namespace kelvaro::core
