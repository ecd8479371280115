/*
 * Keeps print rows in memory as a table of QVariant cells, with upper-cased column names mapped to
 * positions by a hash. A table is filled either from every row of a dataset or row by row, and
 * computed columns can be added at any time. Adding a column appends a null cell to each existing
 * row, so every row always has exactly as many cells as there are columns. textOf turns a cell
 * into the text a print shows.
 */
#include "printing/print_data.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "platform/data/dataset.h"
#include "platform/types/clock.h"
#include "platform/types/money.h"

namespace kelvaro::printing {

PrintData::PrintData(const QStringList &columns)
{
    for (const QString &c : columns)
        addColumn(c);
}

PrintData PrintData::fromDataset(data::Dataset &ds)
{
    ds.fetchAll();
    PrintData d(ds.fieldNames());
    const int columns = int(d.m_columns.size());
    d.m_rows.reserve(size_t(ds.recordCount()));
    for (int r = 0; r < ds.recordCount(); ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << ds.value(r, c);
        d.m_rows.push_back(std::move(row));
    }
    return d;
}

int PrintData::addColumn(const QString &name)
{
    // Names are upper-cased before lookup, so "Pref" and "PREF" are one column, and adding a
    // duplicate only returns the existing index.
    const QString key = name.toUpper();
    const int existing = m_index.value(key, -1);
    if (existing >= 0)
        return existing;
    m_columns << key;
    m_index.insert(key, int(m_columns.size()) - 1);
    // Pads rows that are already loaded so that value() can index the new column in any row.
    for (QVariantList &row : m_rows)
        row << QVariant();
    return int(m_columns.size()) - 1;
}

void PrintData::addRow(const QVariantList &values)
{
    QVariantList row = values;
    // Short rows are padded with nulls and long rows are cut to the column count; with 3 columns,
    // 5 values keep the first 3.
    while (row.size() < m_columns.size())
        row << QVariant();
    row.resize(m_columns.size());
    m_rows.push_back(std::move(row));
}

const QVariantList &PrintData::row(int row) const
{
    // A static empty list lets an unknown row return a reference without allocating.
    static const QVariantList none;
    return row >= 0 && row < rowCount() ? m_rows[size_t(row)] : none;
}

QVariant PrintData::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= int(m_columns.size()))
        return {};
    return m_rows[size_t(row)].at(column);
}

QVariant PrintData::value(int row, const QString &column) const
{
    return value(row, columnIndex(column));
}

void PrintData::setValue(int row, const QString &column, const QVariant &v)
{
    // The column is created even when the row is out of range, so a bad row still adds a null
    // column to every row.
    const int c = addColumn(column);
    if (row >= 0 && row < rowCount())
        m_rows[size_t(row)][c] = v;
}

QString PrintData::textOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return dates::toText(v.toDate());
    case QMetaType::QTime:
        return dates::timeText(v.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dates::toText(dt.date()) + QLatin1Char(' ') + dates::timeText(dt.time());
    }
    // Doubles and floats go through Money so that numbers print as the amount type's plain text
    // rather than QVariant's default double text.
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromDouble(v.toDouble()).toPlainString();
    default:
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>().toPlainString();
        return v.toString();
    }
}

QString PrintData::text(int row, const QString &column) const
{
    return textOf(value(row, column));
}

} // namespace kelvaro::printing
