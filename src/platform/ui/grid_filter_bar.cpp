/*
 * Keeps a row of line edits, one per model column, laid over the grid's header sections, and
 * passes each edit's text to the grid as that column's filter. rebuild matches the box count to
 * the column count and place sets every box's geometry from the header; place reruns on header
 * resize, move, geometry change, horizontal scroll and the bar's own resize. Turning filters off
 * clears each box and the grid's filters before hiding.
 */
#include "platform/ui/grid_filter_bar.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

#include "platform/ui/data_grid.h"

namespace kelvaro::ui {

GridFilterBar::GridFilterBar(DataGrid *grid, QWidget *parent)
    : QWidget(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("FilterBar"));
    // One text line tall plus a little room for the edit's frame.
    setFixedHeight(fontMetrics().height() + 10);
    QHeaderView *header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &GridFilterBar::place);
    connect(header, &QHeaderView::sectionMoved, this, &GridFilterBar::place);
    connect(header, &QHeaderView::geometriesChanged, this, &GridFilterBar::place);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridFilterBar::place);
    hide();
}

void GridFilterBar::rebuild()
{
    const int columns = m_grid->model() ? m_grid->model()->columnCount() : 0;
    // Boxes are removed and added only at the end, so each box's index stays the column its lambda
    // captured.
    while (m_boxes.size() > columns)
        delete m_boxes.takeLast();
    while (m_boxes.size() < columns) {
        const int column = int(m_boxes.size());
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Filtro%1").arg(column));
        connect(box, &QLineEdit::textChanged, this,
                [this, column](const QString &t) { m_grid->setFilter(column, t); });
        m_boxes << box;
    }
    place();
}

void GridFilterBar::place()
{
    const QHeaderView *header = m_grid->horizontalHeader();
    // The grid's cells start after its frame and its row header.
    const int left = m_grid->frameWidth() +
                     (m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0) +
                     m_grid->mapTo(parentWidget() ? parentWidget() : m_grid, QPoint(0, 0)).x() - x();
    for (int c = 0; c < m_boxes.size(); ++c) {
        QLineEdit *box = m_boxes[c];
        // A box over a hidden section or a column the header lacks is hidden rather than placed.
        if (c >= header->count() || header->isSectionHidden(c)) {
            box->hide();
            continue;
        }
        // sectionViewportPosition follows horizontal scrolling, so boxes slide with their columns.
        box->setGeometry(left + header->sectionViewportPosition(c), 0, header->sectionSize(c), height());
        box->show();
    }
}

void GridFilterBar::setEnabledFilters(bool on)
{
    if (on) {
        rebuild();
        show();
        place();
        return;
    }
    for (QLineEdit *box : m_boxes)
        box->clear();
    m_grid->clearFilters();
    hide();
}

void GridFilterBar::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    place();
}

} // namespace kelvaro::ui
