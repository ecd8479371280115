/*
 * Collects what each document's header prints about the company and the user from the session
 * globals, and registers it as header data codes. fromSession starts from the main window's
 * company fields, then takes the data module's user and, for a user of a branch, the branch's
 * name, address and telephones. addCompanyCodes copies each value into its own provider, so the
 * codes print what the block held when they were registered.
 */
#include "printing/company_block.h"

#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/dataset.h"
#include "printing/layout.h"
#include "printing/layout_printer.h"

namespace kelvaro::printing {

CompanyBlock CompanyBlock::fromSession()
{
    CompanyBlock b;
    // Without the main window the company fields stay empty; the user and branch are still read
    // when the data module exists.
    if (fprincipal) {
        b.nombre_compania = fprincipal->nombre_compania;
        b.direccion_compania = fprincipal->direccion_compania;
        b.telefonos_compania = fprincipal->telefonos_compania;
        b.nit_compania = fprincipal->nit_compania;
        b.encabezado_compania = fprincipal->encabezado_compania;
        b.logo_compania = fprincipal->logo_compania;
    }
    if (!fdm)
        return b;
    b.usuario = fdm->usuario;
    b.nombre_usuario = fdm->nombre_usuario;
    // A user of a branch prints the branch's name, address and telephones.
    if (fdm->sucursal != 0) {
        // Branch 0 means none. Only name, address and telephones change; the tax id, print header
        // and logo stay the company's.
        data::Dataset sucursal(fdm->Kelvaro);
        sucursal.setCommandText(QStringLiteral(
            "SELECT SUCU_NOMBRE, SUCU_DIRECCION, SUCU_TELEFONOS FROM SUCURSALES WHERE SUCU_ID = :id"));
        sucursal.setParam(QStringLiteral("id"), fdm->sucursal);
        // A read that fails or finds no branch keeps the company's values set above.
        if (sucursal.open() && !sucursal.isEmpty()) {
            b.nombre_compania = sucursal.text(QStringLiteral("SUCU_NOMBRE"));
            b.direccion_compania = sucursal.text(QStringLiteral("SUCU_DIRECCION"));
            b.telefonos_compania = sucursal.text(QStringLiteral("SUCU_TELEFONOS"));
        }
    }
    return b;
}

void addCompanyCodes(DataCodes &codes, const CompanyBlock &block)
{
    // Each provider captures its value by copy, so the codes do not need the block after this
    // call.
    const auto fixed = [&codes](const char *code, const QString &value) {
        codes.add(CodeSet::Header, QString::fromLatin1(code),
                  [value](const CodeContext &ctx) { ctx.printText(value); });
    };
    fixed("NOMBRE COMPANIA", block.nombre_compania);
    fixed("DIR COMPANIA", block.direccion_compania);
    fixed("TELS COMPANIA", block.telefonos_compania);
    fixed("NIT COMPANIA", block.nit_compania);
    fixed("ENCABEZA COMPANIA", block.encabezado_compania);
    fixed("NOMBRE USUARIO", block.nombre_usuario);
    fixed("CODIGO USUARIO", block.usuario);
    // An empty logo, or an item without DAFO_LONG, prints nothing. Otherwise the logo is stretched
    // into a square of DAFO_LONG layout units, converted per axis: DAFO_LONG 100 spans ux(100)
    // across and uy(100) down from the item's place.
    const QImage logo = block.logo_compania;
    codes.add(CodeSet::Header, QStringLiteral("LOGO COMPANIA"), [logo](const CodeContext &ctx) {
        if (logo.isNull() || !ctx.item.DAFO_LONG)
            return;
        const double side = *ctx.item.DAFO_LONG;
        ctx.printPicture(logo,
                         QRectF(QPointF(ctx.x, ctx.y),
                                QPointF(ctx.x + ctx.printer.ux(side), ctx.y + ctx.printer.uy(side))),
                         QStringLiteral("del logo de la compañía"));
    });
}

} // namespace kelvaro::printing
