/*
 * Presents a dataset as a flat table model. reset takes a snapshot of the field list and the row
 * count; it runs on construction and whenever the dataset reports rowsChanged, while rowUpdated
 * only repaints one row. data reads each cell straight from the dataset, formatting numeric fields
 * through Money and all other fields through displayText. fetchMore pulls further rows on demand
 * and inserts them. Meanwhile m_fetching keeps the dataset's own rowsChanged from resetting the
 * model.
 */
#include "platform/ui/dataset_model.h"

#include "platform/types/clock.h"
#include "platform/types/money.h"
#include "platform/types/number_format.h"

namespace kelvaro::ui {

QString displayText(const QVariant &v)
{
    // A null value of any type shows as empty text.
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return dates::toText(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dates::toText(dt.date()) + QLatin1Char(' ') + dates::timeText(dt.time());
    }
    case QMetaType::QTime:
        return dates::timeText(v.toTime());
    case QMetaType::Double:
    case QMetaType::Float:
        // Precision -1 gives the fewest digits that read back as the same value, with no exponent:
        // 12.50 shows as 12.5.
        return QString::number(v.toDouble(), 'f', -1);
    default:
        // Money is a registered custom type with no fixed id to use as a case label, so it is
        // tested here.
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>().toPlainString();
        return v.toString();
    }
}

bool isNumeric(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return v.metaType() == QMetaType::fromType<Money>();
    }
}

DatasetModel::DatasetModel(data::Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    connect(dataset, &data::Dataset::rowsChanged, this, &DatasetModel::reset);
    connect(dataset, &data::Dataset::rowUpdated, this, [this](int row) {
        // Rows beyond the snapshot count are ignored; they appear after the next reset or fetch.
        if (row >= 0 && row < m_rows)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    reset();
}

void DatasetModel::reset()
{
    // Skipped while fetchMore runs, because fetchMore inserts the new rows itself.
    if (m_fetching)
        return;
    beginResetModel();
    m_fields = m_dataset ? m_dataset->fieldNames() : QStringList();
    m_rows = m_dataset ? m_dataset->recordCount() : 0;
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataset || !index.isValid() || index.row() >= m_rows || index.column() >= m_fields.size())
        return {};
    const QString &field = m_fields.at(index.column());
    const auto dec = m_decimals.constFind(field);
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = m_dataset->value(index.row(), index.column());
        // A numeric field's value goes through Money with the field's decimals; grouped fields
        // also get thousands separators through NumberFormat.
        if (dec != m_decimals.cend() && !v.isNull())
            return m_grouped.contains(field) ? NumberFormat{}.number(Money::fromVariant(v), *dec)
                                             : Money::fromVariant(v).toString(*dec);
        return displayText(v);
    }
    case Qt::EditRole: {
        const QVariant v = m_dataset->value(index.row(), index.column());
        // Exporters and sums get a Money for numeric fields, whatever type the dataset stores;
        // other fields keep their raw value.
        if (dec != m_decimals.cend() && !v.isNull())
            return QVariant::fromValue(Money::fromVariant(v));
        return v;
    }
    case Qt::TextAlignmentRole:
        if (dec != m_decimals.cend())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // A field with no title shows its own name.
    return m_titles.value(m_fields.at(section), m_fields.at(section));
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    // Only the root has rows to fetch, and only while the dataset is open and has not yet fetched
    // all of them.
    return !parent.isValid() && m_dataset && m_dataset->isOpen() && !m_dataset->allFetched();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const int before = m_dataset->recordCount();
    // The dataset announces the new rows with rowsChanged; here they are inserted rather than reset, so
    // that the grid keeps its position and selection.
    m_fetching = true;
    m_dataset->fetchMore();
    m_fetching = false;
    // For example, 100 rows before and 150 after inserts rows 100 to 149; if no rows arrived,
    // nothing is announced.
    const int after = m_dataset->recordCount();
    if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        m_rows = after;
        endInsertRows();
    }
}

} // namespace kelvaro::ui
