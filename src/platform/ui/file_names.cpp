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

QString safeFileName(const QString &name, int maxLength)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            refused.contains(c))
            out += QLatin1Char('_');
        else if (c == QLatin1Char('.') && out.endsWith(QLatin1Char('.')))
            continue;
        else
            out += c;
    }
    out = out.left(maxLength);
    // Blanks and dots at either end are what Windows drops and what makes "." and ".." of a name.
    while (!out.isEmpty() && (out.front() == QLatin1Char('.') || out.front().isSpace()))
        out.remove(0, 1);
    while (!out.isEmpty() && (out.back() == QLatin1Char('.') || out.back().isSpace()))
        out.chop(1);
    return out.count(QLatin1Char('_')) == out.size() ? QString() : out;
}

} // namespace kelvaro::ui
