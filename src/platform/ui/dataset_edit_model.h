#pragma once

#include <QHash>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

#include "platform/ui/dataset_model.h"

namespace kelvaro::ui {

// The rows of a dataset as a grid that edits them in place: a field made editable takes what the user
// types in its cell, read by the field's reader, and writes it into its row (edit, set, post); the other
// fields stay read-only.
class DatasetEditModel : public DatasetModel
{
    Q_OBJECT
public:
    // Reads a text typed in a row into the field's value; nullopt refuses it, `why` saying why.
    using Reader = std::function<std::optional<QVariant>(const QString &typed, int row, QString *why)>;

    explicit DatasetEditModel(data::Dataset *dataset, QObject *parent = nullptr);

    // The field takes typed text; without a reader the text goes in as it was typed.
    void setEditable(const QString &field, Reader reader = {});
    bool isEditable(const QString &field) const { return m_readers.contains(field.toUpper()); }
    void setReadOnly(bool on) { m_readOnly = on; }

    // After a value was written into the dataset's row; and when a typed text was refused.
    std::function<void(int row, const QString &field)> onWritten;
    std::function<void(const QString &why)> onRefused;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QString fieldAt(int column) const;

    QHash<QString, Reader> m_readers;
    bool m_readOnly = false;
};

// Edits a grid cell in a plain text box that starts from the text the cell shows and hands the typed text
// to the model, which reads it.
class TextCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

} // namespace kelvaro::ui
