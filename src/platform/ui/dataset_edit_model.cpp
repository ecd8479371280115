/*
 * Lets a grid write typed text back into a dataset. setEditable registers a reader per field.
 * flags marks a cell editable only when the model is not read-only and the cell's field has a
 * reader. setData runs the reader on the typed text, moves the dataset to the cell's row, puts it
 * into edit, sets the value and posts it, then reports through onWritten or onRefused.
 * TextCellDelegate supplies the text box whose text reaches setData in the edit role.
 */
#include "platform/ui/dataset_edit_model.h"

#include <QLineEdit>

namespace kelvaro::ui {

DatasetEditModel::DatasetEditModel(data::Dataset *dataset, QObject *parent)
    : DatasetModel(dataset, parent)
{}

void DatasetEditModel::setEditable(const QString &field, Reader reader)
{
    // With no reader given, a reader that accepts any text unchanged is stored, so the field still
    // becomes editable.
    if (!reader)
        reader = [](const QString &typed, int, QString *) { return std::optional<QVariant>(typed); };
    // Keys are stored upper-cased, and isEditable upper-cases its argument the same way before
    // looking it up.
    m_readers.insert(field.toUpper(), std::move(reader));
}

QString DatasetEditModel::fieldAt(int column) const
{
    const QStringList fields = dataset() ? dataset()->fieldNames() : QStringList();
    // With no dataset, or a column out of range, the name is empty and matches no reader, so the
    // cell is neither editable nor written.
    return column >= 0 && column < fields.size() ? fields.at(column) : QString();
}

Qt::ItemFlags DatasetEditModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = DatasetModel::flags(index);
    if (index.isValid() && !m_readOnly && m_readers.contains(fieldAt(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetEditModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    data::Dataset *ds = dataset();
    if (!ds || !index.isValid() || role != Qt::EditRole || m_readOnly)
        return false;
    const QString field = fieldAt(index.column());
    const auto reader = m_readers.constFind(field);
    if (reader == m_readers.cend())
        return false;
    QString why;
    // The reader gets this model's row, which is the same record number that setRecNo takes below.
    const std::optional<QVariant> read = (*reader)(value.toString(), index.row(), &why);
    if (!read) {
        if (onRefused)
            onRefused(why);
        return false;
    }
    // A row being edited elsewhere is posted first, as moving off it in the grid would.
    if (ds->state() != data::Dataset::State::Browse && ds->recNo() != index.row() && !ds->post())
        return false;
    if (!ds->setRecNo(index.row()))
        return false;
    // A row already being inserted or edited stays in that state; only a browsing row is put into
    // edit.
    if (ds->state() == data::Dataset::State::Browse)
        ds->edit();
    ds->setValue(field, *read);
    if (!ds->post())
        return false;
    // Every column of the row is announced as changed, not only the edited cell.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    if (onWritten)
        onWritten(index.row(), field);
    return true;
}

QWidget *TextCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    return editor;
}

void TextCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(index.data(Qt::DisplayRole).toString());
        // The whole text is selected, so typing replaces it while the arrow keys can still amend
        // it.
        line->selectAll();
    }
}

void TextCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        model->setData(index, line->text(), Qt::EditRole);
}

} // namespace kelvaro::ui
