#include "platform/net/exchange_log.h"

#include <QFile>
#include <QRegularExpression>

namespace kelvaro::net {

namespace {

const QString Hidden = QStringLiteral("****");

// The digits of `value` in hex, at least `width` of them, each letter in either case.
QString hexAnyCase(uint value, int width)
{
    QString out;
    for (const QChar d : QString::number(value, 16).rightJustified(width, QLatin1Char('0'))) {
        if (d.isLetter())
            out += QStringLiteral("[%1%2]").arg(d.toLower(), d.toUpper());
        else
            out += d;
    }
    return out;
}

QString percentEncoded(const QByteArray &bytes)
{
    QString out;
    for (const char b : bytes)
        out += QLatin1Char('%') + hexAnyCase(uchar(b), 2);
    return out;
}

// Every way one character of a secret can be written in a body: as itself, as an XML entity or character
// reference, as a JSON escape, percent-encoded (its UTF-8 or Latin-1 bytes, "+" for a blank). Each
// character on its own, so that a text escaped by one peer's rules and partly by another's is found too.
QString characterForms(QChar c)
{
    const uint u = c.unicode();
    // An entity may itself have been escaped again, once or more ("&amp;lt;").
    const QString entity = QStringLiteral("&(?:amp;)*");
    QStringList forms{QRegularExpression::escape(QString(c))};
    switch (u) {
    case '&':
        forms << entity + QStringLiteral("amp;");
        break;
    case '<':
        forms << entity + QStringLiteral("lt;");
        break;
    case '>':
        forms << entity + QStringLiteral("gt;");
        break;
    case '"':
        forms << entity + QStringLiteral("quot;") << QStringLiteral("\\\\\"");
        break;
    case '\'':
        forms << entity + QStringLiteral("apos;");
        break;
    case '\\':
        forms << QStringLiteral("\\\\\\\\");
        break;
    case '/':
        forms << QStringLiteral("\\\\/");
        break;
    case ' ':
        forms << QStringLiteral("\\+");
        break;
    default:
        break;
    }
    forms << entity + QStringLiteral("#0*%1;").arg(u)
          << entity + QStringLiteral("#[xX]0*%1;").arg(hexAnyCase(u, 1))
          << QStringLiteral("\\\\u") + hexAnyCase(u, 4) << percentEncoded(QString(c).toUtf8());
    if (u >= 0x80 && u < 0x100)
        forms << percentEncoded(QByteArray(1, char(u)));
    return QStringLiteral("(?:") + forms.join(QLatin1Char('|')) + QLatin1Char(')');
}

// Base64 of a text in UTF-8 and in Latin-1, standard and URL alphabets, without the padding (so that a
// padded copy is found too).
QStringList base64Forms(const QString &text)
{
    QList<QByteArray> encodings{text.toUtf8()};
    if (QString::fromLatin1(text.toLatin1()) == text && text.toLatin1() != text.toUtf8())
        encodings << text.toLatin1();
    QStringList out;
    for (const QByteArray &bytes : encodings)
        for (const auto option : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
            const QString b64 = QString::fromLatin1(bytes.toBase64(option | QByteArray::OmitTrailingEquals));
            if (!out.contains(b64))
                out << b64;
        }
    return out;
}

QRegularExpression compiledPattern(const QStringList &secrets)
{
    QStringList plain = secrets;
    plain.removeAll(QString());
    plain.removeDuplicates();
    // Credentials as a basic authorisation carries them: base64 of "user:password", each order.
    QStringList literal;
    for (const QString &s : plain) {
        literal << base64Forms(s);
        for (const QString &t : plain)
            if (&s != &t)
                literal << base64Forms(s + QLatin1Char(':') + t);
    }
    QStringList alternatives;
    for (const QString &s : literal)
        alternatives << QRegularExpression::escape(s);
    for (const QString &s : plain) {
        QString p;
        for (const QChar c : s)
            p += characterForms(c);
        alternatives << p;
    }
    // The longest first, so that a secret that contains another is hidden whole.
    std::sort(alternatives.begin(), alternatives.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return QRegularExpression(alternatives.join(QLatin1Char('|')));
}

// The pattern is long and compiled on its first use; a call masks several texts with the same secrets, so
// the last one compiled is kept.
const QRegularExpression &secretsPattern(const QStringList &secrets)
{
    thread_local QStringList lastSecrets;
    thread_local QRegularExpression last;
    if (secrets != lastSecrets || !last.isValid() || last.pattern().isEmpty()) {
        lastSecrets = secrets;
        last = compiledPattern(secrets);
    }
    return last;
}

} // namespace

ExchangeLog::ExchangeLog(QString file, QStringList secrets)
    : m_file(std::move(file))
    , m_secrets(std::move(secrets))
{}

QString ExchangeLog::mask(QString text, const QStringList &secrets)
{
    if (std::any_of(secrets.begin(), secrets.end(), [](const QString &s) { return !s.isEmpty(); }))
        text.replace(secretsPattern(secrets), Hidden);
    static const QRegularExpression header(
        QStringLiteral("((?:^|[\\r\\n,\"])\\s*(?:authorization|proxy-authorization|auth-token)\\s*:\\s*)"
                       "(?:(?:bearer|basic|token)\\s+)?[^\\r\\n,\"]*"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(header, QStringLiteral("\\1") + Hidden);
    return text;
}

bool ExchangeLog::append(const QDateTime &when, const QString &trace, const QString &body) const
{
    // Readable by its owner alone: even masked, an exchange tells more than others should read.
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile f(m_file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, owner))
        return false;
    f.setPermissions(owner); // a file from before may be open to others
    const QString record = when.date().toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char(',') +
                           when.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(',') +
                           mask(trace, m_secrets) + QStringLiteral("\r\n") + mask(body, m_secrets) +
                           QStringLiteral("\r\n");
    return f.write(record.toUtf8()) >= 0;
}

} // namespace kelvaro::net
