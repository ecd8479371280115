#pragma once

#include <QString>

#include "printing/invoice_codes.h"

namespace kelvaro::data {
class Connection;
}
namespace kelvaro::print {
class ReportSystem;
}

namespace kelvaro::cash {

// The vocabulary of the cash count layouts (document type 67): the header and totals codes print the
// count's values, the company block and the user; the item codes print its lines.
class ArqueoCodes
{
public:
    explicit ArqueoCodes(printing::InvoicePrintContext context);
    ArqueoCodes(const ArqueoCodes &) = delete;
    ArqueoCodes &operator=(const ArqueoCodes &) = delete;

    const printing::DataCodes &codes() const { return m_codes; }

private:
    printing::InvoicePrintContext m_context;
    printing::DataCodes m_codes;
};

struct ImpresionArqueo
{
    qint64 id = 0;
    bool formato_general = false; // the layout of the prefix "0000" instead of the count's own
    QString archivo_pdf;          // when set, the pages go to this PDF instead of a printer
    QString previsualizar;        // "SI": the print options (printer or preview) are offered
    QString imprimir_ceros;       // "SI": zero amounts print
};

enum class ResultadoImpresion { Impreso, SinFormato, Fallo };

// Prints one count with its layout: the header, a line per denomination (continued on further pages with
// "PASAN" where the layout allows it), the totals; the annulled picture on the first page of an annulled
// count. "No se encontró el formato de impresión." when the layout is missing. Writes nothing.
ResultadoImpresion
imprima_arqueo(data::Connection &db, const ImpresionArqueo &p,
               const printing::InvoicePrintContext &contexto = printing::InvoicePrintContext::fromSession());

} // namespace kelvaro::cash
