#include "platform/ui/file_names.h"

#include <QFileInfo>

namespace kelvaro::ui {

QString fileNameWithExtension(const QString &chosen, const QString &extension,
                              const QStringList &alsoAccepted)
{
    // A dot in a folder name is no extension: only the file's own name counts.
    const QString name = QFileInfo(chosen).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString ext = name.mid(dot + 1);
        if (ext.compare(extension, Qt::CaseInsensitive) == 0 ||
            alsoAccepted.contains(ext, Qt::CaseInsensitive))
            return chosen;
    }
    return chosen + QLatin1Char('.') + extension;
}

} // namespace kelvaro::ui
