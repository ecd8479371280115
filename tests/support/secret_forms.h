#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kelvaro::test {

// Every way a secret can sit in a file, as bytes: UTF-8 and Latin-1 text, XML-escaped (entities, numeric
// references), JSON-escaped (short and \u escapes), percent-encoded (UTF-8 and Latin-1, "+" for a
// blank) and base64, alone and as "secret:companion" the way a basic authorisation carries credentials.
QList<QByteArray> secretForms(const QString &secret, const QString &companion = QString());

// "file: form" for each file below `folder` (every level) that holds one of the forms.
QStringList filesHolding(const QString &folder, const QList<QByteArray> &forms);

} // namespace kelvaro::test
