#pragma once

#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "accounting/tfdmfact.h"
#include "fakes/hka_service.h"
#include "fakes/test_pki.h"
#include "support/module_fixture.h"

namespace kelvaro::test {

// The demo company with a closed sale to print and send, the e-invoicing provider's service played over
// TLS on 127.0.0.1 (its certificate from a test authority that the application folder's CA bundle
// trusts), an application folder and a program folder of the test's own, the user CAJERO1.
class EinvoiceFixture : public ModuleFixture
{
protected:
    EinvoiceFixture()
        : ModuleFixture(QStringLiteral("demo"))
    {}

    void SetUp() override;
    void TearDown() override;

    // Invoice FV 00000123 (id 7001) of 2026/05/14 09:05:07, on credit to TIENDA LA ESQUINA S.A.S.
    // (900555123), point of sale 1, salesperson 2 (ANA MARIA RUIZ), customer order OC-77:
    //   1 10001 ARROZ LA ABUNDANCIA 500 G        10 x 4,000   VAT 5 %   (base 40,000, VAT 2,000)
    //   2 10069 "JABON 3|1 PROMO 20%" (its own text)  2 x 50,000   VAT 19 %  (base 100,000, VAT 19,000)
    //   3 .t    ENTREGAR EN BODEGA (a text line)
    // total 161,000; the ticket closed (FACT_TRANSMIT 'N'), no CUFE.
    static constexpr qint64 InvoiceId = 7001;
    void insertDemoInvoice();
    // The FV range's provider: `code` (empty: the client library) with the fake service's address and the
    // company's tokens.
    void provider(const QString &code, const QString &contingencia = QStringLiteral("N"),
                  const QString &repgra = QStringLiteral("N"));
    // A setting, in the table and in the module's copy.
    void setting(const QString &modulo, const QString &categoria, const QString &propiedad,
                 const QString &valor);
    QVariant invoice(const QString &column);
    QString blockFlag();

    QString appFolder() const { return app.path(); }

    static const char Token[];
    static const char Password[];

    std::unique_ptr<Tfdmfact> fact;
    QTemporaryDir app;
    TestAuthority authority{QStringLiteral("Autoridad de prueba")};
    std::unique_ptr<FakeHkaService> service;
};

} // namespace kelvaro::test
