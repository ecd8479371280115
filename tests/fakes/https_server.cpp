/*
 * Serves TLS on a loopback port that the kernel picks, and handles one connection at a time on a
 * background thread started by the constructor. serve polls the listener, and handle does the
 * handshake for each accepted socket. handle then reads one request up to its Content-Length,
 * records it under m_mutex and writes the handler's reply before closing. The destructor sets
 * m_stop and joins that thread before closing the listener.
 */
#include "fakes/https_server.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvaro::test {

// Owns the OpenSSL context, which is freed with the server.
struct FakeHttpsServer::Tls
{
    SSL_CTX *ctx = nullptr;
    ~Tls() { SSL_CTX_free(ctx); }
};

QByteArray FakeHttpsServer::Request::header(const QByteArray &name) const
{
    // The first header whose name matches without regard to case wins.
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

FakeHttpsServer::FakeHttpsServer(const Identity &identity, Handler handler)
    : m_tls(std::make_unique<Tls>())
    , m_handler(std::move(handler))
{
    // A client that hangs up while we write must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    m_tls->ctx = SSL_CTX_new(TLS_server_method());
    BIO *certBio = BIO_new_mem_buf(identity.certificate.constData(), int(identity.certificate.size()));
    // The certificate and key are added to the context, after which the local copies are freed.
    X509 *cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    BIO_free(certBio);
    BIO *keyBio = BIO_new_mem_buf(identity.key.constData(), int(identity.key.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(keyBio);
    if (!cert || !key || SSL_CTX_use_certificate(m_tls->ctx, cert) != 1 ||
        SSL_CTX_use_PrivateKey(m_tls->ctx, key) != 1)
        throw std::runtime_error("identidad TLS de prueba inválida");
    X509_free(cert);
    EVP_PKEY_free(key);

    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back into m_port.
    addr.sin_port = 0;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(m_listener, 16) != 0)
        throw std::runtime_error("no se pudo abrir el puerto de prueba");
    socklen_t len = sizeof addr;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // The thread starts last, once the listener and port are ready.
    m_thread = std::thread([this] { serve(); });
}

FakeHttpsServer::~FakeHttpsServer()
{
    m_stop = true;
    // serve checks m_stop every 50 ms, so join waits for at most one poll or one connection in
    // progress.
    m_thread.join();
    ::close(m_listener);
}

QString FakeHttpsServer::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}

std::vector<FakeHttpsServer::Request> FakeHttpsServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void FakeHttpsServer::serve()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        // A timeout, an interrupted poll or an error just loops back to check m_stop.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int socket = ::accept(m_listener, nullptr, nullptr);
        if (socket >= 0) {
            handle(socket);
            ::close(socket);
        }
    }
}

void FakeHttpsServer::handle(int socket)
{
    // A stalled client makes SSL_read fail after about 5 seconds instead of holding the only
    // serving thread.
    timeval tv{5, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    SSL *ssl = SSL_new(m_tls->ctx);
    SSL_set_fd(ssl, socket);
    if (SSL_accept(ssl) != 1) {
        ++m_failedHandshakes;
        ERR_clear_error();
        SSL_free(ssl);
        return;
    }
    QByteArray data;
    char buf[16384];
    qsizetype headerEnd = -1;
    qsizetype length = 0;
    Request req;
    for (;;) {
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0)
            break;
        data.append(buf, n);
        // The header block is parsed once, when the blank line first appears. Lines are split on
        // newline and trimmed, which also drops the carriage returns.
        if (headerEnd < 0 && (headerEnd = data.indexOf("\r\n\r\n")) >= 0) {
            const QList<QByteArray> lines = data.left(headerEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            req.method = first.value(0);
            req.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                if (colon > 0)
                    req.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
            }
            // A missing or unparsable Content-Length reads as 0, so reading stops right after the
            // headers.
            length = req.header("Content-Length").toLongLong();
        }
        // Reading stops once headers, separator and body have all arrived. For example, headerEnd
        // 120 and length 300 need 424 bytes; a client closing earlier leaves a shorter body.
        if (headerEnd >= 0 && data.size() >= headerEnd + 4 + length)
            break;
    }
    // A connection that closes before a full header block is neither recorded nor answered.
    if (headerEnd >= 0) {
        // Bytes beyond Content-Length are dropped from the body.
        req.body = data.mid(headerEnd + 4, length);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(req);
        }
        const Reply reply = m_handler ? m_handler(req) : Reply{};
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason +
                          "\r\nContent-Type: " + reply.contentType;
        // -2 leaves the header out, -1 sends the body's size, and any other value is sent as
        // given.
        if (reply.contentLength != -2)
            head += "\r\nContent-Length: " +
                    QByteArray::number(reply.contentLength < 0 ? reply.body.size() : reply.contentLength);
        for (const auto &h : reply.headers)
            head += "\r\n" + h.first + ": " + h.second;
        head += "\r\nConnection: close\r\n\r\n";
        // In pieces, so that a client that hangs up halfway ends the writing.
        const QByteArray out = head + reply.body;
        for (qsizetype done = 0; done < out.size();) {
            const int n =
                SSL_write(ssl, out.constData() + done, int(std::min<qsizetype>(out.size() - done, 1 << 16)));
            if (n <= 0)
                break;
            done += n;
        }
    }
    SSL_shutdown(ssl);
    SSL_free(ssl);
}

} // namespace kelvaro::test
