/*
 * Drives the electronic-invoice dispatch and the provider send against a local fake peer, and
 * checks what the invoice row (CUFE, UUID) and the point-of-sale lock flag hold after each kind of
 * answer. ProviderSendTest points the FV authorisation at the fake's URL in peer(), and run()
 * pushes the invoice through a full Dispatch while recording the sending callback. Proveedores
 * pairs each provider with scripted refusal and no-CUFE answers and the text the user must read.
 * Cases share one fixture, so each one calls reset() first and calls peer() before sending,
 * because autorizacion is only re-read there.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "einvoice/dispatch.h"
#include "einvoice/providers/facturatech.h"
#include "einvoice/providers/provider_exchange.h"
#include "fakes/provider_peers.h"
#include "provider_fixture.h"

using namespace kelvaro;
using test::FakeProviderPeer;
using Kind = FakeProviderPeer::Kind;

namespace {

// Name of the setting read as "SI" or "NO" in these tests; with "SI" a failed send sets
// PTVT_BLOQFE to "S".
const QString Bloquear =
    QStringLiteral("BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA");

class ProviderSendTest : public test::ProvidersFixture
{
protected:
    // The base fixture runs first; mkdir fails if the folder already exists, and the ASSERT then
    // ends the test before any send.
    void SetUp() override
    {
        ProvidersFixture::SetUp();
        ASSERT_TRUE(QDir(appFolder()).mkdir(QStringLiteral("Facturacion")));
    }

    // The FV range sends through `code` to the peer.
    std::unique_ptr<FakeProviderPeer> peer(Kind kind, const char *code, const test::TestAuthority &ca)
    {
        auto p =
            std::make_unique<FakeProviderPeer>(kind, ca.issueServer(QStringLiteral("127.0.0.1")),
                                               QString::fromLatin1(Token), QString::fromLatin1(Password));
        // Selects the provider before the URL update below, so the authorisation row read
        // afterwards belongs to the chosen provider.
        provider(QLatin1String(code));
        // Only the FV range of document type 31 is redirected to the fake; other ranges keep their
        // URL.
        sql(QStringLiteral(
                "UPDATE AUTORIZACIONES SET AUTO_URL = '%1' WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'")
                .arg(p->url()));
        // Re-read after the UPDATE so autorizacion carries the fake's URL; a value read before it
        // would still hold the old address.
        autorizacion =
            einvoice::readAuthorisation(*modulo->Kelvaro, QStringLiteral("FV"), QStringLiteral("00000123"));
        // Ownership passes to the caller, who keeps the peer alive while the send runs.
        return p;
    }

    einvoice::Decision run()
    {
        // Read fresh on every run so the SQL changes that reset() and each case make are seen by
        // the dispatch.
        const auto state = einvoice::readInvoiceState(*modulo->Kelvaro, InvoiceId);
        EXPECT_TRUE(state && state->encontrada);
        einvoice::DispatchContext c = contexto();
        // Records every switch of the sending indicator; the tests expect exactly {true, false},
        // on before the send and off after it, on success and on failure.
        c.enviando = [this](bool on) { sending << on; };
        return einvoice::Dispatch(std::move(c)).run(*state);
    }

    // Undoes what an earlier case left: clears the CUFE and UUID of invoice 7001, unlocks every
    // point of sale and forgets recorded callbacks.
    void reset()
    {
        sql(QStringLiteral("UPDATE FACTURAS SET FACT_CUFE = NULL, FACT_UUID = NULL WHERE FACT_ID = 7001"));
        sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'N'"));
        sending.clear();
    }

    QString log() const
    {
        // A log that cannot be opened reads as an empty string.
        QFile f(einvoice::ProviderExchange::invoiceLog(appFolder()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Filled by the callback set in run(), in call order.
    QList<bool> sending;
};

// One provider's scripted answers; a script returns nullopt for the operations it does not answer
// itself.
struct Proveedor
{
    const char *code;
    Kind kind;
    // Empty for the third entry, whose acceptance leaves FACT_UUID empty.
    QString uuid; // FACT_UUID after an acceptance
    // The provider refuses the invoice, and what the user reads of it.
    std::function<std::optional<FakeProviderPeer::Answer>(const FakeProviderPeer::Received &)> refusal;
    QString refusalShown;
    // The provider accepts without giving the CUFE, and what the user reads then.
    std::function<std::optional<FakeProviderPeer::Answer>(const FakeProviderPeer::Received &)> withoutCufe;
    QString withoutCufeShown;
};

// The refusal bodies carry escaped entities and the expected texts hold them decoded, e.g. "&amp;"
// in the body must reach the user as "&" and "&lt;rechazo&gt;" as "<rechazo>".
const Proveedor Proveedores[] = {
    {"FACTURATECH", Kind::Facturatech, QStringLiteral("TX000001"),
     [](const FakeProviderPeer::Received &r) -> std::optional<FakeProviderPeer::Answer> {
         // Only the upload is refused, as an HTTP 500 fault; every other operation is left
         // unscripted.
         if (r.operation != QLatin1String("uploadInvoiceFile"))
             return std::nullopt;
         return FakeProviderPeer::Answer{500, "text/xml",
                                         "<Envelope><Body><Fault><faultstring>Documento con errores &amp; "
                                         "rechazado</faultstring></Fault></Body></Envelope>"};
     },
     QStringLiteral("Documento con errores & rechazado"),
     [](const FakeProviderPeer::Received &r) -> std::optional<FakeProviderPeer::Answer> {
         // Upload and status go through; the CUFE query answers a typed error, which the user
         // reads after "Error consultando CUFE:".
         if (r.operation != QLatin1String("getCUFEFile"))
             return std::nullopt;
         return FakeProviderPeer::Answer{
             200, "text/xml",
             FakeProviderPeer::facturatechAnswer(
                 r.operation, FakeProviderPeer::typed(QStringLiteral("error"),
                                                      QStringLiteral("Documento no encontrado")))};
     },
     QStringLiteral("Error consultando CUFE:Documento no encontrado")},
    {"DATAICO", Kind::Dataico, QStringLiteral("a3f1c2d4-0000-4000-8000-000000000123"),
     [](const FakeProviderPeer::Received &) -> std::optional<FakeProviderPeer::Answer> {
         // Refused with HTTP 400 and an errors array whose first entry holds the text.
         return FakeProviderPeer::Answer{400, "application/json",
                                         "{\"errors\":[{\"error\":\"NIT &amp; ciudad invalidos\"}]}"};
     },
     QStringLiteral("NIT & ciudad invalidos"),
     [](const FakeProviderPeer::Received &) -> std::optional<FakeProviderPeer::Answer> {
         // Accepted with 201 and a uuid, but the body has no cufe field at all.
         return FakeProviderPeer::Answer{201, "application/json", "{\"uuid\":\"u-1\",\"items\":[]}"};
     },
     QStringLiteral("El proveedor DATAICO no devolvió el CUFE de la factura electrónica FV00000123")},
    {"DIANKelvaro", Kind::DianKelvaro, QString(),
     [](const FakeProviderPeer::Received &) -> std::optional<FakeProviderPeer::Answer> {
         // Refused with HTTP 422 and a single message field.
         return FakeProviderPeer::Answer{422, "application/json",
                                         "{\"message\":\"Regla FAK24 &lt;rechazo&gt;\"}"};
     },
     QStringLiteral("Regla FAK24 <rechazo>"),
     [](const FakeProviderPeer::Received &) -> std::optional<FakeProviderPeer::Answer> {
         // Here the cufe field is present but empty, which must count as no CUFE.
         return FakeProviderPeer::Answer{200, "application/json", "{\"is_valid\":false,\"cufe\":\"\"}"};
     },
     QStringLiteral("El proveedor DIANKelvaro no devolvió el CUFE de la factura electrónica FV00000123")},
};

// Each provider as the fake peer plays it: what the invoice and the point of sale keep after an
// acceptance, a refusal (with and without the lock), an acceptance without a CUFE, and a peer whose
// certificate is not trusted.
TEST_F(ProviderSendTest, WhatTheInvoiceAndThePointKeepAfterEachAnswer)
{
    // The CUFE the fake gives for FV123, which an accepted send must store as is.
    const QString cufe = FakeProviderPeer::cufeOf(QStringLiteral("FV123"));
    // A second authority; a peer whose certificate it issued must be refused before any request
    // reaches it.
    test::TestAuthority stranger(QStringLiteral("Autoridad ajena"));
    enum class Outcome { Accepted, Refused, WithoutCufe, Untrusted };
    // bloquear is the Bloquear setting for the case, stored whether FACT_CUFE ends set, bloqueo
    // the expected PTVT_BLOQFE.
    struct Case
    {
        const char *name;
        Outcome outcome;
        const char *bloquear;
        bool stored;
        const char *bloqueo;
    } cases[] = {
        {"accepted", Outcome::Accepted, "SI", true, "N"},
        {"refused, the point locks", Outcome::Refused, "SI", false, "S"},
        {"refused, the point is not to lock", Outcome::Refused, "NO", false, "N"},
        {"accepted without a CUFE is a refusal", Outcome::WithoutCufe, "SI", false, "S"},
        {"a provider whose certificate is not trusted", Outcome::Untrusted, "SI", false, "S"},
    };
    // Three providers times five cases make fifteen runs on one fixture, hence reset() at the
    // start of each.
    for (const Proveedor &p : Proveedores) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(p.code) + ": " + c.name);
            reset();
            setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), Bloquear,
                    QLatin1String(c.bloquear));
            // Only the untrusted case takes the foreign authority; every other case uses the
            // fixture's trusted one.
            auto fake = peer(p.kind, p.code, c.outcome == Outcome::Untrusted ? stranger : authority);
            // The fake checks the received invoice against this number and total and reports any
            // mismatch through problems().
            fake->expectInvoice(QStringLiteral("FV123"), QStringLiteral("161000.00"));
            if (c.outcome == Outcome::Refused)
                fake->answer(p.refusal);
            if (c.outcome == Outcome::WithoutCufe)
                fake->answer(p.withoutCufe);

            run();
            EXPECT_EQ(sending, (QList<bool>{true, false}));
            EXPECT_EQ(fake->problems(), QStringList()) << "what the program sent is what the provider takes";
            EXPECT_EQ(invoice(QStringLiteral("FACT_CUFE")).toString(), c.stored ? cufe : QString());
            // The lock follows the setting: a refusal with "SI" leaves "S", the same refusal with
            // "NO" leaves "N", and an acceptance leaves "N".
            EXPECT_EQ(blockFlag(), QLatin1String(c.bloqueo));
            const QStringList shown = tomarMensajes();
            switch (c.outcome) {
            case Outcome::Accepted:
                EXPECT_EQ(shown, QStringList());
                EXPECT_EQ(invoice(QStringLiteral("FACT_UUID")).toString(), p.uuid);
                break;
            case Outcome::Refused:
                ASSERT_EQ(shown.size(), 1);
                EXPECT_TRUE(shown[0].contains(p.refusalShown)) << shown[0].toStdString();
                break;
            case Outcome::WithoutCufe:
                ASSERT_EQ(shown.size(), 1);
                EXPECT_TRUE(shown[0].startsWith(p.withoutCufeShown)) << shown[0].toStdString();
                break;
            case Outcome::Untrusted:
                ASSERT_EQ(shown.size(), 1);
                EXPECT_TRUE(shown[0].contains(
                    QStringLiteral("El certificado del servidor 127.0.0.1 no es de confianza")))
                    << shown[0].toStdString();
                // The certificate check fails before any request, so the fake has received
                // nothing.
                EXPECT_TRUE(fake->received().empty());
                break;
            }
        }
    }
    // Checked once after all fifteen runs, so no send of any provider may write the password or
    // the token to the invoice log.
    EXPECT_FALSE(log().contains(QString::fromLatin1(Password)));
    EXPECT_FALSE(log().contains(QString::fromLatin1(Token)));
}

// Resumes a pending transaction instead of uploading the invoice again.
TEST_F(ProviderSendTest, FacturatechAsksForTheStatusUntilTheInvoiceIsSigned)
{
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), Bloquear, QStringLiteral("SI"));
    auto fake = peer(Kind::Facturatech, "FACTURATECH", authority);
    const QString documento = appFolder() + QStringLiteral("/Facturacion/FV123.XML");
    // Lists each received operation with its transaccionID from index from on, so the second send
    // can be checked apart from the six calls of the first.
    const auto operations = [&fake](size_t from) {
        QStringList out;
        const auto all = fake->received();
        for (size_t i = from; i < all.size(); ++i)
            out << all[i].operation + QLatin1Char(' ') +
                       all[i].parameters.text1(QStringLiteral("transaccionID"));
        return out;
    };
    const auto send = [this] {
        einvoice::FacturatechSend s(contexto(), autorizacion);
        // A 1 ms pause between status questions keeps the polling loop fast in the test.
        s.setPause(std::chrono::milliseconds(1));
        s.run();
    };
    // These two entries end in a blank because the calls carry no transaccionID, so an empty ID
    // follows the space.
    const QString upload = QStringLiteral("uploadInvoiceFile "), cufe = QStringLiteral("getCUFEFile ");
    const QString status = QStringLiteral("documentStatusFile TX000001");

    // Not signed after five questions: the invoice waits, its transaction kept, its document in place.
    fake->setPendingStatus(10);
    send();
    EXPECT_EQ(operations(0), (QStringList{upload, status, status, status, status, status}));
    const QStringList shown = tomarMensajes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("El proveedor FACTURATECH no firmó la factura electrónica FV00000123 "
                                       "(transacción TX000001): queda sin enviar. Estado: PROCESSING"));
    EXPECT_EQ(blockFlag(), QStringLiteral("S"));
    // The transaction ID is kept in FACT_UUID so that the next send can ask about it instead of
    // uploading.
    EXPECT_EQ(invoice(QStringLiteral("FACT_UUID")).toString(), QStringLiteral("TX000001"));
    EXPECT_TRUE(invoice(QStringLiteral("FACT_CUFE")).isNull());
    EXPECT_TRUE(QFile::exists(documento));

    // Opened again once the provider has signed it: that transaction is asked after, nothing is uploaded.
    fake->setPendingStatus(1);
    // With one pending answer left, the resumed send asks twice, gets the signature on the second
    // question, then fetches the CUFE.
    send();
    EXPECT_EQ(operations(6), (QStringList{status, status, cufe}));
    EXPECT_EQ(tomarMensajes(), QStringList());
    EXPECT_EQ(invoice(QStringLiteral("FACT_CUFE")).toString(),
              FakeProviderPeer::cufeOf(QStringLiteral("FV123")));
    EXPECT_FALSE(QFile::exists(documento)) << "the document goes once the CUFE is stored";
    EXPECT_EQ(fake->problems(), QStringList());
    // The three calls' titles carry the number as stored.
    for (const char *title :
         {"Enviar FACTURA FV00000123", "TokenID FACTURA FV00000123", "Descarga CUFE FACTURA FV00000123"})
        EXPECT_TRUE(log().contains(QLatin1String(title))) << title;
}

// Variants of the upload answer and of the status text, and whether each one ends with the CUFE
// stored.
TEST_F(ProviderSendTest, FacturatechUploadAndStatusAnswers)
{
    struct Case
    {
        const char *name;
        bool debug;
        int uploadHttp;
        QString status; // the status the provider gives
        bool stored;
    } cases[] = {
        {"debug mode: the demo path everywhere", true, 200, QStringLiteral("SIGNED_XML"), true},
        {"an upload answered 201 with an empty error", false, 201, QStringLiteral("SIGNED_XML"), true},
        {"SIGNED_XML in other case", false, 200, QStringLiteral("signed_xml"), false},
        {"SIGNED_XML with blanks around", false, 200, QStringLiteral(" SIGNED_XML "), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the invoice is cleared here; this test never reads the lock flag.
        sql(QStringLiteral("UPDATE FACTURAS SET FACT_CUFE = NULL, FACT_UUID = NULL WHERE FACT_ID = 7001"));
        auto fake = peer(Kind::Facturatech, "FACTURATECH", authority);
        fake->setDebug(c.debug);
        // The program and the fake are put in the same mode; in debug mode the demo path is used.
        debug = c.debug;
        fake->answer([&c](const FakeProviderPeer::Received &r) -> std::optional<FakeProviderPeer::Answer> {
            if (r.operation == QLatin1String("uploadInvoiceFile"))
                return FakeProviderPeer::Answer{
                    c.uploadHttp, "text/xml",
                    FakeProviderPeer::facturatechAnswer(
                        r.operation, FakeProviderPeer::typed(QStringLiteral("error"), {}) +
                                         FakeProviderPeer::typed(QStringLiteral("transaccionID"),
                                                                 QStringLiteral("TX77")))};
            if (r.operation == QLatin1String("documentStatusFile"))
                return FakeProviderPeer::Answer{
                    200, "text/xml",
                    FakeProviderPeer::facturatechAnswer(
                        r.operation, FakeProviderPeer::typed(QStringLiteral("status"), c.status))};
            return std::nullopt;
        });
        einvoice::FacturatechSend s(contexto(), autorizacion);
        s.setPause(std::chrono::milliseconds(1));
        s.run();
        EXPECT_EQ(fake->problems(), QStringList());
        EXPECT_EQ(invoice(QStringLiteral("FACT_CUFE")).isNull(), !c.stored);
        const auto received = fake->received();
        ASSERT_FALSE(received.empty());
        // The ENC_20 field of the first request's invoice must be "2" in debug mode and "1"
        // otherwise.
        EXPECT_EQ(received.front().factura.text1(QStringLiteral("FACTURA/ENC/ENC_20")), c.debug ? "2" : "1");
        if (c.stored) {
            EXPECT_EQ(tomarMensajes(), QStringList());
            // The CUFE request splits the stored number FV00000123 into prefix "FV" and folio
            // "123", without the zeros.
            EXPECT_EQ(received.back().parameters.text1(QStringLiteral("prefijo")), QStringLiteral("FV"));
            EXPECT_EQ(received.back().parameters.text1(QStringLiteral("folio")), QStringLiteral("123"));
        } else {
            // One upload plus five status questions, after which the send stops and the user gets
            // one message.
            EXPECT_EQ(received.size(), 6u) << "five questions, then the invoice waits";
            EXPECT_EQ(tomarMensajes().size(), 1);
        }
    }
}

// What stops a block before it sends: the user is told why, nothing leaves, the dispatch ends whole.
TEST_F(ProviderSendTest, WhatStopsABlockIsSaid)
{
    // An empty change means the case removes the Facturacion folder instead of running SQL.
    struct Case
    {
        const char *name;
        const char *code;
        Kind kind;
        QString change;
        QString said; // after "No se envió la factura electrónica FV00000123: "
    } cases[] = {
        {"no Facturacion folder", "FACTURATECH", Kind::Facturatech, QString(),
         QStringLiteral("no existe la carpeta ")},
        {"a 19 % rate without its print column", "FACTURATECH", Kind::Facturatech,
         QStringLiteral("UPDATE TARIFA_IVA SET TAIV_ORDIMP = 15 WHERE TAIV_COD = 1"),
         QStringLiteral("la tarifa de IVA 1 (19 %) no tiene columna de impresión")},
        {"the same for DIANKelvaro", "DIANKelvaro", Kind::DianKelvaro,
         QStringLiteral("UPDATE TARIFA_IVA SET TAIV_ORDIMP = NULL WHERE TAIV_COD = 2"),
         QStringLiteral("la tarifa de IVA 2 (5 %) no tiene columna de impresión")},
        {"the invoice's resolution is not there", "FACTURATECH", Kind::Facturatech,
         QStringLiteral("UPDATE FACTURAS SET AUTO_NUMERO = '18760000009' WHERE FACT_ID = 7001"),
         QStringLiteral("no se encontró la autorización de numeración 18760000009 del prefijo FV")},
        {"the invoice's resolution has a range that is no number", "FACTURATECH", Kind::Facturatech,
         QStringLiteral(
             "INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_INICIAL, AUTO_FINAL) "
             "VALUES (31, 'FV', '18760000009', 'FV1', 'FV9000')"),
         QStringLiteral("el rango de la autorización de numeración 18760000009 del prefijo FV no es numérico "
                        "(desde «FV1» hasta «FV9000»)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        auto fake = peer(c.kind, c.code, authority);
        // An earlier case may have removed the folder; its result is not checked because the
        // folder often still exists.
        QDir(appFolder()).mkdir(QStringLiteral("Facturacion"));
        if (c.change.isEmpty())
            ASSERT_TRUE(QDir(appFolder() + QStringLiteral("/Facturacion")).removeRecursively());
        else
            sql(c.change);
        // The inserted authorisation is only reached once the invoice points at its number, so
        // that case needs this second statement.
        if (c.change.startsWith(QLatin1String("INSERT")))
            sql(QStringLiteral("UPDATE FACTURAS SET AUTO_NUMERO = '18760000009' WHERE FACT_ID = 7001"));
        run();
        EXPECT_EQ(sending, (QList<bool>{true, false}));
        EXPECT_TRUE(fake->received().empty());
        const QStringList shown = tomarMensajes();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(
            shown[0].startsWith(QStringLiteral("No se envió la factura electrónica FV00000123: ") + c.said))
            << shown[0].toStdString();
        // A block stopped before sending leaves the point unlocked.
        EXPECT_EQ(blockFlag(), QStringLiteral("N"));
        // Gives every rate's print column TAIV_COD + 1 again, since reset() does not touch
        // TARIFA_IVA and the next case must start from that state.
        sql(QStringLiteral("UPDATE TARIFA_IVA SET TAIV_ORDIMP = TAIV_COD + 1"));
    }
}

// The send by an ordinary user on the run's Firebird server (CAJERO, without the administrators' role):
// the transaction of an upload still waiting for its CUFE, the lock after the provider did not sign, and
// the CUFE once it came, the grants and the guard of closed invoices let him write.
class ProviderSendByAnOrdinaryUser : public ProviderSendTest
{
protected:
    // Skips ProviderSendTest::SetUp and calls EinvoiceFixture::SetUp directly, so the demo invoice
    // and the Facturacion folder are created here.
    void SetUp() override
    {
        EinvoiceFixture::SetUp();
        // A fatal failure in the base setup ends SetUp before the server check.
        if (HasFatalFailure())
            return;
        if (!onServer())
            GTEST_SKIP() << "no Firebird test server (scripts/firebird_server.sh start)";
        insertDemoInvoice();
        ASSERT_TRUE(QDir(appFolder()).mkdir(QStringLiteral("Facturacion")));
        // The peer, the URL and the setting are written before the company is reopened as the
        // cashier, so only the sends run under that user.
        fake = peer(Kind::Facturatech, "FACTURATECH", authority);
        setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), Bloquear, QStringLiteral("SI"));
        openCompanyAs(server.cashier, server.cashierPassword);
    }

    std::unique_ptr<FakeProviderPeer> fake;
};

TEST_F(ProviderSendByAnOrdinaryUser, KeepsTheTransactionLocksThePointAndStoresTheCufe)
{
    // Confirms the connection really runs as CAJERO before any send.
    ASSERT_EQ(modulo->Kelvaro->scalar(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE")).toString(),
              QStringLiteral("CAJERO"));
    const auto send = [this] {
        einvoice::FacturatechSend s(contexto(), autorizacion);
        s.setPause(std::chrono::milliseconds(1));
        s.run();
    };
    // The five pending answers use up all five questions of the first send, so it stores the
    // transaction and locks the point; the second send's first question finds the invoice signed.
    fake->setPendingStatus(5);
    send();
    EXPECT_EQ(tomarMensajes().size(), 1);
    EXPECT_EQ(invoice(QStringLiteral("FACT_UUID")).toString(), QStringLiteral("TX000001"));
    EXPECT_EQ(blockFlag(), QStringLiteral("S"));
    send();
    EXPECT_EQ(tomarMensajes(), QStringList());
    EXPECT_EQ(invoice(QStringLiteral("FACT_CUFE")).toString(),
              FakeProviderPeer::cufeOf(QStringLiteral("FV123")));
    EXPECT_EQ(fake->problems(), QStringList());
}

} // namespace
