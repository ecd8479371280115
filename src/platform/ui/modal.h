#pragma once

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>

namespace kelvaro::ui {

// Runs a modal dialog. In tests a queued handler plays the user instead: it gets the dialog (built and
// ready, as exec() would show it), may fill and press its controls, and returns the dialog's result.
class Modal
{
public:
    using Handler = std::function<int(QDialog *)>;
    static int exec(QDialog *dialog);
    static void answer(Handler h);
    static void clear();
    // What a test left behind: dialogs opened with no handler queued (they were rejected), and
    // handlers never used. clear() forgets both.
    static QStringList leftovers();
};

} // namespace kelvaro::ui
