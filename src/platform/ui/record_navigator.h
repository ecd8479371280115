#pragma once

#include <QFlags>
#include <QWidget>
#include <functional>

class QToolButton;

namespace kelvaro::ui {

class DataGrid;
class RecordGrid;

// The row of buttons under a grid: first, prior, next, last (in the order the grid shows), and for an
// editable grid insert, delete, post and cancel; refresh when the window says what it does.
class RecordNavigator : public QWidget
{
    Q_OBJECT
public:
    enum class Button {
        First = 0x1,
        Prior = 0x2,
        Next = 0x4,
        Last = 0x8,
        Insert = 0x10,
        Delete = 0x20,
        Post = 0x40,
        Cancel = 0x80,
        Refresh = 0x100,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    static constexpr Buttons moves()
    {
        return Buttons(Button::First) | Button::Prior | Button::Next | Button::Last;
    }

    RecordNavigator(DataGrid *grid, RecordGrid *edits, Buttons buttons, QWidget *parent = nullptr);
    RecordNavigator(RecordGrid *edits, Buttons buttons, QWidget *parent = nullptr);

    QToolButton *button(Button b) const;
    // What refresh does (reload the list); the button shows only when it is set.
    std::function<void()> refresh;

private:
    DataGrid *m_grid;
    RecordGrid *m_edits;
    QHash<int, QToolButton *> m_buttons;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RecordNavigator::Buttons)

} // namespace kelvaro::ui
