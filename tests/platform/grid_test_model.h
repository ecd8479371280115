/*
 * A read-only table model for the grid tests, with four columns (code, name, price and date) over
 * a vector of rows. It gives display text for showing and copying, and typed values under
 * EditRole.
 */
#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <vector>

#include "platform/types/money.h"

namespace kelvaro::test {

// A small article list for grid tests: code, name, price (Money, right-aligned, two decimals) and date.
class ArticleListModel : public QAbstractTableModel
{
public:
    struct Row
    {
        QString code;
        QString name;
        Money price;
        QDate date;
    };

    explicit ArticleListModel(std::vector<Row> rows, QObject *parent = nullptr)
        : QAbstractTableModel(parent)
        , m_rows(std::move(rows))
    {}

    // The four sample rows. Their names hold quotes, a comma, angle brackets, an ampersand and ñ,
    // so exports must escape or quote them.
    static std::vector<Row> sampleRows()
    {
        return {
            {QStringLiteral("A001"), QStringLiteral("Arroz Diana 500 g"),
             *Money::parse(QStringLiteral("1234.5")), QDate(2026, 12, 1)},
            {QStringLiteral("A002"), QStringLiteral("Café \"Sello Rojo\", 250 g"),
             *Money::parse(QStringLiteral("9800")), QDate(2026, 12, 2)},
            {QStringLiteral("B003"), QStringLiteral("Yuca y ñame <fresco> & limpio"),
             *Money::parse(QStringLiteral("450.25")), QDate(2026, 12, 3)},
            {QStringLiteral("C004"), QStringLiteral("Leche entera"), *Money::parse(QStringLiteral("3100")),
             QDate(2026, 12, 4)},
        };
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // Rows and columns exist only at the root; any valid parent has none, which keeps the
        // model a flat table.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // at() checks the row index against the stored rows.
        const Row &r = m_rows.at(size_t(index.row()));
        // Only the price column is right-aligned; the other columns return no alignment.
        if (role == Qt::TextAlignmentRole)
            return index.column() == 2 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (index.column()) {
        case 0:
            return r.code;
        case 1:
            return r.name;
        case 2:
            // EditRole gives the Money value itself and DisplayRole gives text with two decimals,
            // so 9800 shows as 9800.00.
            return role == Qt::EditRole ? QVariant::fromValue(r.price) : QVariant(r.price.toString(2));
        default:
            // Every column past 2 is the date: a QDate under EditRole, and year/month/day text
            // with slashes for display.
            return role == Qt::EditRole ? QVariant(r.date)
                                        : QVariant(r.date.toString(QStringLiteral("yyyy/MM/dd")));
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Vertical headers and other roles fall back to the base class.
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, o, role);
        static const char *const titles[] = {"Código", "Nombre", "Precio", "Fecha"};
        return QString::fromUtf8(titles[section]);
    }

private:
    std::vector<Row> m_rows;
};

} // namespace kelvaro::test
