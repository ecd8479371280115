/*
 * Adds five accounting windows to the main window's table of commands, each under its caption with
 * a creation function made from the cree template. That function builds the window and hands it to
 * the table only when the window stayed open. A window that refused while it was constructed is
 * deleted at once, and the command's function yields nullptr.
 */
#include "accounting/accounting_commands.h"

#include "accounting/tfcentros.h"
#include "accounting/tfconceptos.h"
#include "accounting/tfcuentas.h"
#include "accounting/tfcuentasniif.h"
#include "accounting/tfnormas.h"
#include "core/commands.h"

namespace kelvaro::accounting {

namespace {

// A window that refused to open while it was created (a missing right) is dropped.
template<class Ventana>
QWidget *cree()
{
    auto *w = new Ventana;
    if (!w->abierta()) {
        delete w;
        return nullptr;
    }
    return w;
}

void registre(const QString &titulo, QWidget *(*crear)())
{
    core::Comando c;
    c.titulo = titulo;
    c.crear = crear;
    core::Comandos::registrar(c);
}

} // namespace

void registrar_comandos()
{
    registre(QStringLiteral("Mantenimiento de cuentas"), &cree<Tfcuentas>);
    registre(QStringLiteral("Mantenimiento de cuentas NIIF"), &cree<Tfcuentasniif>);
    registre(QStringLiteral("Registro de centros de costo"), &cree<Tfcentros>);
    registre(QStringLiteral("Conceptos"), &cree<Tfconceptos>);
    registre(QStringLiteral("Normas NIIF"), &cree<Tfnormas>);
}

} // namespace kelvaro::accounting
