#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace kelvaro::test {

// A certificate with its private key, PEM encoded.
struct Identity
{
    QByteArray certificate;
    QByteArray key;
};

// A certificate authority made for one test run (EC P-256 keys, so that making one costs milliseconds):
// it signs server certificates for 127.0.0.1 that a client trusts by loading the authority's certificate.
class TestAuthority
{
public:
    explicit TestAuthority(const QString &name);
    ~TestAuthority();
    TestAuthority(const TestAuthority &) = delete;
    TestAuthority &operator=(const TestAuthority &) = delete;

    QByteArray certificatePem() const;
    // A server certificate for the host (an IP address or a DNS name), valid from an hour ago for a day.
    Identity issueServer(const QString &host) const;
    // Writes the authority's certificate to a file (a CA bundle); false when it cannot.
    bool writeBundle(const QString &file) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kelvaro::test
