/*
 * Builds the row of tool buttons for a grid, one per requested button, always in the order of the
 * table below. Move buttons change the grid's current index through the grid's own model, so they
 * follow the shown order. Insert, delete, post and cancel call the RecordGrid, and refresh calls
 * the window's refresh function. Each button is kept by its flag value so that button() can hand
 * it back.
 */
#include "platform/ui/record_navigator.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "platform/data/dataset.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/record_grid.h"

namespace kelvaro::ui {

// Takes the grid from the RecordGrid, so edits must not be null here.
RecordNavigator::RecordNavigator(RecordGrid *edits, Buttons buttons, QWidget *parent)
    : RecordNavigator(edits->grid(), edits, buttons, parent)
{}

RecordNavigator::RecordNavigator(DataGrid *grid, RecordGrid *edits, Buttons buttons, QWidget *parent)
    : QWidget(parent)
    , m_grid(grid)
    , m_edits(edits)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    struct Spec
    {
        Button b;
        const char *text;
        const char *tip;
        const char *name;
    };
    // The table's order is the order of the buttons, left to right.
    static const Spec specs[] = {
        {Button::First, "|<", "Primero", "nbFirst"},
        {Button::Prior, "<", "Anterior", "nbPrior"},
        {Button::Next, ">", "Siguiente", "nbNext"},
        {Button::Last, ">|", "Último", "nbLast"},
        {Button::Insert, "+", "Insertar", "nbInsert"},
        {Button::Delete, "-", "Borrar", "nbDelete"},
        {Button::Post, "\u2713", "Grabar", "nbPost"},
        {Button::Cancel, "\u2717", "Cancelar", "nbCancel"},
        {Button::Refresh, "\u21BB", "Actualizar", "nbRefresh"},
    };
    // The grid's visible order, so that next and prior follow what the user sees.
    const auto step = [this](int delta, bool end) {
        // Example with 10 rows shown and the current row at 3: Prior gives 2, Next gives 4, First
        // gives 0 and Last gives 9. At row 0, Prior stays on 0 because of the clamp. The column is
        // kept, or is 0 when there is no current index.
        const int rows = m_grid->model() ? m_grid->model()->rowCount() : 0;
        if (rows == 0)
            return;
        const QModelIndex current = m_grid->currentIndex();
        int at = current.isValid() ? current.row() : 0;
        if (end)
            at = delta < 0 ? 0 : rows - 1;
        else
            at = std::clamp(at + delta, 0, rows - 1);
        m_grid->setCurrentIndex(m_grid->model()->index(at, current.isValid() ? current.column() : 0));
    };
    const Buttons editing = Buttons(Button::Insert) | Button::Delete | Button::Post | Button::Cancel;
    for (const Spec &s : specs) {
        // Skips buttons that were not asked for. Without a RecordGrid it also skips the editing
        // ones, so their handlers never run with a null m_edits.
        if (!(buttons & s.b) || (!m_edits && (editing & s.b)))
            continue;
        auto *t = new QToolButton(this);
        t->setText(QString::fromUtf8(s.text));
        t->setToolTip(QString::fromUtf8(s.tip));
        t->setObjectName(QLatin1String(s.name));
        // Clicking a button leaves the keyboard focus where it was, such as on the grid's cell.
        t->setFocusPolicy(Qt::NoFocus);
        row->addWidget(t);
        m_buttons.insert(int(s.b), t);
        connect(t, &QToolButton::clicked, this, [this, b = s.b, step] {
            switch (b) {
            case Button::First:
                step(-1, true);
                break;
            case Button::Prior:
                step(-1, false);
                break;
            case Button::Next:
                step(1, false);
                break;
            case Button::Last:
                step(1, true);
                break;
            case Button::Insert:
                m_edits->insert();
                break;
            case Button::Delete:
                m_edits->remove();
                break;
            case Button::Post:
                m_edits->post();
                break;
            case Button::Cancel:
                m_edits->cancel();
                break;
            case Button::Refresh:
                // Read at click time, so refresh may be set after the navigator is built; while it
                // is unset the button does nothing.
                if (refresh)
                    refresh();
                break;
            }
        });
    }
    // Keeps the buttons packed to the left.
    row->addStretch(1);
}

QToolButton *RecordNavigator::button(Button b) const
{
    return m_buttons.value(int(b));
}

} // namespace kelvaro::ui
