#pragma once

#include <QString>
#include <QVector>

namespace kelvaro {
class Money;
}

namespace kelvaro::json {

// A JSON text written as it goes, for payloads whose peers read members in the order written and numbers
// exactly as given (QJsonDocument sorts members and passes numbers through double). One member or element
// per line, lines joined by `lineEnd`; every string is escaped; numbers are given as text that has already
// been checked to be a JSON number (see the formatters below), so a locale never reaches them.
class Writer
{
public:
    explicit Writer(QString lineEnd = QStringLiteral("\r\n"), int indent = 2);

    // Members of an object take their key; elements of an array are written without one.
    Writer &beginObject(const QString &key = {});
    Writer &endObject();
    Writer &beginArray(const QString &key = {});
    Writer &endArray();
    Writer &string(const QString &key, const QString &value);
    Writer &string(const QString &value) { return string({}, value); }
    // `text` must be a JSON number ("12", "-0.5", "3.1400"); anything else is written as null, never as
    // raw text.
    Writer &number(const QString &key, const QString &text);
    Writer &boolean(const QString &key, bool value);

    // The text written so far; whole once every object and array has been closed.
    const QString &text() const { return m_text; }
    bool complete() const { return m_open.isEmpty() && !m_text.isEmpty(); }

    // A string as JSON writes it, quotes included.
    static QString quoted(const QString &value);
    static bool isNumber(const QString &text);

private:
    void member(const QString &key);
    void newLine();
    Writer &close(QChar bracket);

    QString m_text;
    QString m_lineEnd;
    int m_indent;
    QVector<bool> m_open; // per open container: true while it has no member yet
};

// Number texts, always with a point and no grouping, whatever the locale:
// the stored amount in its shortest form ("1234.5", "0", "-3")
QString decimal(const Money &amount);
// rounded to `decimals` places and written with exactly that many ("0.50", "19.00", "0.6900")
QString fixed(const Money &amount, int decimals);
QString integer(qint64 value);

} // namespace kelvaro::json
