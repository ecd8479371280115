#pragma once

class QLineEdit;

namespace kelvaro::ui {

// The box's whole text is selected each time it takes the focus, however it gets it (Enter from the box
// before, the program moving the focus, a click), so that what the user types replaces the value shown
// instead of being added to it, as in a till's amount and quantity boxes.
void selectOnFocus(QLineEdit *box);

// The program moves the focus to the box and selects its text. Selected here as well: a window the system
// has not made active (an X session without a window manager, as on some tills) gets no focus events, yet
// takes the keys.
void focusSelected(QLineEdit *box);

} // namespace kelvaro::ui
