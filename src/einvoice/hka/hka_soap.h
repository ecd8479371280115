#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace kelvaro::hka {

// The provider's SOAP integration service (SOAP 1.1, document/literal): the operations live in the
// service namespace and take their parameters as elements of it; the invoice and attachment objects
// are data contracts whose members are read in the ordinal order of their names.
inline constexpr char ServiceNamespace[] = "http://tempuri.org/";
inline constexpr char ContractNamespace[] =
    "http://schemas.datacontract.org/2004/07/ServiceSoap.UBL2._0.Models.Object";
inline constexpr char ArraysNamespace[] = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";

// The SOAPAction header of an operation.
QByteArray soapAction(const QString &operation);
// The envelope of one call: `parameters` is the XML of the operation's parameter elements.
QByteArray envelope(const QString &operation, const QString &parameters);
// A parameter element of the service namespace, its text escaped.
QString parameter(const QString &name, const QString &text);
// An element of the contract namespace, its text escaped.
QString member(const QString &name, const QString &text);
QString escapeXml(const QString &text);

// What an operation answered: the members of its "<operation>Result" element by name (a member that
// holds a list, such as the DIAN's validation notes, as its texts joined by "; "), or the fault text
// when the service refused the call itself.
struct Answer
{
    bool understood = false; // a whole, well-formed answer with a result element or a fault
    QString error;           // why it was not understood, for the reason of the failed call
    QHash<QString, QString> values;
    QString fault;
    QString value(const QString &name) const { return values.value(name); }
};
// Strict: an answer that is not well-formed XML to its end (cut short, say) is not understood, whatever
// it held before the fault.
Answer readAnswer(const QByteArray &body, const QString &operation);

} // namespace kelvaro::hka
