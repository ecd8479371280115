#include "platform/net/exchange_log.h"

#include <QFile>
#include <QRegularExpression>

namespace kelvaro::net {

namespace {
const QString Hidden = QStringLiteral("****");
}

ExchangeLog::ExchangeLog(QString file, QStringList secrets)
    : m_file(std::move(file))
    , m_secrets(std::move(secrets))
{}

QString ExchangeLog::mask(QString text, const QStringList &secrets)
{
    // The longest first, so that a secret that contains another is hidden whole.
    QStringList sorted = secrets;
    sorted.removeAll(QString());
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &s : sorted)
        text.replace(s, Hidden);
    static const QRegularExpression header(
        QStringLiteral("((?:^|[\\r\\n,\"])\\s*(?:authorization|proxy-authorization|auth-token)\\s*:\\s*)"
                       "(?:(?:bearer|basic|token)\\s+)?[^\\r\\n,\"]*"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(header, QStringLiteral("\\1") + Hidden);
    return text;
}

bool ExchangeLog::append(const QDateTime &when, const QString &trace, const QString &body) const
{
    QFile f(m_file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString record = when.date().toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char(',') +
                           when.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(',') +
                           mask(trace, m_secrets) + QStringLiteral("\r\n") + mask(body, m_secrets) +
                           QStringLiteral("\r\n");
    return f.write(record.toUtf8()) >= 0;
}

} // namespace kelvaro::net
