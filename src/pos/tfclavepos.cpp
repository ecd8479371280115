/*
 * Supervisor-key prompt whose purpose is worked out from the main window's flags every time it is
 * needed. At construction the purpose sets the title and makes sure the key's row exists. When the
 * button is pressed it picks which key to check. The price purpose creates no row. Credit shares
 * the returns title and row but checks ClaveCredito.
 */
#include "pos/tfclavepos.h"

#include <QLineEdit>

#include "core/tfprincipal.h"

using namespace kelvaro::till;

namespace {
enum class Proposito { Cierre, Precio, Credito, Devoluciones };

Proposito proposito()
{
    // With no main window the prompt falls back to the returns key.
    if (!fprincipal)
        return Proposito::Devoluciones;
    if (fprincipal->clave_cierre)
        return Proposito::Cierre;
    if (fprincipal->clave_precio)
        return Proposito::Precio;
    if (fprincipal->clave_credito)
        return Proposito::Credito;
    return Proposito::Devoluciones;
}

} // namespace

Tfclavepos::Tfclavepos(QWidget *parent)
    : KeyPrompt(parent)
{
    setObjectName(QStringLiteral("fclavepos"));
    FormCreate();
}

void Tfclavepos::FormCreate()
{
    // proposito() is read again in BitBtn1Click, so the key that is checked follows the flags as
    // they stand at the press.
    switch (proposito()) {
    case Proposito::Cierre:
        setWindowTitle(QStringLiteral("Clave cierre"));
        ensureRow(ClaveCierre);
        break;
    case Proposito::Precio:
        setWindowTitle(QStringLiteral("Clave descuento"));
        break;
    case Proposito::Credito:
    case Proposito::Devoluciones:
        setWindowTitle(QStringLiteral("Clave devolución"));
        ensureRow(ClaveDevoluciones);
        break;
    }
    // The key field starts empty for every new prompt.
    TClave->clear();
}

void Tfclavepos::BitBtn1Click()
{
    const QString tecleada = TClave->text();
    switch (proposito()) {
    case Proposito::Cierre:
        decide(
            keyAccepted(ClaveCierre, tecleada),
            QStringLiteral("La clave de cierre proporcionada es incorrecta. Consulte son su administrador."));
        break;
    case Proposito::Precio:
        decide(keyAccepted(ClavePrecio, tecleada),
               QStringLiteral(
                   "La clave de descuentos proporcionada es incorrecta. Consulte son su administrador."));
        break;
    case Proposito::Credito:
        decide(keyAccepted(ClaveCredito, tecleada),
               QStringLiteral("La clave de cartera es incorrecta. Consulte son su administrador."));
        break;
    case Proposito::Devoluciones:
        decide(keyAccepted(ClaveDevoluciones, tecleada),
               QStringLiteral("La clave de devoluciones es incorrecta. Consulte son su administrador."));
        break;
    }
}
