/*
 * Sends one HTTPS request with libcurl and turns the outcome into an HttpResponse. send checks the
 * address and builds an easy handle with https-only protocols, peer verification, an answer size
 * limit and timeouts. It hands an Exchange to the body, header and debug callbacks, which fill the
 * response, enforce the limit and refuse redirects that leave https or the origin server. With a
 * whileWaiting callback the transfer runs through a multi handle, so the caller can do work
 * between polls; otherwise it blocks. Process-wide resolvers supply the CA bundle file and the
 * default answer limit.
 */
#include "platform/net/http_client.h"

#include <QFileInfo>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace kelvaro::net {

namespace {

// A function-local static gives each resolver one process-wide slot; setting it replaces the
// function for every later send.
std::function<QString()> &caResolver()
{
    static std::function<QString()> r;
    return r;
}

std::function<qint64()> &limitResolver()
{
    static std::function<qint64()> r;
    return r;
}

// curl_global_init must run once before any handle is used; call_once keeps that true when several
// threads send at the same time.
void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// An address as messages show it: without user, query or fragment, where a secret could travel.
QString shown(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// Shared by the three callbacks of one transfer through their user pointer, it lives on send's
// stack for the whole transfer.
struct Exchange
{
    HttpResponse *response;
    qint64 limit;
    QUrl origin;  // the address asked for: redirects stay on its server
    QUrl current; // the address of the answer being read
    // Holds the status of the latest status line seen, so onHeader knows whether a Location header
    // belongs to a redirect.
    int status = 0;
    bool tooLarge = false;
    QUrl refusedRedirect = {};
};

// Returning fewer bytes than offered makes curl abort with a write error, and tooLarge records
// that the limit caused it. With a 10 MB limit and 9.9 MB held, a 200 KB chunk is refused whole,
// not partly stored.
size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *ex = static_cast<Exchange *>(user);
    const qsizetype n = qsizetype(size * count);
    // Counted as it arrives, after inflating: the answer stops growing at the limit.
    if (ex->response->body.size() + n > ex->limit) {
        ex->tooLarge = true;
        return 0;
    }
    ex->response->body.append(data, n);
    return size * count;
}

bool sameServer(const QUrl &a, const QUrl &b)
{
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

// The status line of each answer (a redirect or a 100 Continue brings more than one): the last wins. The
// address a redirect points to is checked before curl follows it.
size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *ex = static_cast<Exchange *>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    // From "HTTP/1.1 301 Moved Permanently" status becomes 301 and reason "Moved Permanently".
    // From "HTTP/2 200" there is no second blank, so status is 200 and reason is empty.
    if (line.startsWith("HTTP/")) {
        const int first = line.indexOf(' ');
        const int second = first < 0 ? -1 : line.indexOf(' ', first + 1);
        ex->status = first < 0 ? 0 : line.mid(first + 1, second < 0 ? -1 : second - first - 1).toInt();
        ex->response->reason = second < 0 ? QByteArray() : line.mid(second + 1);
    } else if (ex->status >= 300 && ex->status < 400 && line.toLower().startsWith("location:")) {
        // Relative targets resolve against the current address. current moves on with each
        // accepted redirect, so a chain of relative redirects resolves step by step.
        const QUrl target = ex->current.resolved(QUrl::fromEncoded(line.mid(9).trimmed()));
        if (target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
            !sameServer(target, ex->origin)) {
            ex->refusedRedirect = target;
            // Returning 0 aborts the transfer before curl follows, and refusedRedirect lets
            // failure name the cause.
            return 0;
        }
        ex->current = target;
    }
    return size * count;
}

int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *ex = static_cast<Exchange *>(user);
    // Only curl's informational text and the headers sent are kept; received headers and body data
    // never enter the trace.
    if (type == CURLINFO_TEXT || type == CURLINFO_HEADER_OUT) {
        const QString text = QString::fromLatin1(data, qsizetype(size));
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString l = line.trimmed();
            if (!l.isEmpty())
                ex->response->trace << l;
        }
    }
    // A debug callback must return 0 to curl.
    return 0;
}

QString failure(CURLcode code, const QString &host, const char *detail, const Exchange &ex)
{
    // curl's error buffer is more specific than curl_easy_strerror, so it is preferred whenever
    // curl wrote to it.
    const QString why = QString::fromUtf8(detail[0] ? detail : curl_easy_strerror(code));
    // The causes recorded by the callbacks are checked before the curl code, because an abort from
    // either callback surfaces as a write error.
    if (!ex.refusedRedirect.isEmpty())
        return QStringLiteral("El servidor %1 redirigió la petición a %2, que no es una dirección https del "
                              "mismo servidor: no se siguió.")
            .arg(host, shown(ex.refusedRedirect));
    // CURLE_FILESIZE_EXCEEDED comes from the announced-length check. The limit is shown in MB with
    // three significant digits, so 10485760 bytes shows as 10.
    if (ex.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return QStringLiteral("La respuesta del servidor %1 supera el tamaño máximo permitido (%2 MB): se "
                              "descartó. El límite es el valor «TamanoMaximoRespuestaMB» de la configuración "
                              "del programa.")
            .arg(host)
            .arg(double(ex.limit) / (1024 * 1024), 0, 'g', 3);
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral(
                   "El certificado del servidor %1 no es de confianza: la conexión fue rechazada (%2).")
            .arg(host, why);
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("No se encontró el servidor %1.").arg(host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("No se pudo conectar con el servidor %1.").arg(host);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("El servidor %1 no respondió a tiempo.").arg(host);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("No se pudo establecer una conexión segura con el servidor %1 (%2).")
            .arg(host, why);
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
        return QStringLiteral("La respuesta del servidor %1 llegó incompleta o dañada (%2).").arg(host, why);
    default:
        return QStringLiteral("Error de comunicación con el servidor %1: %2").arg(host, why);
    }
}

} // namespace

void HttpClient::setCaBundleResolver(std::function<QString()> resolver)
{
    caResolver() = std::move(resolver);
}

void HttpClient::setAnswerLimitResolver(std::function<qint64()> resolver)
{
    limitResolver() = std::move(resolver);
}

qint64 HttpClient::answerLimit()
{
    // A missing resolver, or a value of 0 or below, falls back to DefaultAnswerLimit.
    const qint64 limit = limitResolver() ? limitResolver()() : 0;
    return limit > 0 ? limit : DefaultAnswerLimit;
}

QString HttpClient::addressProblem(const QString &address, const QString &setting)
{
    const QString where = setting.isEmpty() ? QStringLiteral("la dirección del servicio") : setting;
    if (address.trimmed().isEmpty())
        return QStringLiteral("Falta la dirección del servicio web: configure %1.").arg(where);
    // The checks run on the trimmed address in order: empty, unparseable in strict mode, scheme
    // other than https in any case, no host. Only the first problem is reported.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // What cannot be read as an address is not repeated: it may hold anything, a password included.
    if (!url.isValid())
        return QStringLiteral("La dirección configurada no es una dirección web válida: el programa solo se "
                              "comunica con los servicios web por https. Corrija %1.")
            .arg(where);
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("La dirección %1 no es segura: el programa solo se comunica con los servicios "
                              "web por https. Corrija %2.")
            .arg(shown(url), where);
    if (url.host().isEmpty())
        return QStringLiteral("La dirección %1 no nombra un servidor. Corrija %2.").arg(shown(url), where);
    return {};
}

QString HttpClient::caBundleFile()
{
    if (!caResolver())
        return {};
    const QString file = caResolver()();
    // A path that is empty or not an existing file gives an empty result, and send then leaves
    // curl's own CA store in place.
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

HttpResponse HttpClient::send(const HttpRequest &request, const std::function<void()> &whileWaiting)
{
    initCurl();
    HttpResponse response;
    const QUrl origin(request.url.trimmed());
    const QString host = origin.host();
    // Nothing leaves for an address that is not https: no connection, no name lookup.
    response.error = addressProblem(request.url, request.setting);
    if (!response.error.isEmpty())
        return response;
    // origin fills both origin and current, so every redirect is checked against the first
    // address. A request's own positive limit overrides answerLimit.
    Exchange ex{&response, request.maxAnswerBytes > 0 ? request.maxAnswerBytes : answerLimit(), origin,
                origin};
    // A timeout of 0 or below means 30 seconds, and connecting is capped at 30 seconds even under
    // a longer total timeout.
    const long timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : 30;

    CURL *curl = curl_easy_init();
    if (!curl) {
        response.error = QStringLiteral("No se pudo preparar la conexión con el servidor %1.").arg(host);
        return response;
    }
    char errors[CURL_ERROR_SIZE] = {0};
    const QByteArray url = origin.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    // curl then uses no signals for its timeouts, which transfers on several threads require.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // https only, for the first request and for every redirect (checked by onHeader as well, with the
    // server).
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // An announced length past the limit ends the exchange before the body arrives.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(ex.limit));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, qMin(timeout, 30L));
    // Peers are always verified; only where they are checked against changes.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray bundle = caBundleFile().toLocal8Bit();
    if (!bundle.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, bundle.constData());

    // Every method but GET sends the body. A method other than POST, such as PUT or PATCH, goes
    // out as a custom verb carrying that body.
    const QByteArray method = request.method.toUpper();
    if (method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        if (method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    }
    curl_slist *headers = nullptr;
    for (const auto &h : request.headers)
        headers = curl_slist_append(headers, (h.first + ": " + h.second).constData());
    // Peers of this program answer at once; a 100-continue round trip only adds a pause.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ex);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &ex);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &ex);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);

    CURLcode result = CURLE_OK;
    if (!whileWaiting) {
        result = curl_easy_perform(curl);
    } else {
        // Control returns to the loop at least every 50 ms, so whileWaiting runs while the
        // transfer is still going; it is not called after the last perform.
        CURLM *multi = curl_multi_init();
        curl_multi_add_handle(multi, curl);
        int running = 1;
        while (running) {
            if (curl_multi_perform(multi, &running) != CURLM_OK)
                break;
            if (running) {
                curl_multi_poll(multi, nullptr, 0, 50, nullptr);
                whileWaiting();
            }
        }
        int left = 0;
        // If the loop ends through a multi error and no DONE message arrives, result stays
        // CURLE_RECV_ERROR.
        result = CURLE_RECV_ERROR;
        while (CURLMsg *msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE)
                result = msg->data.result;
        curl_multi_remove_handle(multi, curl);
        curl_multi_cleanup(multi);
    }

    if (result == CURLE_OK) {
        long status = 0;
        // The code is that of the last answer after any redirects. The content type is copied
        // before the handle is cleaned up, since curl owns that string.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = int(status);
        char *type = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
        response.contentType = type ? QByteArray(type) : QByteArray();
    } else {
        // A failed exchange returns no partial body.
        response.body.clear();
        response.untrustedPeer =
            result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE;
        response.error = failure(result, host, errors, ex);
    }
    // The header list is freed only after the transfer, since curl uses it in place until then.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

} // namespace kelvaro::net
