#pragma once

#include <QObject>
#include <QString>

namespace kelvaro::ui {

// A new widget with its object name, the name by which tests and key scripts find it.
template<typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace kelvaro::ui
