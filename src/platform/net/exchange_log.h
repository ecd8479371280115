#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kelvaro::net {

// An area's exchange log (the application folder's "Facturacion/LOGREST.TXT" and its kin): one record per
// request, "date,time,trace" CR LF "body" CR LF, appended, in a file only its owner may read. Tokens and
// passwords never reach it: every secret given is replaced in every form a body may carry it (as is,
// XML-escaped, JSON-escaped, percent-encoded, base64 of "user:password"), and so is the value of every
// authorisation header of the trace. A missing folder or a file that cannot be opened writes nothing and
// says nothing: the log must never stop a send.
class ExchangeLog
{
public:
    explicit ExchangeLog(QString file, QStringList secrets = {});

    bool append(const QDateTime &when, const QString &trace, const QString &body) const;

    // The text with each secret, in each of its forms, and each authorisation header's value replaced by
    // "****".
    static QString mask(QString text, const QStringList &secrets);

private:
    QString m_file;
    QStringList m_secrets;
};

} // namespace kelvaro::net
