/*
 * Presents a data::Dataset as a flat Qt table and provides the delegate that edits its cells.
 * RowsModel keeps m_rows, which maps each grid row to a dataset row. rowsNow builds that map from
 * the optional row filter, plus the appended buffer row while the dataset inserts. The model does
 * not watch the dataset, so refresh must follow every change to it. Reads take the stored record,
 * or the dataset's current buffer for the row in edit or insert. Writes go through setData to the
 * Editor callback or straight into the field, then refresh.
 */
#include "returns/row_editor.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

#include "platform/types/clock.h"
#include "platform/types/number_format.h"

namespace kelvaro::returns {

using data::Dataset;

RowsModel::RowsModel(Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{}

void RowsModel::setColumns(const QVector<Column> &columns)
{
    // A reset rather than column inserts, because both the columns and the row map are rebuilt and
    // every index a view holds becomes stale.
    beginResetModel();
    m_columns = columns;
    m_rows = rowsNow();
    endResetModel();
}

int RowsModel::columnOf(const QString &field) const
{
    // Linear search by field name; the first column with that field wins, and -1 comes back when
    // none has it, so callers must check before building an index.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field == field)
            return c;
    return -1;
}

void RowsModel::setReadOnly(const QString &field, bool readOnly)
{
    // Only the set changes and no signal is emitted; flags() and setData read it on their next
    // call, so an editor already open stays open.
    if (readOnly)
        m_locked.insert(field);
    else
        m_locked.remove(field);
}

// Tells whether a dataset row's values live in the edit buffer rather than in the stored records.
// That is the current record in Edit state, or the one-past-the-end row in Insert state. Browse
// has no buffer row.
bool RowsModel::isBuffer(int datasetRow) const
{
    if (!m_dataset)
        return false;
    switch (m_dataset->state()) {
    case Dataset::State::Edit:
        return datasetRow == m_dataset->recNo();
    case Dataset::State::Insert:
        return datasetRow == m_dataset->recordCount();
    case Dataset::State::Browse:
        break;
    }
    return false;
}

QVector<int> RowsModel::rowsNow() const
{
    QVector<int> rows;
    // A closed or missing dataset gives an empty map, so the grid shows no rows instead of reading
    // from it.
    if (!m_dataset || !m_dataset->isOpen())
        return rows;
    const int n = m_dataset->recordCount();
    // Each stored record goes through the filter. E.g. with 3 records and a filter that keeps 0
    // and 2, the map is {0, 2}.
    for (int r = 0; r < n; ++r)
        if (!m_filter || m_filter(r))
            rows << r;
    // The insert buffer is appended unfiltered at index recordCount(), so a new line shows before
    // its fields could match the filter. With the example above the map becomes {0, 2, 3}.
    if (m_dataset->state() == Dataset::State::Insert)
        rows << n;
    return rows;
}

int RowsModel::datasetRow(int gridRow) const
{
    // Grid rows outside the map give -1, which value() turns into an empty QVariant.
    return gridRow >= 0 && gridRow < m_rows.size() ? m_rows[gridRow] : -1;
}

int RowsModel::gridRow(int datasetRow) const
{
    // -1 when the dataset row is filtered out or lies beyond the map.
    return int(m_rows.indexOf(datasetRow));
}

QVariant RowsModel::value(int gridRow, const QString &field) const
{
    const int r = datasetRow(gridRow);
    if (r < 0 || !m_dataset)
        return {};
    // The buffer row reads the dataset's current field values, which are not stored yet. Other
    // rows read by position and by the field's index.
    if (isBuffer(r))
        return m_dataset->value(field);
    return m_dataset->value(r, m_dataset->fieldIndex(field));
}

void RowsModel::refresh()
{
    // Only the row counts are compared. The tail that grew or shrank is announced as inserted or
    // removed rows, then every remaining cell is reported changed, because rows inside may have
    // shifted. E.g. 4 rows before and 5 after: row 4 is inserted, then rows 0 to 4 are signalled
    // across all columns.
    const QVector<int> rows = rowsNow();
    const int before = int(m_rows.size()), after = int(rows.size());
    if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        m_rows = rows;
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        m_rows = rows;
        endRemoveRows();
    } else {
        m_rows = rows;
    }
    // Skipped for an empty grid or an empty column set, where index(after - 1, …) would not be a
    // valid cell.
    if (after > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(after - 1, int(m_columns.size()) - 1));
}

int RowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no rows or columns under it.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const Column &c = m_columns[index.column()];
    // Amount columns (decimals 0 or more) are right-aligned; text columns get no alignment of
    // their own.
    if (role == Qt::TextAlignmentRole)
        return c.decimals >= 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // A shownField lets a code column display its looked-up name, while flags and setData still
    // use the code field.
    const QVariant v = value(index.row(), c.shownField.isEmpty() ? c.field : c.shownField);
    // Null values show as empty text, not as 0 or an invalid date.
    if (v.isNull())
        return QString();
    // Amounts are edited as Money's plain string and displayed through NumberFormat with the
    // column's decimals and grouping, so the editor never receives thousands separators.
    if (c.decimals >= 0) {
        const Money m = Money::fromVariant(v);
        if (role == Qt::EditRole)
            return m.toPlainString();
        return NumberFormat().number(m, c.decimals, c.groups);
    }
    // Dates go through dates::toText; any other value uses the variant's own string conversion.
    if (v.typeId() == QMetaType::QDate)
        return dates::toText(v.toDate());
    return v.toString();
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A cell is editable only when its column is marked editable and its field is not in the
    // locked set.
    if (index.isValid() && index.column() < m_columns.size() && m_columns[index.column()].editable &&
        !m_locked.contains(m_columns[index.column()].field))
        f |= Qt::ItemIsEditable;
    return f;
}

bool RowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Applies the same test as flags(), so a locked or read-only field also refuses a direct
    // setData call.
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable) || !m_dataset)
        return false;
    const int r = datasetRow(index.row());
    const QString field = m_columns[index.column()].field;
    const QString text = value.toString();
    bool ok = false;
    // With an Editor the callback does the write and decides whether it was accepted, and its
    // answer goes back to the view.
    if (m_editor) {
        ok = m_editor(r, field, text);
    } else {
        // The buffer row is already current, so only other rows need the cursor moved before the
        // write. The text is stored unconverted.
        if (!isBuffer(r))
            m_dataset->setRecNo(r);
        m_dataset->setValue(field, text);
        ok = true;
    }
    // Runs even when the edit is refused, because the callback may have changed other rows, added
    // a line or cancelled the buffer.
    refresh();
    return ok;
}

RowsDelegate::RowsDelegate(QObject *keyFilter, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_keyFilter(keyFilter)
{}

QWidget *RowsDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    // A combo replaces the default editor only when the choices callback is set and returns items.
    // It accepts text of its own only where the free-text callback agrees, and typed text is never
    // added to the list.
    const QStringList choices = m_choices ? m_choices(index) : QStringList();
    if (!choices.isEmpty()) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(m_freeText && m_freeText(index));
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(choices);
        editor = combo;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    // The key filter receives the editor's events before the editor does, so window shortcuts
    // still work while a cell is open.
    if (editor && m_keyFilter)
        editor->installEventFilter(m_keyFilter);
    return editor;
}

void RowsDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // The cell's edit value is set as the combo's current text instead of being matched to an
        // index.
        combo->setCurrentText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void RowsDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Only a change is written: moving through a cell does not run its field's rule.
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // The comparison uses the edit-role text, so in an amount column the typed text must
        // differ from Money's plain string to count as a change.
        if (combo->currentText() != index.data(Qt::EditRole).toString())
            model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        if (line->text() != index.data(Qt::EditRole).toString())
            model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    // Any other editor falls back to the base delegate, which writes its value without this change
    // test.
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace kelvaro::returns
