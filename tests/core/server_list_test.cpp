/*
 * Checks how parseServerList turns raw file bytes into entries: CRLF and LF endings, an
 * unterminated last line that is dropped, blank lines kept as empty entries, a lone CR that
 * swallows the byte after it, and a 255-character cap per entry. It also checks that
 * readServerList gives an empty list for a file that does not exist.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/server_list.h"

using kelvaro::core::parseServerList;

namespace {

struct Caso
{
    const char *nombre;
    QByteArray bytes;
    QStringList esperado;
};

TEST(ServerList, LineRules)
{
    // A 300-byte line comes back as a single entry of its first 255 characters. The remaining 45
    // bytes do not become a second entry.
    const QByteArray largo(300, 'x');
    const std::vector<Caso> casos = {
        {"crlf", "srv1:/d\r\nsrv2:/d\r\n", {"srv1:/d", "srv2:/d"}},
        {"lf", "/opt/a\n/opt/b\n", {"/opt/a", "/opt/b"}},
        {"unterminated last line dropped", "/opt/a\n/opt/b", {"/opt/a"}},
        {"empty line is an empty entry", "/opt/a\n\n/opt/b\n", {"/opt/a", "", "/opt/b"}},
        {"cr takes the next byte as its lf", "/opt/a\rX/opt/b\n", {"/opt/a", "/opt/b"}},
        {"at most 255 characters", largo + "\n", {QString(255, QLatin1Char('x'))}},
        {"empty file", "", {}},
    };
    // The case name is streamed into the failure message, so a failing row says which rule broke.
    for (const Caso &c : casos)
        EXPECT_EQ(parseServerList(c.bytes), c.esperado) << c.nombre;
}

TEST(ServerList, MissingFileGivesEmptyList)
{
    // A fresh temporary folder is empty, so SERVIDORES.cfg is certainly absent there.
    QTemporaryDir dir;
    EXPECT_TRUE(kelvaro::core::readServerList(dir.path() + QStringLiteral("/SERVIDORES.cfg")).isEmpty());
}

} // namespace
