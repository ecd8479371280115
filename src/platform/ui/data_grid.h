#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <functional>

#include "platform/types/money.h"

namespace kelvaro::ui {

// Local sort and filter of a grid, and the colour of each row.
class GridProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using RowColor = std::function<QColor(int sourceRow)>;

    explicit GridProxy(QObject *parent = nullptr);
    void setRowColor(RowColor f);
    // Keeps the rows whose text in the column contains the filter text (case-insensitive); an empty text
    // removes the column's filter.
    void setColumnFilter(int column, const QString &text);
    void clearFilters();
    // Keeps only the rows this accepts (by the source model's row), whatever the column filters say.
    void setRowFilter(std::function<bool(int sourceRow)> accept);
    void refilter() { invalidateRowsFilter(); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    RowColor m_rowColor;
    QHash<int, QString> m_filters;
    std::function<bool(int)> m_rowFilter;
};

class GridFooter;

// The grid of list windows: a table over any model (a DatasetModel as a rule) with local sort by its
// headers, filters, several rows selected at once, row colours, sums under chosen columns and
// incremental search: typing in the grid moves to the first row whose text in the current column
// starts with what was typed; a pause longer than the search time-out starts a new search.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    // The editing commands a window lets its grid's menu run on it.
    enum class EditAction { Copy = 0x1, SelectAll = 0x2, Cut = 0x4, Paste = 0x8, Delete = 0x10 };
    Q_DECLARE_FLAGS(EditActions, EditAction)

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Copy and select all, unless the window says otherwise.
    void setAllowedActions(EditActions actions) { m_allowed = actions; }
    EditActions allowedActions() const { return m_allowed; }

    void setSourceModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const;
    GridProxy *proxy() const { return m_proxy; }

    // Process-wide time-out of the incremental search, in milliseconds; every list window sets it when
    // it is created.
    static void setSearchTimeout(int ms);
    static int searchTimeout();
    QString searchText() const { return m_typed; }

    void setRowColor(GridProxy::RowColor f) { m_proxy->setRowColor(std::move(f)); }
    void setFilter(int column, const QString &text) { m_proxy->setColumnFilter(column, text); }
    void clearFilters() { m_proxy->clearFilters(); }

    // A sum of the column's values over the rows shown, under the column, with the decimals given and,
    // when `grouped`, the thousands separated as the column's cells show them.
    void setFooterSum(int column, int decimals = 2, bool grouped = false);
    bool hasFooter() const { return !m_sumColumns.isEmpty(); }
    // The footer's text under a column (empty where there is no sum).
    QString footerText(int column) const;
    Money footerSum(int column) const;

    // A cell is being typed into; what is typed goes to the model now, as leaving the cell would do.
    bool editing() const { return state() == EditingState; }
    void commitEdit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;

private:
    bool incrementalSearch(const QString &typed);
    void invalidateSums();
    void placeFooter();

    GridProxy *m_proxy;
    GridFooter *m_footer = nullptr;
    QHash<int, int> m_sumColumns; // column -> decimals
    QSet<int> m_groupedSums;
    mutable QHash<int, Money> m_sums;
    mutable bool m_sumsValid = false;
    QString m_typed;
    QDateTime m_lastKey;
    EditActions m_allowed = EditActions(EditAction::Copy) | EditAction::SelectAll;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataGrid::EditActions)

} // namespace kelvaro::ui
