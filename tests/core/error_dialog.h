#pragma once

#include <QLabel>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

#include "core/tfmenserror.h"
#include "platform/ui/modal.h"

namespace kelvaro::test {

// What the program's error dialog showed: how often, the text for the user and the engine's own message.
struct Shown
{
    int count = 0;
    QString label;
    QString original;
};

// Plays the user at the next error dialog: records what it showed and presses "Aceptar".
inline std::shared_ptr<Shown> watchDialog()
{
    auto shown = std::make_shared<Shown>();
    ui::Modal::answer([shown](QDialog *d) {
        auto *m = qobject_cast<Tfmenserror *>(d);
        EXPECT_NE(m, nullptr) << "another window where the error dialog was expected";
        if (m) {
            ++shown->count;
            shown->label = m->Label1->text();
            shown->original = m->mensaje_original;
        }
        return int(QDialog::Accepted);
    });
    return shown;
}

} // namespace kelvaro::test
