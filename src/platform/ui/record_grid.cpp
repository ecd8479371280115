/*
 * Binds a Dataset to a DataGrid. RecordModel shows the dataset's rows through the configured
 * columns, including the edit buffer of the row in edit, and passes accepted cell edits to its
 * write callback. RecordDelegate limits and aligns cell editors and queues each commit. RecordGrid
 * owns the model, routes write to its own write, and keeps the grid's current cell and the
 * dataset's current record in step both ways, with m_moving guarding its own moves. Edits go
 * through edit, post, cancel, insert and remove, which call the optional beforePost, newRow,
 * changed and moved callbacks.
 */
#include "platform/ui/record_grid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/types/number_format.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_model.h"

namespace kelvaro::ui {

using Kind = RecordModel::Column::Kind;

// ---- model -----------------------------------------------------------------------------------------

RecordModel::RecordModel(data::Dataset *dataset, QVector<Column> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
    , m_columns(std::move(columns))
{
    // A change in the row set resets the model, while one updated row only repaints that row.
    connect(dataset, &data::Dataset::rowsChanged, this, &RecordModel::reload);
    connect(dataset, &data::Dataset::rowUpdated, this, &RecordModel::refreshRow);
    reload();
}

// Field names match without regard to case; -1 when no column has the field.
int RecordModel::column(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RecordModel::reload()
{
    beginResetModel();
    m_rows = m_dataset ? m_dataset->recordCount() : 0;
    endResetModel();
}

void RecordModel::refreshRow(int row)
{
    // Out-of-range rows are ignored, so callers may pass recNo() when it is -1.
    if (row >= 0 && row < m_rows)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int RecordModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int RecordModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordModel::fieldValue(int row, const Column &c) const
{
    // The row being typed into shows its edit buffer.
    if (m_dataset->state() == data::Dataset::State::Edit && row == m_dataset->recNo())
        return m_dataset->value(c.field);
    return m_dataset->value(row, m_dataset->fieldIndex(c.field));
}

QVariant RecordModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataset || !index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size())
        return {};
    const Column &c = m_columns.at(index.column());
    const QVariant v = fieldValue(index.row(), c);
    switch (role) {
    case Qt::DisplayRole:
        // A Flag column draws only its check box, with no text.
        if (c.kind == Kind::Flag)
            return {};
        // Amounts display through NumberFormat with the column's decimals; a null value shows
        // blank rather than zero.
        if (c.kind == Kind::Amount)
            return v.isNull() ? QString() : NumberFormat().number(Money::fromVariant(v), c.decimals);
        return displayText(v);
    case Qt::EditRole:
        if (c.kind == Kind::Amount)
            return v.isNull() ? QVariant() : QVariant::fromValue(Money::fromVariant(v));
        return v;
    case Qt::CheckStateRole:
        // Only the text "S" is checked; any other value, null included, is unchecked.
        if (c.kind == Kind::Flag)
            return v.toString() == QLatin1String("S") ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (c.kind == Kind::Amount || c.kind == Kind::Integer)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        // Every other role is asked of the optional rowStyle callback with the row and role.
        return rowStyle ? rowStyle(index.row(), role) : QVariant();
    }
}

// Commas are stripped first, so " 1,234.50 " reaches Money::parse as "1234.50". Blank text gives a
// default Money instead of a failure.
std::optional<Money> RecordModel::typedAmount(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return Money();
    return Money::parse(t);
}

bool RecordModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A cell that flags() makes neither editable nor checkable is refused before any conversion.
    if (!m_dataset || !index.isValid() ||
        !(flags(index) & Qt::ItemIsEditable || flags(index) & Qt::ItemIsUserCheckable))
        return false;
    const Column &c = m_columns.at(index.column());
    QVariant v;
    if (c.kind == Kind::Flag) {
        if (role != Qt::CheckStateRole && role != Qt::EditRole)
            return false;
        // The check box sends a check state, and an edit sends text, where "S" or anything
        // QVariant reads as true turns the flag on; the stored value is "S" or "N".
        const bool on = role == Qt::CheckStateRole
                            ? value.toInt() == Qt::Checked
                            : (value.toString() == QLatin1String("S") || value.toBool());
        v = on ? QStringLiteral("S") : QStringLiteral("N");
    } else if (role != Qt::EditRole) {
        return false;
    } else if (c.kind == Kind::Amount) {
        // A Money from the editor is taken as it is, and text goes through typedAmount.
        const auto m = value.metaType() == QMetaType::fromType<Money>() ? std::optional(value.value<Money>())
                                                                        : typedAmount(value.toString());
        if (!m)
            return false; // not a number: the cell keeps what it had
        v = QVariant::fromValue(*m);
    } else if (c.kind == Kind::Integer) {
        // Blank text stores null, and text that is not a whole number is refused, so "12a" leaves
        // the cell unchanged.
        const QString t = value.toString().trimmed();
        bool ok = t.isEmpty();
        const qlonglong n = t.toLongLong(&ok);
        if (!t.isEmpty() && !ok)
            return false;
        v = t.isEmpty() ? QVariant() : QVariant(n);
    } else {
        QString t = value.toString();
        // Text longer than a positive maxLength is cut, so with 4 "abcdef" becomes "abcd"; 0 means
        // no limit.
        if (c.maxLength > 0 && t.size() > c.maxLength)
            t.truncate(c.maxLength);
        v = t;
    }
    // Only a change is a change: a cell left as it was runs no rule.
    const QVariant before = fieldValue(index.row(), c);
    // Amounts compare as Money, so an equal amount held in another variant type is unchanged; a
    // null stored amount always differs.
    const bool same = c.kind == Kind::Amount
                          ? !before.isNull() && Money::fromVariant(before) == v.value<Money>()
                          : before == v;
    if (same)
        return true;
    // With no write callback, or when it refuses, the edit is rejected and the cell shows its old
    // value.
    if (!write || !write(index.row(), c.field, v))
        return false;
    refreshRow(index.row());
    return true;
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns.at(section).title;
}

Qt::ItemFlags RecordModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const Column &c = m_columns.at(index.column());
    // A read-only model or column leaves cells selectable but neither editable nor checkable.
    if (m_readOnly || c.readOnly)
        return f;
    if (c.kind == Kind::Flag)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

// ---- delegate ------------------------------------------------------------------------------------------

QWidget *RecordDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    // The column comes from the source RecordModel, looked up behind a proxy when there is one,
    // using the index's column as it is.
    QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
    auto *box = qobject_cast<QLineEdit *>(w);
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model());
    const auto *model = qobject_cast<const RecordModel *>(proxy ? proxy->sourceModel() : index.model());
    if (box && model) {
        const auto &c = model->columns().at(index.column());
        if (c.kind == Kind::Text && c.maxLength > 0)
            box->setMaxLength(c.maxLength);
        if (c.kind == Kind::Amount || c.kind == Kind::Integer)
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return w;
}

void RecordDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = qobject_cast<QLineEdit *>(editor);
    if (!box) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // The write runs from the event loop after the delegate returns, and the persistent index
    // drops it if the row is gone by then.
    const QPersistentModelIndex at(index);
    const QString text = box->text();
    QMetaObject::invokeMethod(
        model,
        [model, at, text] {
            if (at.isValid())
                model->setData(at, text, Qt::EditRole);
        },
        Qt::QueuedConnection);
}

// ---- grid ----------------------------------------------------------------------------------------------

RecordGrid::RecordGrid(DataGrid *grid, data::Dataset *dataset, QVector<RecordModel::Column> columns,
                       QObject *parent)
    : QObject(parent)
    , m_grid(grid)
    , m_dataset(dataset)
    , m_model(new RecordModel(dataset, std::move(columns), this))
{
    // Every accepted cell edit reaches RecordGrid::write, which moves the dataset to that row and
    // puts it in edit.
    m_model->write = [this](int row, const QString &field, const QVariant &value) {
        return write(row, field, value);
    };
    grid->setSourceModel(m_model);
    grid->setItemDelegate(new RecordDelegate(grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // F2 is the windows' save key, not the grid's edit key.
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Rows stay in the order the window keeps them: sorting would move the row being typed.
    grid->setSortingEnabled(false);
    // Moves the user makes in the grid reach the dataset through currentChanged.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &RecordGrid::currentChanged);
    // A reset (rows added or removed) loses the grid's position: it follows the dataset's.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { select(m_dataset->recNo()); });
    grid->installEventFilter(this);
}

bool RecordGrid::eventFilter(QObject *watched, QEvent *event)
{
    // While a cell is typed into its box has the keys; the grid sees them only between cells.
    if (watched != m_grid || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *k = static_cast<QKeyEvent *>(event);
    // Modified keys, and any key on a read-only model, get the grid's normal handling.
    if (k->modifiers() != Qt::NoModifier || m_model->readOnly())
        return QObject::eventFilter(watched, event);
    const QVector<int> rows = shownRows();
    // last is true on an empty grid or when the dataset's current row is the bottom shown row.
    const bool last = rows.isEmpty() || rows.last() == currentRow();
    // The keys of a grid one types into: Insert and Down past the last row add a row, Enter moves on to
    // the next cell as Tab does.
    if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && last && !isNew())) {
        insert();
        focusField(m_model->columns().first().field);
        return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && m_enterMovesOn &&
        m_grid->currentIndex().isValid()) {
        const QModelIndex at = m_grid->currentIndex();
        const int next = at.column() + 1;
        // Enter in the last column goes to the first column of the next row. On the very last cell
        // it stays put but is still consumed.
        if (next < m_model->columnCount())
            m_grid->setCurrentIndex(at.sibling(at.row(), next));
        else if (at.row() + 1 < m_grid->model()->rowCount())
            m_grid->setCurrentIndex(at.sibling(at.row() + 1, 0));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void RecordGrid::setRowFilter(std::function<bool(int)> accept)
{
    m_grid->proxy()->setRowFilter(std::move(accept));
}

void RecordGrid::refilter()
{
    m_grid->proxy()->refilter();
    // Filtering can lose the grid's position, so it is put back on the dataset's current record.
    select(m_dataset->recNo());
}

bool RecordGrid::editing() const
{
    // Any state other than Browse counts as editing.
    return m_dataset->state() != data::Dataset::State::Browse;
}

int RecordGrid::currentRow() const
{
    // -1 on an empty dataset, whatever recNo() says.
    return m_dataset->recordCount() > 0 ? m_dataset->recNo() : -1;
}

// Maps a dataset row to its row in the filtered view; -1 when out of range or filtered out.
int RecordGrid::viewRow(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return -1;
    const QModelIndex i = m_grid->proxy()->mapFromSource(m_model->index(row, 0));
    return i.isValid() ? i.row() : -1;
}

QVector<int> RecordGrid::shownRows() const
{
    QVector<int> rows;
    for (int r = 0; r < m_grid->proxy()->rowCount(); ++r)
        rows << m_grid->proxy()->mapToSource(m_grid->proxy()->index(r, 0)).row();
    return rows;
}

void RecordGrid::select(int row)
{
    const int view = viewRow(row);
    const QModelIndex current = m_grid->currentIndex();
    // A hidden row, or one already current, changes nothing, so no needless currentChanged is
    // sent.
    if (view < 0 || (current.isValid() && current.row() == view))
        return;
    // m_moving makes currentChanged ignore this move, which would otherwise go back to
    // setCurrentRow. The current column is kept, or column 0 when there is no current cell.
    m_moving = true;
    m_grid->setCurrentIndex(m_grid->proxy()->index(view, current.isValid() ? current.column() : 0));
    m_moving = false;
}

void RecordGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (m_moving)
        return;
    const int row = current.isValid() ? m_grid->proxy()->mapToSource(current).row() : -1;
    const int before = previous.isValid() ? m_grid->proxy()->mapToSource(previous).row() : -1;
    // A move between columns of the dataset's current row needs nothing.
    if (row == before && row == m_dataset->recNo())
        return;
    if (row != m_dataset->recNo() && !setCurrentRow(row)) {
        // The row in edit was refused: the user stays on it.
        QMetaObject::invokeMethod(
            this, [this] { select(m_dataset->recNo()); }, Qt::QueuedConnection);
    }
}

bool RecordGrid::setCurrentRow(int row)
{
    // Moving to the current record only re-syncs the grid, and nothing is posted.
    if (row == m_dataset->recNo() && row >= 0) {
        select(row);
        return true;
    }
    // The record in edit must post before the dataset leaves it; a refused save keeps the dataset
    // where it was.
    if (!post())
        return false;
    // A negative row, or one the dataset refuses, fails after the post, with the edit already
    // saved.
    if (row < 0 || !m_dataset->setRecNo(row))
        return false;
    select(row);
    if (moved)
        moved(row);
    return true;
}

void RecordGrid::edit()
{
    if (editing())
        return;
    // With no record to edit, editing starts a new one instead.
    if (m_dataset->recordCount() == 0 || m_dataset->recNo() < 0) {
        insert();
        return;
    }
    // A record put in edit here already exists, so cancel restores it rather than removing it.
    m_new = false;
    m_dataset->edit();
}

void RecordGrid::commitEditor()
{
    // A value still in the cell's box counts as typed.
    const QModelIndex at = m_grid->currentIndex();
    // Only a QLineEdit open on the current cell is committed.
    auto *box = qobject_cast<QLineEdit *>(at.isValid() ? m_grid->indexWidget(at) : nullptr);
    if (!box)
        return;
    const QString text = box->text();
    // The grid closes the box as it does when the user leaves it, without writing it: it is written
    // here, now, so that what follows (the checks of a save) sees it.
    QMetaObject::invokeMethod(m_grid, "closeEditor", Q_ARG(QWidget *, box),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    // Written straight to the grid's model rather than through the delegate's queued path, so the
    // value is in the dataset before this returns.
    m_grid->model()->setData(at, text, Qt::EditRole);
}

bool RecordGrid::post()
{
    commitEditor();
    if (!editing())
        return true;
    commitEditor();
    // beforePost can refuse the save, leaving the record in edit.
    if (beforePost && !beforePost())
        return false;
    if (!editing())
        return true; // the check dropped the row
    // The row is read before post() so the repaint targets the record just saved.
    const int row = m_dataset->recNo();
    m_dataset->post();
    m_new = false;
    m_model->refreshRow(row);
    return true;
}

void RecordGrid::cancel()
{
    if (!editing())
        return;
    // m_new is read before it is reset. A new row was already stored by insert, so it is removed
    // after the cancel, while an existing row is only repainted.
    const bool nueva = m_new;
    const int row = m_dataset->recNo();
    m_dataset->cancel();
    m_new = false;
    if (nueva)
        m_dataset->remove();
    else
        m_model->refreshRow(row);
    if (moved)
        moved(m_dataset->recordCount() > 0 ? m_dataset->recNo() : -1);
}

bool RecordGrid::insert()
{
    // Any record in edit is saved first, and a refused save blocks the insert.
    if (!post())
        return false;
    // The new row is stored in the dataset at once (still pending) so that the grid can show it, and
    // then put in edit: cancelling it removes it again.
    m_dataset->append();
    // newRow runs while the appended record is still in its first edit, before it is stored.
    if (newRow)
        newRow();
    m_dataset->post();
    m_dataset->last();
    m_dataset->edit();
    m_new = true;
    // refilter also re-selects the dataset's current record, which brings the grid onto the new
    // row.
    refilter();
    m_model->refreshRow(m_dataset->recNo());
    if (moved)
        moved(m_dataset->recNo());
    return true;
}

bool RecordGrid::remove()
{
    // An unsaved new row goes through cancel, which removes it and reports the move.
    if (editing() && m_new) {
        cancel();
        return true;
    }
    // An existing record in edit loses its changes before it is removed.
    if (editing())
        m_dataset->cancel();
    m_new = false;
    // False on an empty dataset or when the dataset refuses the removal.
    if (m_dataset->recordCount() == 0 || !m_dataset->remove())
        return false;
    if (moved)
        moved(m_dataset->recordCount() > 0 ? m_dataset->recNo() : -1);
    return true;
}

void RecordGrid::setValue(const QString &field, const QVariant &value)
{
    // edit() puts the current record in edit, or inserts one when there is none. Unlike write, no
    // changed callback runs.
    edit();
    m_dataset->setValue(field, value);
    m_model->refreshRow(m_dataset->recNo());
}

void RecordGrid::refresh()
{
    m_model->refreshRow(m_dataset->recNo());
}

void RecordGrid::focusField(const QString &field)
{
    // Does nothing when the field is not a column or the current record is filtered out.
    const int col = m_model->column(field);
    const int view = viewRow(m_dataset->recNo());
    if (col < 0 || view < 0)
        return;
    // Guarded as in select, so the dataset is not moved again.
    m_moving = true;
    m_grid->setCurrentIndex(m_grid->proxy()->index(view, col));
    m_moving = false;
    m_grid->setFocus();
}

bool RecordGrid::write(int row, const QString &field, const QVariant &value)
{
    // An edit on another row first moves the dataset there, posting the record in edit; if that
    // fails the cell edit is refused.
    if (row != m_dataset->recNo() && !setCurrentRow(row))
        return false;
    edit();
    m_dataset->setValue(field, value);
    // changed runs once the value is in the dataset, so it can read it.
    if (changed)
        changed(field);
    m_model->refreshRow(m_dataset->recNo());
    return true;
}

} // namespace kelvaro::ui
