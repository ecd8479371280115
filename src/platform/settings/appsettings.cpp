/*
 * Reads and writes single string values under the program's QSettings key, and derives the
 * application folder from its "Directorio" value; each call opens its own QSettings object.
 */
#include "platform/settings/appsettings.h"

#include <QDir>
#include <QSettings>

namespace kelvaro::settings {

QString organization()
{
    return QStringLiteral("QVM");
}

QString application()
{
    return QStringLiteral("Kelvaro2025");
}

std::optional<QString> value(const QString &name)
{
    QSettings s(organization(), application());
    if (!s.contains(name))
        return std::nullopt;
    return s.value(name).toString();
}

void setValue(const QString &name, const QString &v)
{
    QSettings s(organization(), application());
    s.setValue(name, v);
    // Written to storage at once, so a later read sees the new value.
    s.sync();
}

QString applicationFolder()
{
    QString dir = value(QStringLiteral("Directorio")).value_or(QString());
    // The size check keeps a lone separator: "/opt/k//" becomes "/opt/k", while "/" stays "/".
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
        dir.chop(1);
    return dir;
}

QString applicationFile(const QString &relative)
{
    return QDir::cleanPath(applicationFolder() + QLatin1Char('/') + relative);
}

} // namespace kelvaro::settings
