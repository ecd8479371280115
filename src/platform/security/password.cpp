/*
 * Hashes and checks passwords with PBKDF2-HMAC-SHA256 through OpenSSL, stored as a four-field text
 * that parse splits back into iterations, salt and hash. Every path that checks a password runs
 * derive, the one for an unknown user included, and derive counts its calls in a process-wide
 * atomic that derivations() reports.
 */
#include "platform/security/password.h"

#include <QRandomGenerator>
#include <QStringList>
#include <atomic>
#include <openssl/evp.h>

namespace kelvaro::security {

namespace {
std::atomic<long long> g_derivations{0};

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    ++g_derivations;
    const QByteArray pw = password.toUtf8();
    QByteArray key(32, Qt::Uninitialized);
    // An OpenSSL failure yields an empty key, which never matches, because parse rejects empty
    // stored hashes and sameBytes first compares sizes.
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), int(key.size()),
                          reinterpret_cast<unsigned char *>(key.data())) != 1)
        return QByteArray();
    return key;
}

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString &stored, Parsed &p)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    p.iterations = parts[1].toInt(&ok);
    // Fewer than 1000 iterations counts as malformed, so verifyPassword handles such a value like
    // an unknown user.
    if (!ok || p.iterations < 1000)
        return false;
    p.salt = QByteArray::fromBase64(parts[2].toLatin1());
    p.hash = QByteArray::fromBase64(parts[3].toLatin1());
    return !p.hash.isEmpty();
}

// Compares every byte so the time taken does not tell how much matched.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

QString hashPassword(const QString &password, int iterations)
{
    QByteArray salt(16, Qt::Uninitialized);
    // The 16 salt bytes are filled as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    Parsed p;
    // A malformed stored value still costs one derivation at passwordIterations before it is
    // refused.
    if (!parse(stored, p))
        return verifyAgainstNoUser(password);
    return sameBytes(derive(password, p.salt, p.iterations), p.hash);
}

QString derivePassword(const QString &password, const QString &methodIterationsSalt)
{
    Parsed p;
    // A hash field stands in for the one being computed, so the same parsing checks the rest.
    if (!parse(methodIterationsSalt + QStringLiteral("$AA=="), p) || p.iterations > 10 * passwordIterations)
        return QString();
    return methodIterationsSalt + QLatin1Char('$') +
           QString::fromLatin1(derive(password, p.salt, p.iterations).toBase64());
}

bool verifyAgainstNoUser(const QString &password)
{
    // A fixed salt is used because the result is discarded; only the work done matters.
    static const QByteArray salt(16, '\x5a');
    derive(password, salt, passwordIterations);
    return false;
}

bool needsRehash(const QString &stored)
{
    Parsed p;
    // A malformed value gives false, so it is never reported as needing a rehash.
    return parse(stored, p) && p.iterations < passwordIterations;
}

long long derivations()
{
    return g_derivations.load();
}

} // namespace kelvaro::security
