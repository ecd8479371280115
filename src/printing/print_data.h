#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace kelvaro::data {
class Dataset;
}

namespace kelvaro::printing {

// The rows a layout prints from: those of a print procedure (one per item, the header and totals
// repeated on each) or of the accounting lines. Held in memory and walked by the passes; columns
// are found by their upper-case name. A vocabulary may add computed columns after loading.
class PrintData
{
public:
    PrintData() = default;
    explicit PrintData(const QStringList &columns);
    // Every row of an open dataset.
    static PrintData fromDataset(data::Dataset &ds);

    const QStringList &columns() const { return m_columns; }
    int columnIndex(const QString &name) const { return m_index.value(name.toUpper(), -1); }
    // Adds a column (null in every row) unless it exists; returns its index.
    int addColumn(const QString &name);
    void addRow(const QVariantList &values);

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    // A row's values in the order of columns(); empty for an unknown row.
    const QVariantList &row(int row) const;
    // Null for an unknown column or row.
    QVariant value(int row, const QString &column) const;
    QVariant value(int row, int column) const;
    void setValue(int row, const QString &column, const QVariant &v);
    // The value as the print shows a column's text: dates yyyy/mm/dd, times hh:mm:ss, numbers plain.
    QString text(int row, const QString &column) const;
    static QString textOf(const QVariant &v);

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
    std::vector<QVariantList> m_rows;
};

} // namespace kelvaro::printing
