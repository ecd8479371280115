/*
 * Centres a framed document window once and reports each later activation of its frame.
 */
#include "core/document_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace kelvaro::core {

void ubique_centrada(QWidget *ventana, int margenAncho, int margenAlto, std::function<void()> alActivar)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(ventana->parentWidget());
    // The kelvaro_ubicada property marks a placed frame, so later showings keep it where the user
    // moved it; a window without a frame in an area is left alone.
    if (!sub || !sub->mdiArea() || sub->property("kelvaro_ubicada").toBool())
        return;
    sub->setProperty("kelvaro_ubicada", true);
    sub->adjustSize();
    sub->move(ventana_centrada(sub->mdiArea()->size(), ventana->size(), margenAncho, margenAlto));
    if (alActivar)
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, ventana,
                         [alActivar](Qt::WindowStates antes, Qt::WindowStates ahora) {
                             // Only a change from inactive to active runs the callback.
                             if (!(antes & Qt::WindowActive) && (ahora & Qt::WindowActive))
                                 alActivar();
                         });
}

} // namespace kelvaro::core
