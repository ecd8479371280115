/*
 * Key prompt that checks the typed key and hands the result and the refusal text to
 * KeyPrompt::decide. The key is the returns key, the receipt-voiding key or, with neither flag
 * set, the logged-in user's password. The returns flag is tested first, so with both flags set the
 * returns key is the one checked.
 */
#include "pos/tfclave.h"

#include <QLineEdit>

#include "core/tfprincipal.h"

using namespace kelvaro::till;

Tfclave::Tfclave(QWidget *parent)
    : KeyPrompt(parent)
{
    setObjectName(QStringLiteral("fclave"));
    setWindowTitle(QStringLiteral("Clave"));
    FormCreate();
}

void Tfclave::FormCreate()
{
    // Re-arms the one-time step of FormActivate.
    primera_activacion = true;
}

void Tfclave::FormActivate()
{
    // Only the first show after FormCreate makes sure of the returns row; later shows return here.
    if (!primera_activacion)
        return;
    primera_activacion = false;
    if (clave_devoluciones)
        ensureRow(ClaveDevoluciones);
}

void Tfclave::showEvent(QShowEvent *e)
{
    KeyPrompt::showEvent(e);
    FormActivate();
}

void Tfclave::BitBtn1Click()
{
    const QString tecleada = TClave->text();
    // Each branch returns after decide, so exactly one key is checked per press.
    if (clave_devoluciones) {
        decide(keyAccepted(ClaveDevoluciones, tecleada),
               QStringLiteral("La clave de devoluciones es incorrecta. Consulte son su administrador."));
        return;
    }
    const QString incorrecta =
        QStringLiteral("La clave proporcionada es incorrecta. Consulte con su administrador.");
    if (clave_anular_recibos) {
        decide(keyAccepted(ClaveRecibos, tecleada), incorrecta);
        return;
    }
    // The typed login password is not kept: the main window checks it the way the login does.
    decide(fprincipal && fprincipal->clave_correcta(tecleada), incorrecta);
}

void Tfclave::TClaveExit()
{
    if (!TClave->text().isEmpty())
        BitBtn1Click();
}
