/*
 * Registers the "Arqueo" command and runs the modal count that the Z close asks for. The command's
 * preparer unlocks the screen. When it is entered with a key, it also points Tfdm::id_caja at the
 * register of this point of sale. Its factory discards a count window that could not open.
 * arqueo_de_cierre places a closing-mode Tfarqueo in a dialog, ends the dialog on the window's
 * terminado signal, and accepts only when the window also reports a saved count.
 */
#include "cash/arqueo_command.h"

#include <QDialog>
#include <QVBoxLayout>

#include "cash/tfarqueo.h"
#include "core/commands.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/ui/modal.h"

namespace kelvaro::cash {

void registrar_comando_arqueo()
{
    core::Comando arqueo;
    arqueo.titulo = QStringLiteral("Arqueo");
    arqueo.modulo = QStringLiteral("CAJA");
    arqueo.opcion = 130;
    arqueo.sin_derecho = core::SinDerecho::ClaveCierre;
    arqueo.preparar = [](bool con_clave) {
        if (fprincipal)
            fprincipal->pantalla_bloqueada = false;
        // A supervisor's key opens the count of this point's register only.
        if (con_clave && fprincipal && fdm)
            fdm->id_caja =
                fdm->Kelvaro
                    ->scalar(QStringLiteral("SELECT CAJA_ID FROM PUNTO_VENTA WHERE PTVT_ID = :punto"),
                             {{QStringLiteral("punto"), fprincipal->punto_venta.toInt()}})
                    .toString();
    };
    arqueo.crear = []() -> QWidget * {
        auto *w = new Tfarqueo;
        // A window that could not open is deleted, and nullptr is returned, so the command shows
        // nothing.
        if (!w->abierta()) {
            delete w;
            return nullptr;
        }
        return w;
    };
    core::Comandos::registrar(arqueo);
}

int arqueo_de_cierre(QWidget *parent)
{
    QDialog dialogo(parent);
    dialogo.setObjectName(QStringLiteral("farqueo_cierre"));
    dialogo.setWindowTitle(QStringLiteral("Arqueo de caja"));
    auto *w = new Tfarqueo(&dialogo, true);
    if (!w->abierta())
        return QDialog::Rejected;
    auto *layout = new QVBoxLayout(&dialogo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(w);
    dialogo.resize(820, 560);
    // The window's terminado ends the dialog: true (saved) gives Accepted, and anything else gives
    // Rejected.
    QObject::connect(w, &Tfarqueo::terminado, &dialogo, [&dialogo](bool grabado) {
        dialogo.done(grabado ? QDialog::Accepted : QDialog::Rejected);
    });
    // Closed by its frame without a save, the count was not made.
    return ui::Modal::exec(&dialogo) == QDialog::Accepted && w->grabado() ? QDialog::Accepted
                                                                          : QDialog::Rejected;
}

} // namespace kelvaro::cash
