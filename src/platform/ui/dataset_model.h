#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>

#include "platform/data/dataset.h"

namespace kelvaro::ui {

// The rows of a dataset as a table for a grid. Columns are the dataset's fields; a field declared
// numeric shows as an amount with its decimals, right-aligned. The display role gives the text the grid
// shows (dates as yyyy/mm/dd); the edit role gives the typed value (Money for numeric fields) for
// exporters and sums.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetModel(data::Dataset *dataset, QObject *parent = nullptr);

    data::Dataset *dataset() const { return m_dataset; }
    void setTitle(const QString &field, const QString &title) { m_titles.insert(field.toUpper(), title); }
    // groups: thousands separated ("#,###.00"), as a document shows an amount.
    void setNumeric(const QString &field, int decimals, bool groups = false)
    {
        m_decimals.insert(field.toUpper(), decimals);
        if (groups)
            m_grouped.insert(field.toUpper());
        else
            m_grouped.remove(field.toUpper());
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void reset();

    QPointer<data::Dataset> m_dataset;
    QStringList m_fields;
    int m_rows = 0;
    bool m_fetching = false;
    QHash<QString, QString> m_titles;
    QHash<QString, int> m_decimals;
    QSet<QString> m_grouped;
};

// Display text of a value as grids, prints and exports show it.
QString displayText(const QVariant &value);
// True for counts and amounts (integers, floating values, Money).
bool isNumeric(const QVariant &value);

} // namespace kelvaro::ui
