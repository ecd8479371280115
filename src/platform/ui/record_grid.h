#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVector>
#include <functional>

#include "platform/data/dataset.h"

namespace kelvaro::ui {

class DataGrid;

// The rows of a dataset as an editable table: the columns a window chooses, in its order and with its
// titles. The dataset's current row shows what is being typed into it (its edit buffer).
class RecordModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        enum class Kind {
            Text,
            Amount,  // Money shown with group separators and `decimals` places
            Integer, // whole numbers
            Flag,    // 'S'/'N' shown as a check box
        };
        QString field;
        QString title;
        Kind kind = Kind::Text;
        int decimals = 2;
        bool readOnly = false;
        int maxLength = 0; // text: the column's width in the database; 0 for no limit
    };

    RecordModel(data::Dataset *dataset, QVector<Column> columns, QObject *parent = nullptr);

    data::Dataset *dataset() const { return m_dataset; }
    const QVector<Column> &columns() const { return m_columns; }
    int column(const QString &field) const;
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }

    // A value typed into a cell: the row is already the dataset's current row, in edit, with the value
    // set; the window's rules run here and may set other fields of the row. Set by RecordGrid.
    std::function<bool(int row, const QString &field, const QVariant &value)> write;
    // A row's looks beyond its values (Qt::ForegroundRole, Qt::FontRole...); an invalid value for none.
    std::function<QVariant(int row, int role)> rowStyle;

    // Shows again what the dataset holds (after a window changed fields itself).
    void refreshRow(int row);
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The text typed for an amount ("1,500.00", "-2.5") as Money; nullopt when it is not a number. An
    // empty text is zero.
    static std::optional<Money> typedAmount(const QString &text);

private:
    QVariant fieldValue(int row, const Column &c) const;

    QPointer<data::Dataset> m_dataset;
    QVector<Column> m_columns;
    int m_rows = 0;
    bool m_readOnly = false;
};

// Edits a grid's cells with boxes as long as the database column allows.
//
// What a box hands back is written once the box has closed: a window's rules on the value may open a
// picker or a message, which must not run while the grid is still closing the box (the box would be
// deleted under them).
class RecordDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

// An editable grid over a dataset, as the catalogue and posting windows use it. The grid's current row
// is the dataset's current row. Typing puts the row in edit; leaving the row posts it, unless the
// window's check refuses (the user stays on the row); cancelling drops the row's changes (a new row goes
// away); inserting adds a new row at the end and puts it in edit.
class RecordGrid : public QObject
{
    Q_OBJECT
public:
    RecordGrid(DataGrid *grid, data::Dataset *dataset, QVector<RecordModel::Column> columns,
               QObject *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    RecordModel *model() const { return m_model; }
    data::Dataset *dataset() const { return m_dataset; }

    // Runs before a row in edit is posted; false keeps it in edit (the window told the user why). It may
    // also cancel the row itself (cancel()), which leaves nothing to post.
    std::function<bool()> beforePost;
    // Runs after a value was typed into the current row (in edit): the window's rules on that field.
    std::function<void(const QString &field)> changed;
    // Runs after the grid moved to another row (which is then the dataset's current row; -1 for none).
    std::function<void(int row)> moved;
    // Sets the fields of a row being inserted (the dataset is in its insert state).
    std::function<void()> newRow;
    // Enter moves to the next cell (as Tab does) unless the window keeps Enter for itself.
    void setEnterMovesOn(bool on) { m_enterMovesOn = on; }
    // Only the rows this accepts are shown (a book of a posting, the centres of a project).
    void setRowFilter(std::function<bool(int row)> accept);
    void refilter();

    bool editing() const;
    bool isNew() const { return editing() && m_new; }
    // The dataset's current row, -1 when none.
    int currentRow() const;
    // Makes a row current (posting the row in edit first); false when the row in edit was refused.
    bool setCurrentRow(int row);
    // Puts the current row in edit (insert a new one when there is none).
    void edit();
    // Posts the row in edit; true when nothing is left in edit.
    bool post();
    // Drops the changes of the row in edit; a new row goes away.
    void cancel();
    // Posts the row in edit, then adds a new row at the end in edit; false when the post was refused.
    bool insert();
    // Deletes the current row (its deletion stays pending in the dataset).
    bool remove();
    // A field of the current row set by the window (the row is put in edit first).
    void setValue(const QString &field, const QVariant &value);
    // Shows again the current row.
    void refresh();
    // Takes the value of a cell box still open as typed.
    void commitEditor();
    // Shows the current row's cell of the field and focuses it.
    void focusField(const QString &field);

    // The proxy row shown for a dataset row; -1 when hidden.
    int viewRow(int row) const;
    // Rows shown, in the order shown.
    QVector<int> shownRows() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous);
    bool write(int row, const QString &field, const QVariant &value);
    void select(int row);

    DataGrid *m_grid;
    data::Dataset *m_dataset;
    RecordModel *m_model;
    bool m_new = false;
    bool m_moving = false;
    bool m_enterMovesOn = true;
};

} // namespace kelvaro::ui
