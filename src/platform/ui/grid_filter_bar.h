#pragma once

#include <QVector>
#include <QWidget>

class QLineEdit;

namespace kelvaro::ui {

class DataGrid;

// The filter row of a list's grid ("Habilitar filtros"): one box above each column; the grid keeps the
// rows whose text in the column contains what the box holds. Hiding the row drops its filters.
class GridFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit GridFilterBar(DataGrid *grid, QWidget *parent = nullptr);

    void setEnabledFilters(bool on);
    QLineEdit *box(int column) const { return m_boxes.value(column); }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void rebuild();
    void place();

    DataGrid *m_grid;
    QVector<QLineEdit *> m_boxes;
};

} // namespace kelvaro::ui
