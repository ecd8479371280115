#include "platform/ui/key_buttons.h"

#include <QHBoxLayout>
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

} // namespace kelvaro::ui
