/*
 * Appends lines to UTF-8 text files, ending each with CR LF, and reads them back, accepting either
 * CR LF or LF line ends.
 */
#include "platform/settings/textfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelvaro::settings {

bool appendLine(const QString &path, const QString &line)
{
    // The folder is created first, so a file in a missing folder can still be appended to;
    // mkpath's result is not checked, and a failed open reports the failure instead.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = line.toUtf8() + "\r\n";
    return f.write(bytes) == bytes.size();
}

std::optional<QStringList> readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines;
    while (!f.atEnd()) {
        QByteArray l = f.readLine();
        while (l.endsWith('\n') || l.endsWith('\r'))
            l.chop(1);
        lines << QString::fromUtf8(l);
    }
    return lines;
}

} // namespace kelvaro::settings
