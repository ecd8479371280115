/*
 * Installs a filter that selects a line edit's whole text each time it gets the focus. The filter
 * is parented to the box, so it lives as long as the box. For a click it selects again after the
 * event loop turns.
 */
#include "platform/ui/select_on_focus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace kelvaro::ui {

namespace {

class SelectOnFocus : public QObject
{
public:
    explicit SelectOnFocus(QLineEdit *box)
        : QObject(box)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::FocusIn)
            return false;
        auto *box = static_cast<QLineEdit *>(watched);
        box->selectAll();
        // A click places the cursor after the focus arrives; select again once it has.
        if (static_cast<QFocusEvent *>(e)->reason() == Qt::MouseFocusReason) {
            // Skips the second select when the box is gone or the focus has already moved on.
            QTimer::singleShot(0, box, [b = QPointer<QLineEdit>(box)] {
                if (b && b->hasFocus())
                    b->selectAll();
            });
        }
        // Returns false so the box still handles the focus event itself.
        return false;
    }
};

} // namespace

void selectOnFocus(QLineEdit *box)
{
    new SelectOnFocus(box);
}

void focusSelected(QLineEdit *box)
{
    box->setFocus();
    box->selectAll();
}

} // namespace kelvaro::ui
