#pragma once

#include <QString>
#include <QStringList>

namespace kelvaro::ui {

// The chosen file name when its extension (the text after the last dot of the file's own name, in any
// case) is the wanted one or one of the others accepted for the same format; otherwise the name with
// "." and the wanted extension added.
QString fileNameWithExtension(const QString &chosen, const QString &extension,
                              const QStringList &alsoAccepted = QStringList());

// A name that came from outside (a peer's answer, a file) made safe to use as one file's name inside a
// folder of ours: separators, characters that file systems refuse and control characters become "_",
// runs of dots become one dot and none leads or ends it, and it is cut to `maxLength`. Empty when nothing
// usable is left: the caller refuses it.
QString safeFileName(const QString &name, int maxLength = 100);

} // namespace kelvaro::ui
