/*
 * Prints one cash count (document type 67) through a stored layout. ArqueoCodes gathers the code
 * vocabulary: header columns, audit lookups, item columns and company codes, plus computed codes
 * for the date in words, the page number and the item count. imprima_arqueo reads the count's rows
 * from IMPR_ARQUEO and adds a computed TOTPEND column. It then loads the layout of the count's
 * prefix (or of "0000"), checks the annulled flag, and runs a LayoutPrinter over data, codes and
 * options through ejecute_formato. A missing layout is reported and gives SinFormato; a failed
 * read or a run that does not print gives Fallo.
 */
#include "cash/arqueo_print.h"

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/print/report_system.h"
#include "platform/ui/messages.h"
#include "printing/layout.h"
#include "printing/layout_printer.h"
#include "printing/layout_report.h"
#include "printing/layout_text.h"
#include "printing/print_data.h"

namespace kelvaro::cash {

using printing::CodeContext;
using printing::CodeSet;
using printing::ColumnCode;
using printing::LookupCode;
using printing::ValueKind;

namespace {

// Each entry maps a code the layout uses to a column of IMPR_ARQUEO's rows and the way its value
// is formatted; TOTPEND is not returned by the procedure but added in imprima_arqueo.
constexpr ColumnCode Encabezado[] = {
    {"CAJA", "CODCAJA", ValueKind::Text},
    {"NOMBRE CAJA", "CAJA", ValueKind::Text},
    {"PREFIJO", "PREF", ValueKind::Text},
    {"NUMERO", "NUMERO", ValueKind::Text},
    {"FECHA", "FECHA", ValueKind::Text},
    {"HORA", "HORA", ValueKind::Text},
    {"CONCEPTO", "CONCEPTO", ValueKind::Text},
    {"TOTAL", "TOTAL", ValueKind::Amount},
    {"BASE", "BASE", ValueKind::Amount},
    {"CONSIGNACIONES PENDIENTES", "CONSPEND", ValueKind::Amount},
    {"EGRESOS PENDIENTES", "EGRPEND", ValueKind::Amount},
    {"TOTAL PENDIENTES", "TOTPEND", ValueKind::Amount},
    {"SALDO", "SALDO", ValueKind::Amount},
    {"DIFERENCIA INICIAL", "DIFINI", ValueKind::Amount},
    {"DIFERENCIA FINAL", "DIFFIN", ValueKind::Amount},
};

// One code per column of a count line; MONTO and TOTAL ITEM are formatted as Quantity here, not as
// Amount.
constexpr ColumnCode Lineas[] = {
    {"NUMERO ITEM", "ITEM", ValueKind::Text},       {"DENOMINACION", "DENOMINACION", ValueKind::Text},
    {"CANTIDAD", "CANTIDAD", ValueKind::Quantity},  {"MONTO", "MONTO", ValueKind::Quantity},
    {"TOTAL ITEM", "TOTALIT", ValueKind::Quantity},
};

// The latest registration of the count in the audit.
constexpr LookupCode Consultas[] = {
    {"RESPONSABLE CAJA", "SELECT CAJA_RESP FROM CAJAS WHERE CAJA_ID = :CODCAJA"},
    {"NOMBRE COPIA", "SELECT COPIA FROM NRO_COPIA(67, :ID)"},
    {"FECHA REGISTRO", "SELECT FIRST 1 AUDI_FECHA FROM AUDITORIA WHERE TIDO_COD = 67 AND AUDI_OPER = 'I' AND "
                       "AUDI_IDDOC = :ID ORDER BY AUDI_ID DESC"},
    {"HORA REGISTRO", "SELECT FIRST 1 AUDI_HORA FROM AUDITORIA WHERE TIDO_COD = 67 AND AUDI_OPER = 'I' AND "
                      "AUDI_IDDOC = :ID ORDER BY AUDI_ID DESC"},
    {"USUARIO REGISTRO", "SELECT FIRST 1 AUDI_USUARIO FROM AUDITORIA WHERE TIDO_COD = 67 AND AUDI_OPER = 'I' "
                         "AND AUDI_IDDOC = :ID ORDER BY AUDI_ID DESC"},
};

} // namespace

ArqueoCodes::ArqueoCodes(printing::InvoicePrintContext context)
    : m_context(std::move(context))
{
    m_codes.addColumns(CodeSet::Header, Encabezado);
    m_codes.addLookups(CodeSet::Header, Consultas);
    m_codes.addColumns(CodeSet::Item, Lineas);
    printing::addCompanyCodes(m_codes, m_context);
    // Reads the row's FECHA column and prints it spelled out through dateInWords.
    m_codes.add(CodeSet::Header, QStringLiteral("FECHA LETRAS"), [](const CodeContext &ctx) {
        ctx.printText(printing::dateInWords(ctx.column(QStringLiteral("FECHA"))));
    });
    // Taken from the printer's current page, so the value follows each page as it prints.
    m_codes.add(CodeSet::Header, QStringLiteral("NUMERO PAGINA"),
                [](const CodeContext &ctx) { ctx.printText(QString::number(ctx.printer.pagina)); });
    // Counts the count's lines with its own query on ARQUEO_CAJA_DET instead of reading the
    // printed rows.
    m_codes.add(CodeSet::Header, QStringLiteral("NUMERO DE ITEMS"), [](const CodeContext &ctx) {
        ctx.printNumber(
            ctx.lookup(QStringLiteral("SELECT COUNT(ARQD_ITEM) FROM ARQUEO_CAJA_DET WHERE ARQC_ID = :ID")),
            false);
    });
}

ResultadoImpresion imprima_arqueo(data::Connection &db, const ImpresionArqueo &p,
                                  const printing::InvoicePrintContext &contexto)
{
    data::Dataset filas(&db);
    filas.setCommandText(QStringLiteral("SELECT * FROM IMPR_ARQUEO(:id)"));
    filas.setParam(QStringLiteral("id"), p.id);
    filas.setPacketRecords(0);
    // A failed read returns Fallo with no message.
    if (!filas.open())
        return ResultadoImpresion::Fallo;
    printing::PrintData datos = printing::PrintData::fromDataset(filas);
    datos.addColumn(QStringLiteral("TOTPEND"));
    // For each row, TOTPEND is CONSPEND plus EGRPEND; for example, 150.00 + 50.00 gives 200.00.
    // This is what TOTAL PENDIENTES prints.
    for (int r = 0; r < datos.rowCount(); ++r)
        datos.setValue(r, QStringLiteral("TOTPEND"),
                       QVariant::fromValue(Money::fromVariant(datos.value(r, QStringLiteral("CONSPEND"))) +
                                           Money::fromVariant(datos.value(r, QStringLiteral("EGRPEND")))));
    // Prefix and number come from the first row: the prefix selects the layout, and both form the
    // job title, e.g. "Arqueo caja No. " + prefix + number.
    const QString prefijo = datos.text(0, QStringLiteral("PREF"));
    const QString numero = datos.text(0, QStringLiteral("NUMERO"));

    const std::optional<printing::Layout> layout =
        printing::loadLayout(db, 67, p.formato_general ? QStringLiteral("0000") : prefijo);
    if (!layout) {
        ui::Messages::error(QStringLiteral("No se encontró el formato de impresión."));
        return ResultadoImpresion::SinFormato;
    }
    // Annulled only when ARQC_ANULADO reads exactly "S"; any other value, or an empty read, prints
    // as not annulled.
    const bool anulado = db.scalar(QStringLiteral("SELECT ARQC_ANULADO FROM ARQUEO_CAJA WHERE ARQC_ID = :id"),
                                   {{QStringLiteral("id"), p.id}})
                             .toString() == QLatin1String("S");

    // Count-specific options: the layout anchors on the TOTAL code with no fallback, no accounting
    // kinds are set, and the annulled stamp goes on the first page at its own size.
    printing::LayoutOptions opciones;
    opciones.wordRules = false;
    opciones.wholeTextWithoutLength = true;
    opciones.accountingKinds.clear();
    opciones.anchorCode = QStringLiteral("TOTAL");
    opciones.anchorFallback.clear();
    opciones.voidStamp = printing::LayoutOptions::VoidStamp::OwnSizeFirstPage;
    const ArqueoCodes codes(contexto);
    printing::LayoutPrinter printer(*layout, codes.codes(), opciones);
    printer.datos = &datos;
    printer.conexion = &db;
    printer.id_documento = QString::number(p.id);
    printer.prefijo_documento = prefijo;
    printer.anulada = anulado;
    printer.archivo_anulado = contexto.archivo_anulado;
    printer.imprimir_ceros = p.imprimir_ceros;
    printer.formato = contexto.formato;

    printing::LayoutJob job;
    job.setup.previsualizar = p.previsualizar;
    job.titulo = QStringLiteral("Arqueo caja No. ") + prefijo + numero;
    job.archivo_pdf = p.archivo_pdf;
    print::ReportSystem report;
    // The options dialog appears only when no PDF file is given and previsualizar is "SI";
    // otherwise the job runs with the setup it carries.
    report.showSetup = p.archivo_pdf.isEmpty() && p.previsualizar == QLatin1String("SI");
    if (report.showSetup)
        report.setupTitle = QStringLiteral("Opciones");
    // Only a run reported as Printed counts as success; every other result maps to Fallo.
    return printing::ejecute_formato(report, printer, job) == printing::LayoutRun::Printed
               ? ResultadoImpresion::Impreso
               : ResultadoImpresion::Fallo;
}

} // namespace kelvaro::cash
