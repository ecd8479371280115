#include "parties/delimited_reader.h"

#include <QFile>

namespace kelvaro::parties {

namespace {

constexpr char separator = ',';
constexpr char quote = '"';
constexpr char cr = '\r';
constexpr char lf = '\n';

class Row
{
public:
    Row() { clear(); }
    void append(char c)
    {
        if (m_text.size() < DelimitedReader::maxFieldBytes)
            m_text.append(c);
    }
    void endField()
    {
        if (m_index < DelimitedReader::maxFields)
            m_fields[m_index] = QString::fromLatin1(m_text);
        ++m_index;
        m_text.clear();
    }
    bool started() const { return m_index > 0 || !m_text.isEmpty(); }
    const QStringList &fields() const { return m_fields; }
    // Every slot is emptied, so no value of this row can reach the next one through a slot it leaves empty.
    void clear()
    {
        m_fields = QStringList(DelimitedReader::maxFields, QString());
        m_index = 0;
        m_text.clear();
    }

private:
    QStringList m_fields;
    int m_index = 0;
    QByteArray m_text;
};

} // namespace

DelimitedReader::Outcome DelimitedReader::read(QIODevice &device, const RowAction &action, const Step &step)
{
    const qint64 size = device.size();
    const qint64 unit = qMax<qint64>(size / 100, 1);
    qint64 position = 0;
    const auto advance = [&] {
        ++position;
        if (step && position % unit == 0)
            step();
    };

    Row row;
    bool quoted = false;
    char c = 0;
    while (device.getChar(&c)) {
        advance();
        if (c == quote) {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            row.endField();
        } else if (c == cr || c == lf) {
            quoted = false;
            row.endField();
            // A CR LF pair ends one row; a CR alone leaves the next byte to the next row.
            char next = 0;
            if (c == cr && device.peek(&next, 1) == 1 && next == lf) {
                device.getChar(&next);
                advance();
            }
            const bool goOn = action(row.fields());
            row.clear();
            if (!goOn)
                return Outcome::Stopped;
        } else {
            row.append(c);
        }
    }
    if (row.started()) {
        row.endField();
        if (!action(row.fields()))
            return Outcome::Stopped;
    }
    return Outcome::Finished;
}

DelimitedReader::Outcome DelimitedReader::readFile(const QString &path, const RowAction &action,
                                                   const Step &step)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return Outcome::CannotOpen;
    return read(file, action, step);
}

} // namespace kelvaro::parties
