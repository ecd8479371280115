#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace kelvaro::net {

// One HTTP(S) request. Headers are sent as given, after the ones curl writes itself (Host,
// Content-Length); a header given here with the same name replaces curl's.
struct HttpRequest
{
    QByteArray method = "POST";
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int timeoutSeconds = 30; // the whole exchange; 0 or less counts as 30
    // The most the answer may hold once inflated; 0 = the program's limit (HttpClient::answerLimit).
    qint64 maxAnswerBytes = 0;
    // Where the address comes from, named when the address is refused ("AUTO_URL de la autorización").
    QString setting;
};

struct HttpResponse
{
    int status = 0; // 0 when no answer arrived
    QByteArray reason;
    QByteArray contentType;
    QByteArray body;
    // Why the exchange did not complete, in Spanish for the user; empty when an answer arrived.
    QString error;
    bool untrustedPeer = false; // the peer's certificate was refused
    // Connection and TLS lines of the exchange and the request headers as sent, for an exchange log.
    QStringList trace;

    bool answered() const { return error.isEmpty(); }
};

// The one network layer of the program, over libcurl. Only https addresses are spoken to: any other is
// refused before a byte leaves, and a redirect is followed only to https on the same server (host and
// port). HTTPS peers are verified against the CA bundle file when one is present, else against the
// system's certificates; a peer whose certificate is not trusted is refused. An answer larger than its
// limit (counted inflated, so a small compressed answer cannot grow past it) ends the exchange as a
// failure. A request blocks its caller; `whileWaiting`, when given, runs every few milliseconds until
// the answer arrives (a window keeps its messages flowing with it).
class HttpClient
{
public:
    static HttpResponse send(const HttpRequest &request, const std::function<void()> &whileWaiting = {});

    // Why the program does not send to this address, in Spanish and naming `setting` (where the address
    // is kept) as the thing to correct; empty when it is an https address with a server.
    static QString addressProblem(const QString &url, const QString &setting = {});

    // The answer limit of requests that give none: the resolver's, when it gives a positive value (the
    // program reads the setting "TamanoMaximoRespuestaMB" of its key), else DefaultAnswerLimit.
    static constexpr qint64 DefaultAnswerLimit = 20 * 1024 * 1024;
    static void setAnswerLimitResolver(std::function<qint64()> resolver);
    static qint64 answerLimit();

    // Where the CA bundle file is looked for at each request; the program points it at the application
    // folder's "RootCaCertsBundle.pem". A missing file (or no resolver) means the system's certificates.
    static void setCaBundleResolver(std::function<QString()> resolver);
    static QString caBundleFile();
};

} // namespace kelvaro::net
