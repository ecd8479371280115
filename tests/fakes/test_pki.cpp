/*
 * Builds a small certificate authority with OpenSSL for tests. newKey makes EC P-256 keys,
 * newCertificate fills in and signs an X.509 v3 certificate, and the two pem overloads turn a
 * certificate or a key into PEM bytes. TestAuthority keeps its self-signed root key and
 * certificate in Impl and frees both in its destructor. issueServer makes a fresh key, signs a
 * leaf certificate with the root key, and returns only the PEM copies, freeing the OpenSSL objects
 * before it returns.
 */
#include "fakes/test_pki.h"

#include <QFile>
#include <QHostAddress>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace kelvaro::test {

namespace {

EVP_PKEY *newKey()
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    if (!key)
        throw std::runtime_error("no se pudo generar la clave de prueba");
    return key;
}

// The counter starts at 1000 and is raised before use, so serials run 1001, 1002 and so on. Within
// one process, no two certificates signed by the same issuer name share a serial.
long serial()
{
    static long n = 1000;
    return ++n;
}

void addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context gives the extension code the issuer and subject certificates, which the "hash"
    // subject key identifier needs. For a root, both are the same certificate.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error("extensión de certificado inválida");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// With no issuer this makes a self-signed CA root that may sign certificates. With an issuer it
// makes a server leaf limited to serverAuth, with a subjectAltName, signed by issuerKey.
X509 *newCertificate(EVP_PKEY *key, const QString &commonName, X509 *issuer, EVP_PKEY *issuerKey)
{
    X509 *cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial());
    // The certificate is valid from one hour before now to 24 hours after now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    const QByteArray cn = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>(cn.constData()), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509 *signer = issuer ? issuer : cert;
    if (!issuer) {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(cert, signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
        const QByteArray san = (QHostAddress(commonName).isNull() ? "DNS:" : "IP:") + commonName.toLatin1();
        addExtension(cert, signer, NID_subject_alt_name, san.constData());
    }
    // A root has no issuerKey, so it is signed with its own key.
    X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256());
    return cert;
}

QByteArray pem(X509 *cert)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char *data = nullptr;
    // The memory BIO owns the bytes data points to, so they are copied into the QByteArray before
    // BIO_free releases them.
    const long n = BIO_get_mem_data(bio, &data);
    QByteArray out(data, n);
    BIO_free(bio);
    return out;
}

QByteArray pem(EVP_PKEY *key)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    QByteArray out(data, n);
    BIO_free(bio);
    return out;
}

} // namespace

struct TestAuthority::Impl
{
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
};

TestAuthority::TestAuthority(const QString &name)
    : d(std::make_unique<Impl>())
{
    d->key = newKey();
    d->cert = newCertificate(d->key, name, nullptr, nullptr);
}

TestAuthority::~TestAuthority()
{
    X509_free(d->cert);
    EVP_PKEY_free(d->key);
}

QByteArray TestAuthority::certificatePem() const
{
    return pem(d->cert);
}

Identity TestAuthority::issueServer(const QString &host) const
{
    EVP_PKEY *key = newKey();
    X509 *cert = newCertificate(key, host, d->cert, d->key);
    // The Identity holds the PEM text, so the certificate and key objects can be freed right
    // after.
    Identity id{pem(cert), pem(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return id;
}

bool TestAuthority::writeBundle(const QString &file) const
{
    QFile f(file);
    // An open failure gives false, and so does a write that returns -1 or writes nothing.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(certificatePem()) > 0;
}

} // namespace kelvaro::test
