/*
 * Builds named line edits, labels and buttons for windows laid out in code. Buttons get neither
 * focus nor auto-default, so keys stay with the box or grid that has the focus.
 */
#include "platform/ui/named_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kelvaro::ui {

QLineEdit *newLineEdit(const char *name, int maxWidth, bool readOnly)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    if (maxWidth > 0)
        e->setMaximumWidth(maxWidth);
    return e;
}

QLabel *newLabel(const QString &text, const char *name)
{
    auto *l = new QLabel(text);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton *newButton(const char *name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

} // namespace kelvaro::ui
