/*
 * Builds JSON text by appending to one string as calls arrive. Every begin or value call first
 * goes through member, which adds the comma owed to the previous sibling, a line break indented by
 * depth, and the key. m_open holds one flag per open container, so both the comma and the closing
 * line can be decided. Each end call must match an earlier begin.
 */
#include "platform/json/json_writer.h"

#include <QRegularExpression>

#include "platform/types/money.h"

namespace kelvaro::json {

Writer::Writer(QString lineEnd, int indent)
    : m_lineEnd(std::move(lineEnd))
    , m_indent(indent)
{}

QString Writer::quoted(const QString &value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            // Other control characters, and the two line separators some readers take for line breaks.
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

bool Writer::isNumber(const QString &text)
{
    // Only the JSON number grammar passes: "01", "+1", ".5", "1." and "1e" are rejected, and so is
    // any blank around the number.
    static const QRegularExpression number(
        QStringLiteral("^-?(?:0|[1-9][0-9]*)(?:\\.[0-9]+)?(?:[eE][+-]?[0-9]+)?$"));
    return number.match(text).hasMatch();
}

void Writer::newLine()
{
    // The first line gets no line end in front, so the text never starts with a break. Indentation
    // is depth times m_indent, e.g. 4 spaces two levels down with indent 2.
    if (!m_text.isEmpty())
        m_text += m_lineEnd;
    m_text += QString(m_open.size() * m_indent, QLatin1Char(' '));
}

void Writer::member(const QString &key)
{
    if (!m_open.isEmpty()) {
        // A container that already has a member owes a comma before the next one.
        if (!m_open.last())
            m_text += QLatin1Char(',');
        m_open.last() = false;
    }
    newLine();
    // An empty key writes the value bare, as an array element; inside an object, a member with an
    // empty key therefore cannot be written.
    if (!key.isEmpty())
        m_text += quoted(key) + QLatin1String(": ");
}

Writer &Writer::beginObject(const QString &key)
{
    member(key);
    m_text += QLatin1Char('{');
    m_open.append(true);
    return *this;
}

Writer &Writer::close(QChar bracket)
{
    // A container closed with no members stays on its opening line as {} or []. Otherwise the
    // bracket goes on a new line at the parent's depth, because its own flag has already been
    // removed.
    const bool empty = m_open.takeLast();
    if (!empty)
        newLine();
    m_text += bracket;
    return *this;
}

Writer &Writer::endObject()
{
    return close(QLatin1Char('}'));
}

Writer &Writer::beginArray(const QString &key)
{
    member(key);
    m_text += QLatin1Char('[');
    m_open.append(true);
    return *this;
}

Writer &Writer::endArray()
{
    return close(QLatin1Char(']'));
}

Writer &Writer::string(const QString &key, const QString &value)
{
    member(key);
    m_text += quoted(value);
    return *this;
}

Writer &Writer::number(const QString &key, const QString &text)
{
    member(key);
    m_text += isNumber(text) ? text : QStringLiteral("null");
    return *this;
}

Writer &Writer::boolean(const QString &key, bool value)
{
    member(key);
    m_text += value ? QLatin1String("true") : QLatin1String("false");
    return *this;
}

QString decimal(const Money &amount)
{
    return amount.toPlainString();
}

QString fixed(const Money &amount, int decimals)
{
    return amount.toString(decimals);
}

QString integer(qint64 value)
{
    return QString::number(value);
}

} // namespace kelvaro::json
