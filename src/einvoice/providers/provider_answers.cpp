/*
 * Reads values out of provider answers by parsing them: the first string member of a JSON answer
 * found depth first, the text of the first matching element of a well-formed XML answer, and
 * anchored pattern checks for DIAN keys and provider ids.
 */
#include "einvoice/providers/provider_answers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace kelvaro::einvoice::answers {

namespace {

// Depth first: an object's own key is checked before any of its children; when the key is there
// but is not a string, that object gives empty without searching below it, and the caller goes on
// with the next sibling.
QString find(const QJsonValue &v, const QString &key)
{
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        const auto at = o.constFind(key);
        if (at != o.constEnd())
            return at->isString() ? at->toString() : QString();
        for (const QJsonValue &child : o) {
            const QString found = find(child, key);
            if (!found.isEmpty())
                return found;
        }
    } else if (v.isArray()) {
        for (const QJsonValue &child : v.toArray()) {
            const QString found = find(child, key);
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

} // namespace

QString jsonString(const QByteArray &answer, const QString &key)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    return doc.isObject() ? find(doc.object(), key) : find(doc.array(), key);
}

QString xmlText(const QByteArray &answer, const QString &name)
{
    QXmlStreamReader xml(answer);
    QString value;
    bool found = false;
    // Reading goes on after the first match so that a fault anywhere later still empties the
    // result; xml.name() is the local name, so "s:Status" matches "Status".
    while (!xml.atEnd()) {
        xml.readNext();
        if (!found && xml.isStartElement() && xml.name() == name) {
            value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            found = true;
        }
    }
    // Only a whole document counts: what came before a fault may be anything.
    return xml.hasError() ? QString() : value;
}

bool isKey(const QString &value)
{
    static const QRegularExpression key(QStringLiteral("^[A-Za-z0-9-]{1,100}$"));
    return key.match(value).hasMatch();
}

bool isProviderId(const QString &value)
{
    static const QRegularExpression id(QStringLiteral("^[A-Za-z0-9._:-]{1,100}$"));
    return id.match(value).hasMatch();
}

} // namespace kelvaro::einvoice::answers
