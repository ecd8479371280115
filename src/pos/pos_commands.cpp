#include "pos/pos_commands.h"

#include "core/commands.h"
#include "core/key_prompts.h"
#include "core/tfprincipal.h"
#include "pos/tfclave.h"
#include "pos/tfclavepos.h"
#include "pos/tffactpos05.h"

namespace kelvaro::till {

void registrar_comandos()
{
    core::Comando factura;
    factura.titulo = QStringLiteral("Factura");
    factura.crear = []() -> QWidget * {
        auto *w = new Tffactpos05;
        if (!w->abierta()) {
            delete w;
            return nullptr;
        }
        // Every sale window's name starts as the first one's, which is how the main window counts them.
        const int abiertas = fprincipal ? fprincipal->ventanas_factura() : 0;
        if (abiertas > 0)
            w->setObjectName(QStringLiteral("ffactpos05_%1").arg(abiertas));
        return w;
    };
    core::Comandos::registrar(factura);
}

void registrar_claves()
{
    core::registrar_clave(core::Clave::Supervisor, [](QWidget *parent) { return new Tfclavepos(parent); });
    // With neither key flag set it asks for the user's own password.
    core::registrar_clave(core::Clave::Usuario, [](QWidget *parent) { return new Tfclave(parent); });
}

} // namespace kelvaro::till
