/*
 * Keeps keys with the window rather than its buttons. Buttons lose auto-default and focus, a row
 * places two of them at opposite ends, and one key test sends unmodified F2 to save and Esc to
 * leave.
 */
#include "platform/ui/key_buttons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace kelvaro::ui {

void keysStayWithWindow(std::initializer_list<QPushButton *> buttons)
{
    for (QPushButton *b : buttons) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
}

QHBoxLayout *buttonRow(QPushButton *left, QPushButton *right)
{
    keysStayWithWindow({left, right});
    auto *row = new QHBoxLayout;
    row->addWidget(left);
    row->addStretch();
    row->addWidget(right);
    return row;
}

bool saveOrLeaveKey(const QKeyEvent *e, bool editingCell, const std::function<void()> &save,
                    const std::function<void()> &leave)
{
    // Shift, Ctrl or Alt on the key leaves it to the caller, which gets false.
    if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (e->key() == Qt::Key_F2) {
        save();
        return true;
    }
    if (e->key() == Qt::Key_Escape && !editingCell) {
        leave();
        return true;
    }
    return false;
}

} // namespace kelvaro::ui
