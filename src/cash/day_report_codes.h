#pragma once

#include <QString>

#include "cash/day_report.h"
#include "platform/types/money.h"
#include "printing/company_block.h"
#include "printing/data_codes.h"
#include "printing/print_data.h"

namespace kelvaro::cash {

// The vocabularies of the day reports of a point. Header codes serve the header and the totals pass,
// item codes the lines; counts print as numbers or as text as each report says, amounts in the number or
// the currency format with the item's decimals.

// The close by salesperson (rows of CIERRE_FACTURACION_VEND): the header prints the point's totals, the
// working prefix and the date handed over; one line per salesperson.
struct SalespersonCloseContext
{
    QString prefijo;
    QString fecha; // the date handed over by the command (Tfdm.fecha_documento)
    printing::CompanyBlock empresa;
};
printing::DataCodes salespersonCloseCodes(const SalespersonCloseContext &context);

// The item count and sums a report keeps over all its rows, whatever the layout prints of them.
struct ReportTotals
{
    int items = 0; // rows whose count column is not empty
    Money iva;
    Money consumo;
    Money total;

    // Over the rows: the count column, and the VAT, consumption (may be empty: none) and total columns.
    static ReportTotals of(const printing::PrintData &rows, const QString &count, const QString &iva,
                           const QString &consumo, const QString &total);
};

// The returns of the day (rows of DETALLE_DEVOLUCIONES_POS): one line per returned line; "FECHA" is the
// date of printing.
printing::DataCodes dayReturnsCodes(const ReportTotals &totals, const QString &fecha);

// The sales by article (rows of RESUMEN_VENTAS_ARTICULO): one line per article; "FECHA" and "HORA" are
// those of printing, "NOMBRE PUNTO" the point's name.
struct ArticleSalesContext
{
    ReportTotals totales;
    QString punto;
    QString fecha;
    QString hora;
    printing::CompanyBlock empresa;
};
printing::DataCodes articleSalesCodes(const ArticleSalesContext &context);

} // namespace kelvaro::cash
