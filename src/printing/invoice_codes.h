#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "platform/types/money.h"
#include "platform/types/number_format.h"
#include "printing/data_codes.h"

namespace kelvaro::printing {

// What the sales invoice's data codes print besides its print data: the company (or the user's branch),
// the user, and the settings of the invoice print.
struct InvoicePrintContext
{
    // The company, or the branch the user works for (name, address, telephones).
    QString nombre_compania;
    QString direccion_compania;
    QString telefonos_compania;
    QString nit_compania; // the issuer's tax id, also in the DIAN QR text
    QString encabezado_compania;
    QImage logo_compania;
    QString usuario;
    QString nombre_usuario;

    QString observaciones_memo;          // "SI": observations as a wrapped memo
    QString descripcion_adicional;       // "MEMO": the article's additional description as a memo
    QString imprimir_ceros;              // "SI": zero amounts print
    QString orden_items;                 // order of the item rows (GRUPO, STAND, BODEGA, ...)
    bool descuentos_adicionales = false; // lines carry three further discounts
    bool vigencia_autorizacion = false;  // the numbering authorisation's text ends with its months
    bool cuotas_credito = false;         // credit sales store instalments
    QString mensaje_segunda_impresora;
    QString proveedor_tecnologico;
    bool segunda_impresora = false; // this copy goes to the second printer
    QString archivo_anulado;        // the voided stamp picture
    NumberFormat formato = NumberFormat::system();
    // The amount in Spanish words (Tfdm::numero_a_letras); empty for 0 or less.
    std::function<QString(Money)> numero_a_letras;

    // The logged-in session's company, branch, user and settings.
    static InvoicePrintContext fromSession();
};

// The codes of the company block (or the user's branch) and of the user that the layouts of every
// document print: "NOMBRE COMPANIA", "DIR COMPANIA", "TELS COMPANIA", "NIT COMPANIA", "ENCABEZA COMPANIA",
// "NOMBRE USUARIO", "CODIGO USUARIO" and "LOGO COMPANIA" (a square of DAFO_LONG layout units). The
// context must outlive the codes.
void addCompanyCodes(DataCodes &codes, const InvoicePrintContext *context);

// The vocabulary of the sales invoice layouts: the header and totals codes and the item-row codes, each
// printing a column of the print data (impr_factura with its computed columns), a lookup, a text made
// from them, a memo or a picture. A code the vocabulary does not know prints nothing.
class InvoiceCodes
{
public:
    explicit InvoiceCodes(InvoicePrintContext context);
    InvoiceCodes(const InvoiceCodes &) = delete;
    InvoiceCodes &operator=(const InvoiceCodes &) = delete;

    const DataCodes &codes() const { return m_codes; }
    const InvoicePrintContext &context() const { return m_context; }
    // For a window that switches printers between copies.
    void setSegundaImpresora(bool on) { m_context.segunda_impresora = on; }

private:
    void addHeaderCodes();
    void addItemCodes();

    InvoicePrintContext m_context;
    DataCodes m_codes;
    // Item-row pass: rows with an article printed so far, and the source document of the row before.
    int m_renglon = 0;
    qint64 m_origenAnterior = 0;
};

} // namespace kelvaro::printing
