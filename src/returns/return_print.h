#pragma once

#include <QString>

#include "printing/company_block.h"
#include "printing/data_codes.h"

namespace kelvaro::data {
class Connection;
}

namespace kelvaro::returns {

// What a print of a return's layout needs besides the database.
struct ReturnPrint
{
    qint64 id = 0;
    bool extranjera = false;  // amounts in the return's currency
    bool orden_grupo = false; // rows ordered by group and description
    QString cude;             // the credit note's CUDE ("CUFE NOTA", the QR)
    QString archivo_pdf;      // non-empty: the pages go to this PDF file
    QString imprimir_ceros;
    QString previsualizar;
    bool impresora_fe = false;  // the graphic representation: the electronic documents' printer
    QString impresora_efactura; // "IMPRESORA PREDETERMINADA PARA FACTURAS ELECTRONICAS" (a printer name)
    QString archivo_anulado;
};

// The codes of the return's layout that print its row columns, the credit note's CUDE ("CUFE NOTA"), the
// DIAN's date ("FECHA DIAN") and the DIAN QR code with the CUDE ("CODIGO QR"), and the company block.
printing::DataCodes returnCodes(const printing::CompanyBlock &empresa, const QString &cude);

// Prints the return with its type-33 layout (the prefix of the layout whose electronic prefix is the
// return's, else the return's own); false when it has no layout or the print failed.
bool imprima_devolucion(data::Connection &db, const ReturnPrint &p, const printing::CompanyBlock &empresa);

} // namespace kelvaro::returns
