#pragma once

#include <QString>
#include <QStringList>

namespace kelvaro::ui {

// The chosen file name when its extension (the text after the last dot of the file's own name, in any
// case) is the wanted one or one of the others accepted for the same format; otherwise the name with
// "." and the wanted extension added.
QString fileNameWithExtension(const QString &chosen, const QString &extension,
                              const QStringList &alsoAccepted = QStringList());

} // namespace kelvaro::ui
