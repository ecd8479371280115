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
    int timeoutSeconds = 30;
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

// The one network layer of the program, over libcurl. HTTPS peers are verified against the CA bundle
// file when one is present, else against the system's certificates; a peer whose certificate is not
// trusted is refused. A request blocks its caller; `whileWaiting`, when given, runs every few
// milliseconds until the answer arrives (a window keeps its messages flowing with it).
class HttpClient
{
public:
    static HttpResponse send(const HttpRequest &request, const std::function<void()> &whileWaiting = {});

    // Where the CA bundle file is looked for at each request; the program points it at the application
    // folder's "RootCaCertsBundle.pem". A missing file (or no resolver) means the system's certificates.
    static void setCaBundleResolver(std::function<QString()> resolver);
    static QString caBundleFile();
};

} // namespace kelvaro::net
