#pragma once

#include <QByteArray>
#include <QString>

namespace kelvaro::einvoice::answers {

// Providers' answers are read as documents, never by searching their text: a value is the one a parser
// finds, and an answer that does not parse gives none.

// The string of the first member named `key`: the top level first, then the objects below it, depth
// first. Empty when there is none, when it is not a string or when the answer is no JSON.
QString jsonString(const QByteArray &answer, const QString &key);
// The text of the first element named `name` (whatever its namespace prefix) of a well-formed XML answer;
// empty when there is none or the answer is not well formed.
QString xmlText(const QByteArray &answer, const QString &name);

// A DIAN key as an invoice keeps it and its QR prints it: 1 to 100 letters, digits or hyphens.
bool isKey(const QString &value);
// A provider's own id of a document or of a transaction, kept in FACT_UUID: 1 to 100 characters, letters,
// digits and . _ : - only.
bool isProviderId(const QString &value);

} // namespace kelvaro::einvoice::answers
