/*
 * Gives lazily created access to Firebird's master and utility interfaces. It also wraps a status
 * object for one call or a short run of calls, which cannot be copied and is disposed with its
 * owner. error() walks the status vector twice: once to collect the GDS codes and string
 * arguments, and once through fb_interpret to build the readable message. It then adds the
 * SQLCODE.
 */
#include "platform/data/fbapi.h"

#include <QStringDecoder>
#include <ibase.h>

namespace kelvaro::data::fb {

Firebird::IMaster *master()
{
    static Firebird::IMaster *m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util()
{
    static Firebird::IUtil *u = master()->getUtilInterface();
    return u;
}

Status::Status()
    : m_status(master()->getStatus())
    , m_wrapper(m_status)
{}

Status::~Status()
{
    m_status->dispose();
}

namespace {
// The engine's texts carry file names in the system's encoding and values in the connection's.
QString engineText(const char *text)
{
    // Text is read as UTF-8 first; if any sequence is invalid, the whole text is read as Latin-1
    // instead, which accepts every byte.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString s = utf8(text);
    return utf8.hasError() ? QString::fromLatin1(text) : s;
}
} // namespace

DbError Status::error() const
{
    const ISC_STATUS *vector = m_wrapper.getErrors();
    QList<qint64> codes;
    QStringList arguments;
    // Each entry is a tag followed by its values, so the walk steps 2 entries for most tags and 3
    // for a counted string, until isc_arg_end.
    for (const ISC_STATUS *v = vector; *v != isc_arg_end;) {
        switch (*v) {
        case isc_arg_gds:
            codes << v[1];
            v += 2;
            break;
        case isc_arg_string:
        case isc_arg_interpreted:
        case isc_arg_sql_state:
            arguments << engineText(reinterpret_cast<const char *>(v[1]));
            v += 2;
            break;
        case isc_arg_cstring:
            // For a counted string the pointer is the entry after the length.
            arguments << engineText(reinterpret_cast<const char *>(v[2]));
            v += 3;
            break;
        default:
            v += 2;
        }
    }
    // One line per part of the status; later parts come as "- detail".
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS *cursor = vector;
    // fb_interpret moves cursor past each part it formats and returns zero after the last part.
    while (fb_interpret(buffer, sizeof buffer, &cursor)) {
        QString line = engineText(buffer);
        // Continuation parts start with '-'; it is removed so that the join supplies its own " - "
        // separator.
        if (line.startsWith(QLatin1Char('-')))
            line.remove(0, 1);
        lines << line;
    }
    DbError e = DbError::fromEngine(codes, arguments, lines.join(QStringLiteral(" - ")));
    e.sqlCode = int(isc_sqlcode(vector));
    return e;
}

} // namespace kelvaro::data::fb
