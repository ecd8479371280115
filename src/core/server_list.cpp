/*
 * Splits SERVIDORES.cfg into location prefixes and builds the database paths below a prefix.
 */
#include "core/server_list.h"

#include <QFile>

namespace kelvaro::core {

QStringList parseServerList(const QByteArray &bytes)
{
    constexpr int maxLine = 255;
    QStringList list;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            // Bytes are decoded as UTF-8 before the 255 limit, so the limit counts characters, not
            // bytes.
            list << QString::fromUtf8(line).left(maxLine);
            line.clear();
            // For "a\r\nb\n" the skip passes the LF and the list is "a", "b"; for "a\rb" it skips
            // "b", leaving only "a".
            if (c == '\r')
                ++i; // the LF of a CR LF pair, whatever byte it is
            continue;
        }
        line += c;
    }
    return list;
}

QStringList readServerList(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseServerList(f.readAll());
}

QString generalLocation(const QString &prefix, const QString &separador)
{
    // For prefix "P" and separador "/" this gives "P/datos/general.fdb"; companyLocation adds the
    // company folder, as in "P/datos/E1/kelvaro.fdb".
    return prefix + separador + QStringLiteral("datos") + separador + QStringLiteral("general.fdb");
}

QString companyLocation(const QString &prefix, const QString &separador, const QString &company)
{
    return prefix + separador + QStringLiteral("datos") + separador + company + separador +
           QStringLiteral("kelvaro.fdb");
}

} // namespace kelvaro::core
