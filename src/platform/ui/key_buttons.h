#pragma once

#include <initializer_list>

class QHBoxLayout;
class QPushButton;

namespace kelvaro::ui {

// Buttons of a window worked from the keyboard: the keys belong to the window, so a button neither takes
// Enter or Esc for itself nor the focus from the box being typed in.
void keysStayWithWindow(std::initializer_list<QPushButton *> buttons);

// A row with one button at each end (the action at the left, the way out at the right), both left as
// keysStayWithWindow leaves them.
QHBoxLayout *buttonRow(QPushButton *left, QPushButton *right);

} // namespace kelvaro::ui
