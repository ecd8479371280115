#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "fakes/test_pki.h"

namespace kelvaro::test {

// An HTTPS peer on 127.0.0.1 for the tests: it serves TLS with the identity it is given, reads each
// request whole (one per connection), records it and answers with what the handler returns. It runs on
// its own thread, so the program under test may block on it as it would on a real provider.
class FakeHttpsServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
    };
    struct Reply
    {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray contentType = "text/xml; charset=utf-8";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers; // more header lines (Location, Content-Encoding)
        // The Content-Length sent: -1 the body's own, -2 none (the close ends the body), else this value
        // whatever the body holds (a connection closed short of it).
        qint64 contentLength = -1;
    };
    using Handler = std::function<Reply(const Request &)>;

    FakeHttpsServer(const Identity &identity, Handler handler);
    ~FakeHttpsServer();
    FakeHttpsServer(const FakeHttpsServer &) = delete;
    FakeHttpsServer &operator=(const FakeHttpsServer &) = delete;

    quint16 port() const { return m_port; }
    QString url(const QString &path = QStringLiteral("/")) const;
    std::vector<Request> requests() const;
    // Connections whose TLS handshake failed (a client that refused our certificate, say).
    int failedHandshakes() const { return m_failedHandshakes; }

private:
    void serve();
    void handle(int socket);

    struct Tls;
    std::unique_ptr<Tls> m_tls;
    Handler m_handler;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_failedHandshakes{0};
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

} // namespace kelvaro::test
