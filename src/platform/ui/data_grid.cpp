/*
 * A table view that sorts, filters and searches its rows through a proxy, and can show a bold
 * footer of column sums. GridProxy sits between the source model and the view. It applies
 * per-column text filters and a row predicate, colours rows from a callback, and sorts by
 * edit-role values. DataGrid caches the footer sums and marks them stale whenever the proxy
 * resets, or its rows, data or layout change. Printable keys jump to the first row whose cell in
 * the current column starts with the keys typed within the timeout.
 */
#include "platform/ui/data_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/types/clock.h"
#include "platform/types/number_format.h"
#include "platform/ui/dataset_model.h"

namespace kelvaro::ui {

namespace {
int &timeoutMs()
{
    // In milliseconds, and shared by every grid in the process, so setSearchTimeout changes it for
    // all of them.
    static int ms = 1500;
    return ms;
}

} // namespace

// ---- proxy --------------------------------------------------------------------------------------------

GridProxy::GridProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(Qt::EditRole);
}

void GridProxy::setRowColor(RowColor f)
{
    m_rowColor = std::move(f);
    // Without rows there is no index range to announce. Otherwise every cell's background is asked
    // again from the new callback.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void GridProxy::setColumnFilter(int column, const QString &text)
{
    // An empty text drops the column's filter, since every row would pass it anyway.
    if (text.isEmpty())
        m_filters.remove(column);
    else
        m_filters.insert(column, text);
    invalidateRowsFilter();
}

void GridProxy::setRowFilter(std::function<bool(int)> accept)
{
    m_rowFilter = std::move(accept);
    invalidateRowsFilter();
}

void GridProxy::clearFilters()
{
    m_filters.clear();
    invalidateRowsFilter();
}

QVariant GridProxy::data(const QModelIndex &index, int role) const
{
    if (role == Qt::BackgroundRole && m_rowColor && index.isValid()) {
        // The callback gets the source row, so colours stay with the data through sorting and
        // filtering. An invalid colour falls back to the source model's own background.
        const QColor c = m_rowColor(mapToSource(index).row());
        if (c.isValid())
            return c;
    }
    return QSortFilterProxyModel::data(index, role);
}

bool GridProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // A row must pass the predicate and also contain every column filter's text,
    // case-insensitively, in its display text.
    if (m_rowFilter && !m_rowFilter(sourceRow))
        return false;
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        const QString text =
            sourceModel()->index(sourceRow, it.key(), sourceParent).data(Qt::DisplayRole).toString();
        if (!text.contains(it.value(), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

bool GridProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = left.data(Qt::EditRole), b = right.data(Qt::EditRole);
    // Nulls sort before any value. Two nulls compare as equal, so the result is false.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull(); // empty values first
    // fromVariant throws MoneyOverflow here for numeric text too large for an amount.
    if (isNumeric(a) && isNumeric(b))
        return Money::fromVariant(a) < Money::fromVariant(b);
    if (a.metaType() == b.metaType()) {
        switch (a.metaType().id()) {
        case QMetaType::QDate:
            return a.toDate() < b.toDate();
        case QMetaType::QDateTime:
            return a.toDateTime() < b.toDateTime();
        case QMetaType::QTime:
            return a.toTime() < b.toTime();
        default:
            break;
        }
    }
    // Mixed types and all other types fall back to locale-aware comparison of the displayed text.
    return QString::localeAwareCompare(left.data(Qt::DisplayRole).toString(),
                                       right.data(Qt::DisplayRole).toString()) < 0;
}

// ---- footer -------------------------------------------------------------------------------------------

class GridFooter : public QWidget
{
public:
    explicit GridFooter(DataGrid *grid)
        : QWidget(grid)
        , m_grid(grid)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().mid().color());
        p.drawLine(0, 0, width(), 0);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(palette().windowText().color());
        const QHeaderView *header = m_grid->horizontalHeader();
        // Positions come from the header's current sections, so sums stay under their columns
        // after a resize, a move or a horizontal scroll.
        for (int col = 0; col < header->count(); ++col) {
            const QString text = m_grid->footerText(col);
            if (text.isEmpty() || header->isSectionHidden(col))
                continue;
            const QRect cell(header->sectionViewportPosition(col), 0, header->sectionSize(col), height());
            p.drawText(cell.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    DataGrid *m_grid;
};

// ---- grid ---------------------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
    , m_proxy(new GridProxy(this))
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Rows stay in the order they came until the user clicks a header.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // setSortingEnabled sorts at once by the indicator's section; with -1 set just before, no
    // column is sorted.
    setSortingEnabled(true);
    QTableView::setModel(m_proxy);
    // Each change the proxy reports only marks the sums stale. They are recomputed on the next
    // footerSum call.
    const auto invalidate = [this] { invalidateSums(); };
    connect(m_proxy, &QAbstractItemModel::modelReset, this, invalidate);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, invalidate);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, invalidate);
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, invalidate);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, invalidate);
}

DataGrid::~DataGrid() = default;

void DataGrid::setSourceModel(QAbstractItemModel *model)
{
    m_proxy->setSourceModel(model);
    invalidateSums();
}

QAbstractItemModel *DataGrid::sourceModel() const
{
    return m_proxy->sourceModel();
}

void DataGrid::setSearchTimeout(int ms)
{
    timeoutMs() = ms;
}

int DataGrid::searchTimeout()
{
    return timeoutMs();
}

void DataGrid::setFooterSum(int column, int decimals, bool grouped)
{
    // Calling again for the same column replaces its decimal count and its grouping.
    m_sumColumns.insert(column, decimals);
    if (grouped)
        m_groupedSums.insert(column);
    else
        m_groupedSums.remove(column);
    // The footer is created once, for the first summed column. After that it repaints when column
    // geometry or the horizontal scroll changes.
    if (!m_footer) {
        m_footer = new GridFooter(this);
        connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
        connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
        m_footer->show();
    }
    invalidateSums();
    updateGeometries();
}

Money DataGrid::footerSum(int column) const
{
    // Sums are computed lazily. The first call after an invalidation totals every summed column
    // over the proxy's rows, so rows hidden by filters are left out.
    if (!m_sumsValid) {
        m_sums.clear();
        for (auto it = m_sumColumns.cbegin(); it != m_sumColumns.cend(); ++it) {
            Money total;
            for (int row = 0; row < m_proxy->rowCount(); ++row)
                total += Money::fromVariant(m_proxy->index(row, it.key()).data(Qt::EditRole));
            m_sums.insert(it.key(), total);
        }
        m_sumsValid = true;
    }
    return m_sums.value(column);
}

QString DataGrid::footerText(int column) const
{
    const auto it = m_sumColumns.constFind(column);
    if (it == m_sumColumns.cend())
        return QString();
    // Grouped sums use a default NumberFormat, which gives "." and "," whatever the workstation's
    // settings. Ungrouped sums use Money's plain text.
    return m_groupedSums.contains(column) ? NumberFormat{}.number(footerSum(column), *it)
                                          : footerSum(column).toString(*it);
}

void DataGrid::invalidateSums()
{
    m_sumsValid = false;
    if (m_footer)
        m_footer->update();
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFooter();
}

void DataGrid::placeFooter()
{
    if (!m_footer)
        return;
    const int h = verticalHeader()->defaultSectionSize();
    const QMargins m = viewportMargins();
    // The margin is set only when it differs, so each geometry update does not reset it again.
    if (m.bottom() != h)
        setViewportMargins(m.left(), m.top(), m.right(), h);
    const QRect vp = viewport()->geometry();
    // The footer fills the strip that the bottom margin keeps free below the viewport, one default
    // row tall.
    m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), h);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // In a cell the user may type into, a key starts typing there instead of searching.
    const QModelIndex actual = currentIndex();
    // A cell counts as typed into only if it is editable and the edit triggers include any key
    // press. The constructor sets no triggers, so by default every printable key searches.
    const bool escribe = actual.isValid() && (actual.flags() & Qt::ItemIsEditable) &&
                         (editTriggers() & QAbstractItemView::AnyKeyPressed);
    if (plain && !escribe && !text.isEmpty() && text.at(0).isPrint()) {
        incrementalSearch(text);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool DataGrid::incrementalSearch(const QString &typed)
{
    const QDateTime now = Clock::now();
    // Keys further apart than the timeout start a new search. With 1500 ms, "a" followed by "b" a
    // second later searches for "ab".
    if (!m_lastKey.isValid() || m_lastKey.msecsTo(now) > timeoutMs())
        m_typed.clear();
    m_lastKey = now;
    const QString wanted = m_typed + typed;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    // Scans from the top row. When the loaded rows run out, it asks a lazily loading model for
    // more, and stops when none arrive.
    for (int row = 0;; ++row) {
        if (row >= m_proxy->rowCount()) {
            if (!m_proxy->canFetchMore(QModelIndex()))
                break;
            m_proxy->fetchMore(QModelIndex());
            if (row >= m_proxy->rowCount())
                break;
        }
        const QModelIndex idx = m_proxy->index(row, column);
        if (idx.data(Qt::DisplayRole).toString().startsWith(wanted, Qt::CaseInsensitive)) {
            m_typed = wanted;
            setCurrentIndex(idx);
            scrollTo(idx);
            return true;
        }
    }
    // Nothing starts so: the key is dropped and the search text stays as it was.
    return false;
}

void DataGrid::commitEdit()
{
    if (state() != EditingState || !selectionModel())
        return;
    // A change of the current cell commits the editor of the one left.
    const QModelIndex actual = currentIndex();
    // NoUpdate leaves the selection untouched, and the same cell is current again afterwards.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    selectionModel()->setCurrentIndex(actual, QItemSelectionModel::NoUpdate);
}

} // namespace kelvaro::ui
