#include "pos/tfclavepos.h"

#include <QLineEdit>

#include "core/tfdm.h"
#include "core/tfprincipal.h"

using kelvaro::till::KeyRow;

namespace {
enum class Proposito { Cierre, Precio, Credito, Devoluciones };

Proposito proposito()
{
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

QString claveCierre()
{
    return fdm->configuracion(
        QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
        QStringLiteral("CLAVE ADMINISTRADOR PARA GENERAR EL CIERRE FACTURACION DEL POS"));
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
    switch (proposito()) {
    case Proposito::Cierre:
        setWindowTitle(QStringLiteral("Clave cierre"));
        if (fdm)
            ensureRow(claveCierre(), KeyRow::Closing);
        break;
    case Proposito::Precio:
        setWindowTitle(QStringLiteral("Clave descuento"));
        break;
    case Proposito::Credito:
    case Proposito::Devoluciones:
        setWindowTitle(QStringLiteral("Clave devolución"));
        if (fdm)
            ensureRow(returnsKeySetting(), KeyRow::Returns);
        break;
    }
    TClave->clear();
}

void Tfclavepos::BitBtn1Click()
{
    if (!fdm)
        return;
    const QString tecleada = TClave->text();
    switch (proposito()) {
    case Proposito::Cierre:
        decide(
            keyMatches(tecleada, configuredKey(claveCierre(), KeyRow::Closing, true)),
            QStringLiteral("La clave de cierre proporcionada es incorrecta. Consulte son su administrador."));
        break;
    case Proposito::Precio:
        decide(keyMatches(tecleada,
                          fdm->configuracion(
                              QStringLiteral("FACTURACION"), QStringLiteral("POS"),
                              QStringLiteral("CLAVE ADMINISTRADOR PARA MODIFICAR PRECIO DE ITEM EN EL POS"))),
               QStringLiteral(
                   "La clave de descuentos proporcionada es incorrecta. Consulte son su administrador."));
        break;
    case Proposito::Credito:
        decide(keyMatches(tecleada, fdm->configuracion(
                                        QStringLiteral("FACTURACION"), QStringLiteral("POS"),
                                        QStringLiteral("CLAVE PARA REGISTRAR VENTAS A CREDITO EN EL POS"))),
               QStringLiteral("La clave de cartera es incorrecta. Consulte son su administrador."));
        break;
    case Proposito::Devoluciones:
        decide(keyMatches(tecleada, configuredKey(returnsKeySetting(), KeyRow::Returns, true)),
               QStringLiteral("La clave de devoluciones es incorrecta. Consulte son su administrador."));
        break;
    }
}
