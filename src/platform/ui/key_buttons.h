#pragma once

#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QKeyEvent;
class QPushButton;

namespace kelvaro::ui {

// Buttons of a window worked from the keyboard: the keys belong to the window, so a button neither takes
// Enter or Esc for itself nor the focus from the box being typed in.
void keysStayWithWindow(std::initializer_list<QPushButton *> buttons);

// A row with one button at each end (the action at the left, the way out at the right), both left as
// keysStayWithWindow leaves them.
QHBoxLayout *buttonRow(QPushButton *left, QPushButton *right);

// The keys of a window that edits a grid: F2 saves and Esc leaves, neither with a modifier; Esc while a
// cell is being typed in gives the cell back first. True when the key was taken.
bool saveOrLeaveKey(const QKeyEvent *e, bool editingCell, const std::function<void()> &save,
                    const std::function<void()> &leave);

} // namespace kelvaro::ui
