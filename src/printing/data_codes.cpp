/*
 * Binds data codes to what they print. A CodeContext carries one layout item, its place and its
 * data row; its print helpers hand these to the LayoutPrinter's output routines. lookup and rows
 * run statements whose parameters come from the document id and the row. DataCodes keeps one hash
 * per code set; addColumns and addLookups turn static tables into providers, and find gives the
 * layout printer the provider of an item's code.
 */
#include "printing/data_codes.h"

#include <QRegularExpression>

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "printing/layout.h"
#include "printing/layout_printer.h"
#include "printing/print_data.h"

namespace kelvaro::printing {

QVariant CodeContext::column(const QString &name) const
{
    // Without print data every column reads as an invalid QVariant.
    return data ? data->value(row, name) : QVariant();
}

QString CodeContext::text(const QString &name) const
{
    return PrintData::textOf(column(name));
}

void CodeContext::printText(const QString &s) const
{
    printer.imprima_cadena(item, s, x, y);
}

void CodeContext::printNumber(const QVariant &value, bool currency) const
{
    printer.imprima_numero(item, value, item.DAFO_FORMATO, currency, x, y);
}

void CodeContext::printPercent(const QVariant &value) const
{
    printer.imprima_porcentaje(item, value, item.DAFO_FORMATO, x, y);
}

void CodeContext::printMemo(const QString &s, MemoRule rule) const
{
    printer.imprima_memo(item, s, rule, x, y);
}

void CodeContext::printPicture(const QImage &image, const QRectF &rect, const QString &what) const
{
    printer.imprima_imagen(image, rect, what);
}

QVariantMap CodeContext::parameters(const QString &sql) const
{
    // Each :NAME in the statement becomes a parameter; a name that appears twice is bound once, to
    // the same value.
    static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    QVariantMap params;
    for (auto m = param.globalMatch(sql); m.hasNext();) {
        const QString name = m.next().captured(1);
        // ID in any letter case is the document id: it is bound as a whole number when it reads as
        // one ("1234" becomes 1234), and as text otherwise. Any other name, such as :NIT, takes
        // the text of that column of the current row.
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) {
            bool numeric = false;
            const qint64 id = printer.id_documento.toLongLong(&numeric);
            params.insert(name, numeric ? QVariant(id) : QVariant(printer.id_documento));
        } else {
            params.insert(name, text(name));
        }
    }
    return params;
}

QVariant CodeContext::lookup(const QString &sql) const
{
    // Without a connection nothing is run and the result is null.
    if (!printer.conexion)
        return {};
    bool ok = true;
    const QVariant v = printer.conexion->scalar(sql, parameters(sql), &ok);
    if (!ok)
        printer.stop(QString()); // the error handler has shown the database's message
    return v;
}

std::vector<QVariantList> CodeContext::rows(const QString &sql) const
{
    std::vector<QVariantList> out;
    if (!printer.conexion)
        return out;
    data::Dataset ds(printer.conexion);
    ds.setCommandText(sql);
    const QVariantMap params = parameters(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        ds.setParam(it.key(), it.value());
    ds.setPacketRecords(0);
    if (!ds.open())
        printer.stop(QString());
    ds.fetchAll();
    // Each row keeps the statement's column order, so callers read the first column as value(0).
    const int columns = int(ds.fieldNames().size());
    for (int r = 0; r < ds.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < columns; ++c)
            row << ds.value(r, c);
        out.push_back(std::move(row));
    }
    return out;
}

// QHash::insert replaces a code that is already in the set; this is how a later registration wins.
void DataCodes::add(CodeSet set, const QString &code, CodeProvider provider)
{
    (set == CodeSet::Header ? m_header : m_item).insert(code, std::move(provider));
}

void DataCodes::addColumns(CodeSet set, std::span<const ColumnCode> table)
{
    for (const ColumnCode &c : table) {
        // Column and kind are copied into the provider, which outlives this loop.
        const QString column = QString::fromLatin1(c.column);
        const ValueKind kind = c.kind;
        add(set, QString::fromUtf8(c.code), [column, kind](const CodeContext &ctx) {
            switch (kind) {
            case ValueKind::Text:
                ctx.printText(ctx.text(column));
                break;
            case ValueKind::Amount:
                ctx.printNumber(ctx.column(column), true);
                break;
            case ValueKind::Quantity:
                ctx.printNumber(ctx.column(column), false);
                break;
            case ValueKind::Percent:
                ctx.printPercent(ctx.column(column));
                break;
            }
        });
    }
}

void DataCodes::addLookups(CodeSet set, std::span<const LookupCode> table)
{
    for (const LookupCode &c : table) {
        const QString sql = QString::fromUtf8(c.sql);
        const QString onlyWhen = c.onlyWhen ? QString::fromLatin1(c.onlyWhen) : QString();
        add(set, QString::fromUtf8(c.code), [sql, onlyWhen](const CodeContext &ctx) {
            // A lookup gated by onlyWhen is skipped while that column is blank or only spaces, so
            // no statement runs with an empty parameter.
            if (!onlyWhen.isEmpty() && ctx.text(onlyWhen).trimmed().isEmpty())
                return;
            const QString value = PrintData::textOf(ctx.lookup(sql));
            // An empty result prints nothing.
            if (!value.isEmpty())
                ctx.printText(value);
        });
    }
}

QStringList DataCodes::codes(CodeSet set) const
{
    QStringList out = (set == CodeSet::Header ? m_header : m_item).keys();
    // QHash keeps no order; sorting makes the list stable.
    out.sort();
    return out;
}

const CodeProvider *DataCodes::find(CodeSet set, const QString &code) const
{
    const auto &map = set == CodeSet::Header ? m_header : m_item;
    const auto it = map.constFind(code);
    // The pointer stays valid until the set is changed.
    return it == map.constEnd() ? nullptr : &it.value();
}

} // namespace kelvaro::printing
