/*
 * Builds every byte sequence under which a secret could sit in a file, then scans a folder tree
 * for those sequences. secretForms gathers plain, XML-, JSON- and percent-encoded forms. It also
 * gathers unpadded standard and URL-safe base64 of the secret and, given a companion, of both
 * colon-joined orders. It then drops empty and repeated forms, keeping first-seen order.
 * filesHolding reads each file whole and reports every form it contains, plus any file it could
 * not open.
 */
#include "support/secret_forms.h"

#include <QDirIterator>
#include <QFile>
#include <QUrl>

namespace kelvaro::test {

namespace {

// With all, quotes become entities; otherwise they stay literal. With numericOthers, every UTF-16
// unit above 0x7e becomes a decimal reference. For example, "é" (0xe9) becomes "&#233;".
QByteArray xmlEscaped(const QString &s, bool all, bool numericOthers)
{
    QString out;
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += all ? QStringLiteral("&quot;") : QStringLiteral("\"");
            break;
        case '\'':
            out += all ? QStringLiteral("&apos;") : QStringLiteral("'");
            break;
        default:
            out +=
                numericOthers && c.unicode() > 0x7e ? QStringLiteral("&#%1;").arg(c.unicode()) : QString(c);
        }
    }
    return out.toUtf8();
}

QByteArray jsonEscaped(const QString &s, bool unicodeEscapes)
{
    QString out;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (u == '"' || u == '\\')
            out += QLatin1Char('\\') + QString(c);
        else if (unicodeEscapes && (u > 0x7e || u == '<' || u == '>' || u == '&' || u == '\''))
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out.toUtf8();
}

// Percent-encodes the Latin-1 bytes, keeping only ASCII letters and digits. Hex is uppercase and
// padded to two digits: "é" (0xe9) gives "%E9" and a blank gives "%20".
QByteArray latin1Percent(const QString &s)
{
    QByteArray out;
    for (const char b : s.toLatin1()) {
        const uchar u = uchar(b);
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            out += char(u);
        else
            out += '%' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

} // namespace

QList<QByteArray> secretForms(const QString &secret, const QString &companion)
{
    // The lowercased percent form covers writers that emit lowercase hex, though it lowercases the
    // secret's own letters too. The last form excludes the blank from encoding and then turns it
    // into "+", as form posts do.
    QList<QByteArray> forms{secret.toUtf8(),
                            secret.toLatin1(),
                            xmlEscaped(secret, true, false),
                            xmlEscaped(secret, false, false),
                            xmlEscaped(secret, true, true),
                            jsonEscaped(secret, false),
                            jsonEscaped(secret, true),
                            QUrl::toPercentEncoding(secret),
                            QUrl::toPercentEncoding(secret).toLower(),
                            latin1Percent(secret),
                            QUrl::toPercentEncoding(secret, " ").replace(' ', '+')};
    // Each text is base64-encoded from both its UTF-8 and its Latin-1 bytes. Both
    // "secret:companion" and "companion:secret" are tried.
    QStringList encoded{secret};
    if (!companion.isEmpty())
        encoded << secret + QLatin1Char(':') + companion << companion + QLatin1Char(':') + secret;
    for (const QString &e : encoded)
        for (const QByteArray &bytes : {e.toUtf8(), e.toLatin1()})
            forms << bytes.toBase64(QByteArray::OmitTrailingEquals)
                  << bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // Repeats collapse to their first occurrence. For example, with a plain ASCII secret the UTF-8
    // and Latin-1 forms are equal, so only one is kept.
    QList<QByteArray> unique;
    for (const QByteArray &f : forms)
        if (!f.isEmpty() && !unique.contains(f))
            unique << f;
    return unique;
}

QStringList filesHolding(const QString &folder, const QList<QByteArray> &forms)
{
    QStringList found;
    // Hidden and system files are searched, at every folder depth.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be opened is listed, not skipped, so it cannot hide a secret.
        if (!f.open(QIODevice::ReadOnly)) {
            found << f.fileName() + QStringLiteral(": no se pudo leer");
            continue;
        }
        const QByteArray content = f.readAll();
        // Each matching form adds its own line, percent-encoded so the report stays printable.
        for (const QByteArray &form : forms)
            if (content.contains(form))
                found << f.fileName() + QStringLiteral(": ") + QString::fromLatin1(form.toPercentEncoding());
    }
    return found;
}

} // namespace kelvaro::test
