#pragma once

#include <QImage>
#include <QString>

#include "printing/data_codes.h"

namespace kelvaro::printing {

// The company block of a print's header: the company's name, address and telephones, or those of the
// branch the user works for; the company's tax id, print header and logo; the user who prints.
struct CompanyBlock
{
    QString nombre_compania;
    QString direccion_compania;
    QString telefonos_compania;
    QString nit_compania;
    QString encabezado_compania;
    QImage logo_compania;
    QString usuario;
    QString nombre_usuario;

    // The logged-in session's block; a branch is read on the company database (a branch that is not
    // there, or a failed read, leaves the company's own name, address and telephones).
    static CompanyBlock fromSession();
};

// The header codes of the block: "NOMBRE COMPANIA", "DIR COMPANIA", "TELS COMPANIA", "NIT COMPANIA",
// "ENCABEZA COMPANIA", "NOMBRE USUARIO", "CODIGO USUARIO" as texts, "LOGO COMPANIA" as the logo in a square
// of DAFO_LONG layout units.
void addCompanyCodes(DataCodes &codes, const CompanyBlock &block);

} // namespace kelvaro::printing
