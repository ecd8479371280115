#pragma once

class QLabel;
class QLineEdit;
class QPushButton;
class QString;

// Widgets of a window built in code, named so that tests and key scripts find them by the window's names.
namespace kelvaro::ui {

// A box; a width of 0 leaves it to the layout.
QLineEdit *newLineEdit(const char *name, int maxWidth = 0, bool readOnly = false);

QLabel *newLabel(const QString &text, const char *name = nullptr);

// A button that acts on the grid or box holding the focus: it never takes the focus itself, and Enter in a
// box never presses it.
QPushButton *newButton(const char *name, const QString &text);

} // namespace kelvaro::ui
