#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kelvaro::settings {

// Appends one line, ended by CR LF, to a text file of the application folder, creating it when missing.
bool appendLine(const QString &path, const QString &line);
// The lines of a text file, without their line ends (CR LF or LF); nullopt when it cannot be read.
std::optional<QStringList> readLines(const QString &path);

} // namespace kelvaro::settings
