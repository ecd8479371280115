/*
 * Builds the rows an invoice layout prints from the IMPR_FACTURA procedure and adds derived money
 * columns. loadInvoicePrintData filters and orders rows in SQL, while loadInvoiceRows reads them
 * raw. invoicePrintDataFrom filters and sorts those raw rows in memory, with blankArticle and
 * compareAsDatabase copying the SQL, so both routes give the same rows in the same order.
 * orderColumns is the one table that both the SQL ordering and the in-memory ordering read.
 * addInvoiceComputedColumns runs last on each route, on optional Money so that null inputs stay
 * null, in two passes: per-row values and sums first, then the sums copied onto every row.
 */
#include "printing/invoice_print_data.h"

#include <algorithm>

#include "platform/data/dataset.h"
#include "platform/types/money.h"

namespace kelvaro::printing {

namespace {
using Value = std::optional<Money>;

// A null cell becomes nullopt rather than zero, so callers can tell a missing value from 0.
Value get(const PrintData &d, int row, const char *column)
{
    const QVariant v = d.value(row, QLatin1String(column));
    if (v.isNull())
        return std::nullopt;
    return Money::fromVariant(v);
}

void put(PrintData &d, int row, const char *column, const Value &v)
{
    // nullopt is written back as a null QVariant, so an unknown result prints as empty, not as 0.
    d.setValue(row, QLatin1String(column), v ? QVariant::fromValue(*v) : QVariant());
}

// A value over the quantity of the row; the value itself when there is no quantity.
Money perUnit(Money value, const Value &cant)
{
    // Example: value 300 with cant 3 gives 100; with cant 0 or missing it gives 300 unchanged,
    // which also avoids dividing by zero.
    return cant && !cant->isZero() ? value.divided(*cant) : value;
}

// The columns that order the item rows by the setting's value; none (the procedure's own order)
// otherwise.
QStringList orderColumns(const QString &orden, bool bodegaGrupo)
{
    // Without the BODEGA+GRUPO ordering, that value yields no ordering at all instead of matching
    // its entry below.
    if (!bodegaGrupo && orden == QLatin1String("BODEGA+GRUPO"))
        return {};
    static const std::pair<const char *, const char *> Orders[] = {
        {"GRUPO", "GRUPO,ARTIDES"},         {"STAND", "BODITEM,STAND,ARTIDES"},
        {"BODEGA", "BODITEM,ARTIDES"},      {"BODEGA+GRUPO", "BODITEM,GRUPO,ARTIDES"},
        {"NOMVENDREM", "NOMVENDREM,IDORI"},
    };
    for (const auto &[value, columns] : Orders)
        if (orden == QLatin1String(value))
            return QString::fromLatin1(columns).split(QLatin1Char(','));
    return {};
}

QString orderBy(const QString &orden, bool bodegaGrupo)
{
    const QStringList columns = orderColumns(orden, bodegaGrupo);
    // An empty list gives an empty string, so the procedure's own order stands.
    return columns.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + columns.join(QStringLiteral(", "));
}

// The rows the dispatch takes leave out those whose article code begins with four blanks; a row without
// an article is left out too, as the database's comparison with null leaves it.
const char *const kSkipBlankArticles = " WHERE SUBSTRING(ARTICULO FROM 1 FOR 4) <> '    '";

bool blankArticle(const QVariant &articulo)
{
    // Example: "    X12" counts as blank, "  AB" does not, since left(4) trimmed is "AB"; null
    // counts as blank because the SQL test `<> '    '` is not true for null.
    return articulo.isNull() || articulo.toString().left(4).trimmed().isEmpty();
}

// Two values of one column compared as the database orders them: nulls first, text as if padded with
// blanks to the same length, numbers and dates by value.
int compareAsDatabase(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
    // If either side is text, both are compared as text, one UTF-16 unit at a time.
    if (a.userType() == QMetaType::QString || b.userType() == QMetaType::QString) {
        const QString x = a.toString(), y = b.toString();
        const qsizetype n = std::max(x.size(), y.size());
        for (qsizetype i = 0; i < n; ++i) {
            // The shorter string is padded with blanks: "AB" equals "AB ", and "AB" sorts before
            // "ABC" because a blank is below 'C'.
            const ushort cx = i < x.size() ? x[i].unicode() : ushort(' ');
            const ushort cy = i < y.size() ? y[i].unicode() : ushort(' ');
            if (cx != cy)
                return cx < cy ? -1 : 1;
        }
        return 0;
    }
    const QPartialOrdering o = QVariant::compare(a, b);
    // Values that cannot be ordered count as equal, so the stable sort leaves them in the
    // procedure's order.
    return o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1 : 0;
}
} // namespace

void addInvoiceComputedColumns(PrintData &d, bool descuentosAdicionales)
{
    // Sums start as nullopt and accumulate only gives them a value at the first non-null input, so
    // a column null on every row keeps a null total.
    Value sumDtoit, sumCant, sumPeso, sumAlter, sumPrinc, sumVolumen, sumDto[3];
    const auto accumulate = [](Value &sum, const Value &v) {
        if (v)
            sum = sum.value_or(Money()) + *v;
    };
    for (int r = 0; r < d.rowCount(); ++r) {
        const Value cant = get(d, r, "CANT"), consumo = get(d, r, "CONSUMO"), prneto = get(d, r, "PRNETO");
        const Value iva = get(d, r, "IVAITMONTO"), inalc = get(d, r, "INALC");
        const Value dtoitmonto = get(d, r, "DTOITMONTO");
        const Value dtom[3] = {get(d, r, "DTOIT1M"), get(d, r, "DTOIT2M"), get(d, r, "DTOIT3M")};
        put(d, r, "CONSUMOUNIT", consumo ? Value(perUnit(*consumo, cant)) : std::nullopt);
        // Without a quantity the net price stands alone.
        const bool perUnitTaxes = cant && !cant->isZero();
        if (prneto) {
            // Example: prneto 100, IVAITMONTO 57, cant 3 give NETOMASIVA 119; with cant 0 or
            // missing it is just prneto.
            put(d, r, "NETOMASIVA", perUnitTaxes ? *prneto + iva.value_or(Money()).divided(*cant) : *prneto);
            put(d, r, "NETOMASIMPTOS",
                perUnitTaxes
                    ? *prneto + (inalc.value_or(Money()) + iva.value_or(Money()) + consumo.value_or(Money()))
                                    .divided(*cant)
                    : *prneto);
        }
        if (const Value subtotit = get(d, r, "SUBTOTIT")) {
            // Adds back the item discount times the quantity and the three further discounts.
            // Example: SUBTOTIT 900, cant 3, DTOITMONTO 10, DTOIT1M 5 give 935.
            Money v = *subtotit + cant.value_or(Money()).multiplied(dtoitmonto.value_or(Money()));
            for (const Value &m : dtom)
                v += m.value_or(Money());
            put(d, r, "SUBTOTITLSINDTO", v);
        }
        Value volumen;
        // A missing dimension counts as zero and gives volume 0, while a missing quantity leaves
        // VOLUMEN null.
        if (cant)
            volumen = cant->multiplied(get(d, r, "ANCHO").value_or(Money()))
                          .multiplied(get(d, r, "ALTO").value_or(Money()))
                          .multiplied(get(d, r, "LARGO").value_or(Money()))
                          .divided(Money::fromInt(1000000));
        put(d, r, "VOLUMEN", volumen);
        if (const Value subtotal = get(d, r, "SUBTOTAL"))
            put(d, r, "TOTALSINCONS", *subtotal - get(d, r, "TOTCONSUMO").value_or(Money()));
        if (const Value total = get(d, r, "TOTALFAC"))
            put(d, r, "TOTALSINEXTRA", *total - get(d, r, "EXTRA").value_or(Money()));
        // Written as text; when PEDIDO has six characters or fewer, right() keeps it whole.
        d.setValue(r, QStringLiteral("PEDIDO6"), d.text(r, QStringLiteral("PEDIDO")).right(6));

        // A row adds to SUMDTOIT only when it has both a quantity and an item discount.
        if (cant && dtoitmonto)
            accumulate(sumDtoit, dtoitmonto->multiplied(*cant));
        accumulate(sumCant, cant);
        accumulate(sumPeso, get(d, r, "PESO"));
        accumulate(sumAlter, get(d, r, "ALTERNATIVAS"));
        accumulate(sumPrinc, get(d, r, "PRINCIPALES"));
        accumulate(sumVolumen, volumen);
        for (int k = 0; k < 3; ++k)
            accumulate(sumDto[k], dtom[k]);
    }
    // Needs a second pass because the sums are only complete once the first loop has seen every
    // row.
    for (int r = 0; r < d.rowCount(); ++r) {
        put(d, r, "SUMDTOIT", sumDtoit);
        put(d, r, "SUMCANT", sumCant);
        put(d, r, "SUMPESO", sumPeso);
        put(d, r, "SUMALTER", sumAlter);
        put(d, r, "SUMPRINC", sumPrinc);
        put(d, r, "SUMVOLUMEN", sumVolumen);
        put(d, r, "SUMDTOIT1M", sumDto[0]);
        put(d, r, "SUMDTOIT2M", sumDto[1]);
        put(d, r, "SUMDTOIT3M", sumDto[2]);
        const Value subtotal = get(d, r, "SUBTOTAL");
        if (!subtotal)
            continue;
        const Money neto =
            *subtotal - get(d, r, "DTOMONTO").value_or(Money()) + get(d, r, "ADICIONAL").value_or(Money());
        Money subtotalNeto = neto;
        // Example: SUBTOTAL 1000, DTOMONTO 100, ADICIONAL 0, SUMDTOIT 30, SUMDTOIT1M 20 give
        // SUBTOTALNETO 850 with the flag and 900 without it; SUBTMASDTO is 930 either way.
        if (descuentosAdicionales) {
            subtotalNeto -= sumDtoit.value_or(Money());
            for (const Value &s : sumDto)
                subtotalNeto -= s.value_or(Money());
        }
        put(d, r, "SUBTOTALNETO", subtotalNeto);
        // SUBTMASDTO stays null when no row gave both a quantity and an item discount.
        put(d, r, "SUBTMASDTO", sumDtoit ? Value(neto + *sumDtoit) : std::nullopt);
    }
}

std::optional<PrintData> loadInvoicePrintData(data::Connection &db, qint64 idFactura, bool extranjera,
                                              const QString &orden, bool descuentosAdicionales,
                                              const InvoiceRowsQuery &query)
{
    data::Dataset ds(&db);
    // The filter is appended after the procedure call and before the ORDER BY, so it is on the
    // procedure's result rows.
    ds.setCommandText(QStringLiteral("SELECT * FROM IMPR_FACTURA(:id, :extranjera)") +
                      (query.skipBlankArticles ? QLatin1String(kSkipBlankArticles) : QLatin1String()) +
                      orderBy(orden, query.bodegaGrupoOrder));
    ds.setParam(QStringLiteral("id"), idFactura);
    // The procedure takes its currency switch as the text 'S' or 'N'.
    ds.setParam(QStringLiteral("extranjera"), extranjera ? QStringLiteral("S") : QStringLiteral("N"));
    ds.setPacketRecords(0);
    if (!ds.open())
        return std::nullopt;
    PrintData data = PrintData::fromDataset(ds);
    addInvoiceComputedColumns(data, descuentosAdicionales);
    return data;
}

std::optional<PrintData> loadInvoiceRows(data::Connection &db, qint64 idFactura)
{
    data::Dataset ds(&db);
    // The currency is fixed to 'N', with no filter and no ORDER BY, so invoicePrintDataFrom can
    // apply both later.
    ds.setCommandText(QStringLiteral("SELECT * FROM IMPR_FACTURA(:id, 'N')"));
    ds.setParam(QStringLiteral("id"), idFactura);
    ds.setPacketRecords(0);
    if (!ds.open())
        return std::nullopt;
    return PrintData::fromDataset(ds);
}

PrintData invoicePrintDataFrom(const PrintData &rows, const QString &orden, bool descuentosAdicionales,
                               const InvoiceRowsQuery &query)
{
    std::vector<int> taken;
    // The ARTICULO column index is looked up once and reused for every row.
    const int articulo = rows.columnIndex(QStringLiteral("ARTICULO"));
    for (int r = 0; r < rows.rowCount(); ++r)
        if (!query.skipBlankArticles || !blankArticle(rows.value(r, articulo)))
            taken.push_back(r);
    std::vector<int> keys;
    for (const QString &c : orderColumns(orden, query.bodegaGrupoOrder))
        keys.push_back(rows.columnIndex(c));
    // Rows that tie keep the procedure's order, one of the orders the database may give them.
    std::stable_sort(taken.begin(), taken.end(), [&](int a, int b) {
        // Keys are compared in their listed order, and the first one that differs decides.
        for (int k : keys) {
            const int c = compareAsDatabase(rows.value(a, k), rows.value(b, k));
            if (c != 0)
                return c < 0;
        }
        // Rows equal on every key give false, so stable_sort keeps them in the procedure's order.
        return false;
    });
    // A new set with the same columns gets copies of the kept rows in sorted order; `rows` itself
    // is not changed.
    PrintData data(rows.columns());
    for (int r : taken)
        data.addRow(rows.row(r));
    addInvoiceComputedColumns(data, descuentosAdicionales);
    return data;
}

} // namespace kelvaro::printing
