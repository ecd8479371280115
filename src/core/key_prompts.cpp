#include "core/key_prompts.h"

#include <QDialog>
#include <QPointer>

#include "core/registry.h"
#include "platform/ui/modal.h"

namespace kelvaro::core {

namespace {
Registro<Clave, CrearPrompt> prompts;
} // namespace

void registrar_clave(Clave clave, CrearPrompt crear)
{
    prompts.registrar(clave, std::move(crear));
}

bool pedir_clave(Clave clave, QWidget *parent)
{
    const CrearPrompt *crear = prompts.buscar(clave);
    if (!crear || !*crear)
        return false;
    // The parent may go while the prompt is up (the user closes the window behind it).
    QPointer<QDialog> d = (*crear)(parent);
    if (!d)
        return false;
    const int r = ui::Modal::exec(d);
    delete d.data();
    return r == QDialog::Accepted;
}

} // namespace kelvaro::core
