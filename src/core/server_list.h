#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kelvaro::core {

// The database location prefixes of SERVIDORES.cfg, in the order they are offered. Only lines ended by
// a line end count (a last line without one is dropped); a CR takes the next byte as its LF; an empty
// line is an empty entry; a line keeps at most 255 characters. A missing file gives an empty list.
QStringList parseServerList(const QByteArray &bytes);
QStringList readServerList(const QString &path);

// Where the general database and a company database live below a prefix.
QString generalLocation(const QString &prefix, const QString &separador);
QString companyLocation(const QString &prefix, const QString &separador, const QString &company);

} // namespace kelvaro::core
