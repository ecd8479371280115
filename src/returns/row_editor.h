#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVector>
#include <functional>

#include "platform/data/dataset.h"

// The rows of a dataset that a grid edits in place: the return's lines, its serials, the return reasons.
// The row being edited or inserted shows what is typed into it (the dataset's edit buffer); the row being
// inserted comes after the others, as a dataset appends it.
namespace kelvaro::returns {

class RowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        Column(QString f = {}, QString t = {}, bool e = false, int d = -1, QString shown = {})
            : field(std::move(f))
            , title(std::move(t))
            , editable(e)
            , decimals(d)
            , shownField(std::move(shown))
        {}
        QString field;
        QString title;
        bool editable = false;
        int decimals = -1;  // an amount with these decimals; -1 text
        QString shownField; // a look-up shown instead of the field (a name for a code); empty: the field
        bool groups = true; // amounts with thousands separators
    };

    explicit RowsModel(data::Dataset *dataset, QObject *parent = nullptr);

    void setColumns(const QVector<Column> &columns);
    const QVector<Column> &columns() const { return m_columns; }
    int columnOf(const QString &field) const;
    // Only the dataset rows it answers true for are shown; all when none is set.
    void setRowFilter(std::function<bool(int datasetRow)> filter) { m_filter = std::move(filter); }
    // Takes the text typed into a cell; true when it was accepted. Without one the text goes into the
    // field of that row as it is.
    using Editor = std::function<bool(int datasetRow, const QString &field, const QString &text)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }
    // Columns that cannot be edited for a while (a setting, the kind of return).
    void setReadOnly(const QString &field, bool readOnly);

    // The dataset row of a grid row (recordCount() for the row being appended); -1 when none.
    int datasetRow(int gridRow) const;
    int gridRow(int datasetRow) const;
    // The value the grid row shows for a field, the edit buffer for the row being edited.
    QVariant value(int gridRow, const QString &field) const;
    // After the dataset changed: rows added or gone, values written.
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QVector<int> rowsNow() const;
    bool isBuffer(int datasetRow) const;

    QPointer<data::Dataset> m_dataset;
    QVector<Column> m_columns;
    QVector<int> m_rows;
    std::function<bool(int)> m_filter;
    Editor m_editor;
    QSet<QString> m_locked;
};

// The cell editors of such a grid: a line box, or a drop-down where the window offers choices (units,
// lots, price lists). Every editor it makes goes through the window's key filter first, as the window's
// other boxes do.
class RowsDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Choices = std::function<QStringList(const QModelIndex &index)>;
    RowsDelegate(QObject *keyFilter, QObject *parent = nullptr);
    void setChoices(Choices choices) { m_choices = std::move(choices); }
    // Cells whose drop-down also takes a text of its own (a lot not yet recorded); the others take one of
    // the choices, found as its first letters are typed.
    void setFreeText(std::function<bool(const QModelIndex &index)> libre) { m_freeText = std::move(libre); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QPointer<QObject> m_keyFilter;
    Choices m_choices;
    std::function<bool(const QModelIndex &index)> m_freeText;
};

} // namespace kelvaro::returns
