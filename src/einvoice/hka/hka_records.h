#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kelvaro::hka {

// One text record of the document strings: its id ("01", "03A", ...) and its fields, in order.
struct Record
{
    QString id;
    QStringList fields;
};

// The records of one document string: records are joined by `separator` ("%%"; the health-sector
// block uses "%"), fields by "|"; empty records are skipped, an "ID" written before a record id is
// dropped.
std::vector<Record> parseRecords(const QString &text, const QString &separator = QStringLiteral("%%"));

// An element of the SOAP invoice object.
struct Node
{
    QString name;
    QString text;
    std::vector<Node> children;
};

// The invoice object ("factura" of the Enviar method) built from the records of all document strings:
// each known record becomes its element (header fields, customer, its address, tax data and
// recipients, lines with their taxes, invoice taxes, payment means, charges and discounts, purchase
// order, exchange rate, extra fields); a record of a kind the service does not describe travels whole
// among the extra fields (its id as the name, its fields joined by "|" as the value), so nothing the
// database wrote is lost. Empty fields are left out.
Node invoiceObject(const std::vector<Record> &records);

// The element as XML in the data-contract namespace prefix given, children in the ordinal order of
// their names (the order the service's data contracts read them in), texts escaped.
QString toXml(const Node &node, const QString &prefix);
// The same for the element's children alone (an element whose own tag lives in another namespace).
QString childrenXml(const Node &node, const QString &prefix);

} // namespace kelvaro::hka
