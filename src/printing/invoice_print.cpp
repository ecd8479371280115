/*
 * Prints one sales invoice into a PDF. It reads the invoice header, picks and loads the layout,
 * and loads the print data in pesos. It then sets up a LayoutPrinter with the header's voided flag
 * and the caller's context, and runs it through ejecute_formato into a ReportSystem. Each stage
 * returns early with its own result, so nothing is printed when the invoice, layout or data is
 * missing.
 */
#include "printing/invoice_print.h"

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/print/report_system.h"
#include "platform/ui/messages.h"
#include "printing/invoice_print_data.h"
#include "printing/layout.h"
#include "printing/layout_printer.h"
#include "printing/layout_report.h"

namespace kelvaro::printing {

InvoicePrintResult imprima_factura_pdf(data::Connection &db, qint64 idFactura, const QString &archivoPdf,
                                       const InvoicePrintContext &contexto, const QString &prefijoFormato)
{
    data::Dataset factura(&db);
    factura.setCommandText(
        QStringLiteral("SELECT PREF_PRE, FACT_NUMERO, FACT_ANULADO, FACT_TIPOFE FROM FACTURAS "
                       "WHERE FACT_ID = :id"));
    factura.setParam(QStringLiteral("id"), idFactura);
    // A query that cannot open reports Failed, kept apart from a query that opens but finds no row
    // (NoInvoice).
    if (!factura.open())
        return InvoicePrintResult::Failed;
    if (factura.isEmpty())
        return InvoicePrintResult::NoInvoice;
    const QString prefijo = factura.text(QStringLiteral("PREF_PRE"));
    const QString numero = factura.text(QStringLiteral("FACT_NUMERO"));

    QString formato = prefijoFormato.isEmpty() ? prefijo : prefijoFormato;
    // Checked after the prefijoFormato choice, so an AIU invoice prints with 'AIU' even when the
    // caller named another layout.
    if (factura.integer(QStringLiteral("FACT_TIPOFE")) == 9)
        formato = QStringLiteral("AIU");
    const std::optional<Layout> layout = loadLayout(db, 31, formato);
    if (!layout) {
        ui::Messages::error(QStringLiteral("No se encontró el formato de impresión."));
        return InvoicePrintResult::NoLayout;
    }

    // The second argument is fixed false, so the rows are always read in pesos ('N').
    std::optional<PrintData> datos =
        loadInvoicePrintData(db, idFactura, false, contexto.orden_items, contexto.descuentos_adicionales);
    if (!datos)
        return InvoicePrintResult::Failed;

    const InvoiceCodes codes(contexto);
    LayoutPrinter printer(*layout, codes.codes());
    // The printer keeps only a pointer; `datos` lives in this function until ejecute_formato has
    // returned.
    printer.datos = &*datos;
    printer.conexion = &db;
    printer.id_documento = QString::number(idFactura);
    printer.prefijo_documento = prefijo;
    // Only the exact text "S" marks the invoice voided; any other value prints it as valid.
    printer.anulada = factura.text(QStringLiteral("FACT_ANULADO")) == QLatin1String("S");
    printer.archivo_anulado = contexto.archivo_anulado;
    printer.imprimir_ceros = contexto.imprimir_ceros;
    printer.formato = contexto.formato;

    LayoutJob job;
    job.titulo = QStringLiteral("Factura de venta No. ") + prefijo + numero;
    job.archivo_pdf = archivoPdf;
    print::ReportSystem report;
    // Every outcome of ejecute_formato other than Printed is reported as Failed.
    return ejecute_formato(report, printer, job) == LayoutRun::Printed ? InvoicePrintResult::Printed
                                                                       : InvoicePrintResult::Failed;
}

} // namespace kelvaro::printing
