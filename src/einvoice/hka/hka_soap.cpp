/*
 * Builds the SOAP 1.1 calls of the provider's service and reads their answers. A request is
 * assembled from parameter and member elements, whose texts pass through escapeXml, and envelope
 * wraps them into one UTF-8 body; soapAction gives the matching header. readAnswer then walks the
 * reply with a streaming reader and collects either the members of the operation's result element
 * or the SOAP fault text.
 */
#include "einvoice/hka/hka_soap.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace kelvaro::hka {

QByteArray soapAction(const QString &operation)
{
    return '"' + QByteArray(ServiceNamespace) + "IService/" + operation.toUtf8() + '"';
}

QString escapeXml(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&apos;");
            break;
        default:
            // XML 1.0 has no place for control characters other than tab and line breaks.
            if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
                c == QLatin1Char('\r'))
                out += c;
        }
    }
    return out;
}

QString parameter(const QString &name, const QString &text)
{
    // The same %1 fills both tags, so name must already be a plain element name; only the text is
    // escaped.
    return QStringLiteral("<tem:%1>%2</tem:%1>").arg(name, escapeXml(text));
}

QString member(const QString &name, const QString &text)
{
    return QStringLiteral("<wcf:%1>%2</wcf:%1>").arg(name, escapeXml(text));
}

QByteArray envelope(const QString &operation, const QString &parameters)
{
    // The envelope declares the prefixes tem, wcf and arr. parameter, member and the callers'
    // hand-written elements all rely on these three prefixes.
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\""
                       " xmlns:tem=\"%1\" xmlns:wcf=\"%2\" xmlns:arr=\"%3\">"
                       "<soapenv:Header/><soapenv:Body><tem:%4>%5</tem:%4></soapenv:Body>"
                       "</soapenv:Envelope>")
            .arg(QLatin1String(ServiceNamespace), QLatin1String(ContractNamespace),
                 QLatin1String(ArraysNamespace), operation, parameters);
    return xml.toUtf8();
}

Answer readAnswer(const QByteArray &body, const QString &operation)
{
    Answer a;
    QXmlStreamReader xml(body);
    const QString result = operation + QLatin1String("Result");
    int depth = 0;     // depth inside the result element; 0 = outside
    QString member;    // the member being read (depth 2)
    QStringList items; // texts of a list member's items
    QString text;
    // Elements directly inside the result are its members, and anything one level deeper is read
    // whole as one item of that member. For example,
    // <reglasValidacionDIAN><string>A</string><string>B</string></reglasValidacionDIAN> becomes
    // the value "A; B".
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            if (depth == 0) {
                if (name == result) {
                    depth = 1;
                    a.understood = true;
                } else if (name == QLatin1String("faultstring")) {
                    a.fault = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                    a.understood = true;
                }
                continue;
            }
            ++depth;
            if (depth == 2) {
                member = name;
                items.clear();
                text.clear();
            } else {
                // readElementText consumes everything up to the item's end tag, so depth is
                // stepped back here and the end-element branch below never sees that tag.
                const QString t = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                --depth;
                if (!t.isEmpty())
                    items << t;
            }
        } else if (xml.isCharacters() && depth == 2) {
            text += xml.text();
        } else if (xml.isEndElement() && depth > 0) {
            if (depth == 2)
                a.values.insert(member, items.isEmpty() ? text.trimmed() : items.join(QLatin1String("; ")));
            --depth;
        }
    }
    if (xml.hasError()) {
        // A fresh Answer is returned, so no value or fault read before the error survives beside
        // it.
        Answer broken;
        broken.error = xml.errorString();
        return broken;
    }
    // Well-formed XML holding neither element is still not understood.
    if (!a.understood)
        a.error = QStringLiteral("no trae %1 ni un fallo SOAP").arg(result);
    return a;
}

} // namespace kelvaro::hka
