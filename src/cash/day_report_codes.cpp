/*
 * Builds the code vocabularies the day-report layouts print from: tables map a code to a row
 * column and a value kind, and small helpers add header codes whose values are fixed when the
 * vocabulary is built. salespersonCloseCodes serves the salesperson close, dayReturnsCodes the
 * day's returns, and articleSalesCodes the sales by article; ReportTotals::of sums the rows first
 * so the last two can print counts and sums in the header.
 */
#include "cash/day_report_codes.h"

namespace kelvaro::cash {

using printing::CodeContext;
using printing::CodeSet;
using printing::ColumnCode;
using printing::DataCodes;
using printing::PrintData;
using printing::ValueKind;

namespace {

// The value is copied into the lambda, so the code prints the text as it was when the vocabulary
// was built, not whatever it later becomes.
void fixedText(DataCodes &codes, const char *code, const QString &value)
{
    codes.add(CodeSet::Header, QString::fromLatin1(code),
              [value](const CodeContext &ctx) { ctx.printText(value); });
}

// currency is passed on to printNumber, so item counts can print without the currency mark that
// sums use.
void fixedAmount(DataCodes &codes, const char *code, Money value, bool currency)
{
    codes.add(CodeSet::Header, QString::fromLatin1(code), [value, currency](const CodeContext &ctx) {
        ctx.printNumber(QVariant::fromValue(value), currency);
    });
}

// Reads the named column at the context's current row and turns it into Money.
Money amount(const CodeContext &ctx, const char *column)
{
    return Money::fromVariant(ctx.column(QString::fromLatin1(column)));
}

// The close by salesperson: every count and amount of the header is a number; the point's totals repeat
// on every row, so the header and the totals pass read the same values.
const ColumnCode closeHeader[] = {
    {"PUNTO DE VENTA", "PUNTOVTA", ValueKind::Text},
    {"TOTAL NUMERO FACTURAS", "TNROFAC", ValueKind::Quantity},
    {"NUMERO ANULADOS", "TNROFACTANUL", ValueKind::Quantity},
    {"TOTAL ITEMS FACTURADOS", "TNROITE", ValueKind::Quantity},
    {"TOTAL ITEMS DEVUELTOS", "TNRODEV", ValueKind::Quantity},
    {"TOTAL BASE FACTURAS", "TBASEFAC", ValueKind::Quantity},
    {"TOTAL IVA FACTURAS", "TIVAFAC", ValueKind::Quantity},
    {"TOTAL FACTURAS", "TTOTALFAC", ValueKind::Quantity},
    {"TOTAL BASE DEVOLUCIONES", "TBASEDEV", ValueKind::Quantity},
    {"TOTAL IVA DEVOLUCIONES", "TIVADEV", ValueKind::Quantity},
    {"TOTAL DEVOLUCIONES", "TTOTALDEV", ValueKind::Quantity},
    {"TOTAL ANULADO", "TTOTALFACANUL", ValueKind::Quantity},
    {"TOTAL IVA ANULADOS", "TIVANUL", ValueKind::Quantity},
    {"TOTAL BASE NETO", "TBASENETO", ValueKind::Quantity},
    {"TOTAL IVA NETO", "TIVANETO", ValueKind::Quantity},
    {"TOTAL NETO", "TTOTALNETO", ValueKind::Quantity},
    {"TRASLADOS", "TRASLADO", ValueKind::Quantity},
    {"TOTAL CARTERA", "TCARTERA", ValueKind::Quantity},
    {"TOTAL RETENCIONES", "TRETES", ValueKind::Quantity},
};

// One line per salesperson: the counts print as text, the amounts as numbers.
const ColumnCode closeLine[] = {
    {"VENDEDOR", "CODVEND", ValueKind::Text},
    {"NOMBRE VENDEDOR", "NOMVEND", ValueKind::Text},
    {"NUMERO FACTURAS", "NROFAC", ValueKind::Text},
    {"NUMERO ANULADOS", "NROFACTANUL", ValueKind::Text},
    {"ITEMS FACTURADOS", "NROITE", ValueKind::Text},
    {"ITEMS DEVUELTOS", "NRODEV", ValueKind::Text},
    {"BASE FACTURAS", "BASEFAC", ValueKind::Quantity},
    {"IVA FACTURAS", "IVAFAC", ValueKind::Quantity},
    {"FACTURAS", "TOTALFAC", ValueKind::Quantity},
    {"BASE DEVOLUCIONES", "BASEDEV", ValueKind::Quantity},
    {"IVA DEVOLUCIONES", "IVADEV", ValueKind::Quantity},
    {"DEVOLUCIONES", "TOTALDEV", ValueKind::Quantity},
    {"ANULADOS", "TOTALFACANUL", ValueKind::Quantity},
    {"IVA ANULADOS", "IVANUL", ValueKind::Quantity},
    {"BASE NETO", "BASENETO", ValueKind::Quantity},
    {"IVA NETO", "IVANETO", ValueKind::Quantity},
    {"NETO", "TOTALNETO", ValueKind::Quantity},
    {"CARTERA", "CARTERA", ValueKind::Quantity},
    {"RETENCIONES", "RETES", ValueKind::Quantity},
};

// One line per returned item, from the day returns' rows.
const ColumnCode returnLine[] = {
    {"NUMERO", "NUMERO", ValueKind::Text},
    {"NUMERO ITEM", "ITEM", ValueKind::Text},
    {"ARTICULO CODIGO", "ARTICULO", ValueKind::Text},
    {"ARTICULO DESCRIPCION", "ARTIDES", ValueKind::Text},
    {"CANTIDAD", "CANT", ValueKind::Quantity},
    {"UNIDAD", "UNIDAD", ValueKind::Text},
    {"PRECIO UNITARIO", "PRUNIT", ValueKind::Amount},
    {"IVA ITEM MONTO", "IVAMONTO", ValueKind::Amount},
    {"TOTAL ITEM", "TOTAL", ValueKind::Amount},
};

// One line per article, from the sales by article rows.
const ColumnCode articleLine[] = {
    {"ARTICULO CODIGO", "ARTICULO", ValueKind::Text},
    {"ARTICULO DESCRIPCION", "DESCRIPCION", ValueKind::Text},
    {"CANTIDAD", "CANT", ValueKind::Quantity},
    {"CONSUMO MONTO", "CONSUMO", ValueKind::Amount},
    {"IVA ITEM MONTO", "IVA", ValueKind::Amount},
    {"TOTAL ITEM", "TOTAL", ValueKind::Amount},
};

} // namespace

DataCodes salespersonCloseCodes(const SalespersonCloseContext &context)
{
    DataCodes codes;
    codes.addColumns(CodeSet::Header, closeHeader);
    codes.addColumns(CodeSet::Item, closeLine);
    // Fifteen payment forms get two codes each: for forma 3, the header's "TOTAL FORMA PAGO 3"
    // prints column TFORMAP3 and the line's "FORMA PAGO 3" prints FORMAP3, both without the
    // currency mark.
    for (int forma = 1; forma <= 15; ++forma) {
        const QString total = QStringLiteral("TFORMAP%1").arg(forma);
        const QString propio = QStringLiteral("FORMAP%1").arg(forma);
        codes.add(CodeSet::Header, QStringLiteral("TOTAL FORMA PAGO %1").arg(forma),
                  [total](const CodeContext &ctx) { ctx.printNumber(ctx.column(total), false); });
        codes.add(CodeSet::Item, QStringLiteral("FORMA PAGO %1").arg(forma),
                  [propio](const CodeContext &ctx) { ctx.printNumber(ctx.column(propio), false); });
    }
    // The prefix and the date are fixed texts from the context, not columns of the rows.
    fixedText(codes, "PREFIJO", context.prefijo);
    fixedText(codes, "FECHA", context.fecha);
    codes.add(CodeSet::Header, QStringLiteral("TOTAL NETO MENOS RETENCIONES"), [](const CodeContext &ctx) {
        // Printing happens only with data and a valid current row, so an empty report prints
        // nothing for this code; otherwise TTOTALNETO 1500.00 with TRETES 45.00 prints 1455.00.
        if (ctx.data && ctx.row >= 0 && ctx.row < ctx.data->rowCount())
            ctx.printNumber(QVariant::fromValue(amount(ctx, "TTOTALNETO") - amount(ctx, "TRETES")), false);
    });
    printing::addCompanyCodes(codes, context.empresa);
    return codes;
}

// One pass over every row: a row counts as an item when its count column is not null, while IVA,
// consumption and total are summed as Money. An empty consumo name skips the consumption sum and
// leaves it at zero.
ReportTotals ReportTotals::of(const PrintData &rows, const QString &count, const QString &iva,
                              const QString &consumo, const QString &total)
{
    ReportTotals t;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Only null is skipped, so a row whose count column is 0 still counts as one item.
        if (!rows.value(r, count).isNull())
            ++t.items;
        t.iva += Money::fromVariant(rows.value(r, iva));
        if (!consumo.isEmpty())
            t.consumo += Money::fromVariant(rows.value(r, consumo));
        t.total += Money::fromVariant(rows.value(r, total));
    }
    return t;
}

// The prefix comes from the current row's PREF column; the date and the three totals are fixed at
// build time.
DataCodes dayReturnsCodes(const ReportTotals &totals, const QString &fecha)
{
    DataCodes codes;
    codes.addColumns(CodeSet::Item, returnLine);
    const ColumnCode prefijo[] = {{"PREFIJO", "PREF", ValueKind::Text}};
    codes.addColumns(CodeSet::Header, prefijo);
    fixedText(codes, "FECHA", fecha);
    // The count becomes Money only so printNumber can print it, without the currency mark.
    fixedAmount(codes, "TOTAL ITEMS", Money::fromInt(totals.items), false);
    fixedAmount(codes, "SUMA IVA", totals.iva, true);
    fixedAmount(codes, "SUMA TOTAL", totals.total, true);
    return codes;
}

// Like the returns vocabulary, with the point's name, the time and the consumption sum added, and
// the company codes at the end.
DataCodes articleSalesCodes(const ArticleSalesContext &context)
{
    DataCodes codes;
    codes.addColumns(CodeSet::Item, articleLine);
    const ColumnCode articulo[] = {{"ARTICULO", "ARTICULO", ValueKind::Text}};
    codes.addColumns(CodeSet::Header, articulo);
    fixedText(codes, "NOMBRE PUNTO", context.punto);
    fixedText(codes, "FECHA", context.fecha);
    fixedText(codes, "HORA", context.hora);
    // Reads the totals from the context, so they must be computed before the vocabulary is built.
    fixedAmount(codes, "TOTAL ITEMS", Money::fromInt(context.totales.items), false);
    fixedAmount(codes, "SUMA IVA", context.totales.iva, true);
    fixedAmount(codes, "SUMA CONSUMO", context.totales.consumo, true);
    fixedAmount(codes, "SUMA TOTAL", context.totales.total, true);
    printing::addCompanyCodes(codes, context.empresa);
    return codes;
}

} // namespace kelvaro::cash
