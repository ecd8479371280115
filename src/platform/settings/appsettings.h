#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kelvaro::settings {

// The program's own key ("QVM" / "Kelvaro2025"): the registry on Windows, a .conf file elsewhere.
QString organization();
QString application();
// A value of the key; nullopt when the key or the value is missing.
std::optional<QString> value(const QString &name);
void setValue(const QString &name, const QString &v);

// The application folder: the key's value "Directorio", without a trailing separator; empty when missing.
QString applicationFolder();
// A file of the application folder.
QString applicationFile(const QString &relative);

} // namespace kelvaro::settings
