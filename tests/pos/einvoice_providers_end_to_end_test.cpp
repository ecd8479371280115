/*
 * Runs a cash sale at the till once for each web-service e-invoicing provider, against a local
 * fake peer for that provider, and checks that the stored invoice, the printed receipt and the
 * exchange log agree. A test authority signs each peer's server certificate, and its bundle is
 * what the HTTP client is given to trust. Printing is captured in memory rather than sent to a
 * printer. The global overrides set at the start (CA resolver, printers, print capture) are undone
 * at the end, so later tests see the defaults.
 */
#include <QDir>

#include "fakes/provider_peers.h"
#include "fakes/test_pki.h"
#include "payment_fixture.h"
#include "platform/net/http_client.h"
#include "platform/print/print_output.h"
#include "printing/dian_qr.h"
#include "printing/invoice_print_data.h"
#include "support/secret_forms.h"

using namespace kelvaro;
using test::FakeProviderPeer;

namespace {

using ProvidersEndToEnd = test::PaymentFixture;

// A cash sale closed at the till goes, with the range's provider set in turn to each web-service
// provider, to that provider's peer; the peer accepts it, the invoice keeps the CUFE the peer gave, the
// receipt prints the DIAN QR of that CUFE, and the exchange log holds no token in any form.
TEST_F(ProvidersEndToEnd, ASaleIsSentToEachProviderAndPrintsItsCufeInTheQr)
{
    const QString token = QStringLiteral("emp-7Q&<\"ñ\">");
    const QString clave = QStringLiteral("clave-Ü 9/x+y");
    test::TestAuthority authority(QStringLiteral("Autoridad de prueba"));
    // The peers' server certificates are issued by this authority, so this bundle is what lets the
    // client accept them.
    ASSERT_TRUE(authority.writeBundle(db->folder() + QStringLiteral("/RootCaCertsBundle.pem")));
    // As the program points the network layer at the application folder's bundle.
    net::HttpClient::setCaBundleResolver(
        [] { return settings::applicationFile(QStringLiteral("RootCaCertsBundle.pem")); });
    // The exchange log (LOGREST.TXT) and any other provider files are expected under this folder,
    // and the secret check below scans it.
    ASSERT_TRUE(QDir(db->folder()).mkpath(QStringLiteral("Facturacion")));
    fprincipal->nit_compania = QStringLiteral("900123456");
    fprincipal->nombre_compania = QStringLiteral("Comercializadora Demo S.A.S.");
    fprincipal->direccion_compania = QStringLiteral("Calle 10 # 20-30, Bogotá");
    sql(QStringLiteral("UPDATE CIUDADES SET CIUD_CODPT = '149' WHERE CIUD_COD = '11001'"));
    print::overrideInstalledPrinters(QStringList{QStringLiteral("Caja")}, QStringLiteral("Caja"));
    std::vector<print::PageDocument> impresos;
    // Each printed document is kept instead of printed; returning true reports the print as done.
    print::capturePrinting([&](const print::PageDocument &doc, const QString &) {
        impresos.push_back(doc);
        return true;
    });

    const struct
    {
        const char *code;
        FakeProviderPeer::Kind kind;
    } proveedores[] = {{"FACTURATECH", FakeProviderPeer::Kind::Facturatech},
                       {"DATAICO", FakeProviderPeer::Kind::Dataico},
                       {"DIANKelvaro", FakeProviderPeer::Kind::DianKelvaro}};
    for (const auto &p : proveedores) {
        SCOPED_TRACE(p.code);
        FakeProviderPeer peer(p.kind, authority.issueServer(QStringLiteral("127.0.0.1")), token, clave);
        ASSERT_TRUE(company->exec(
            QStringLiteral(
                "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = :code, AUTO_TOKENEMP = :t, AUTO_TOKENPSW = :c, "
                "AUTO_URL = :url WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'"),
            {{QStringLiteral("code"), QLatin1String(p.code)},
             {QStringLiteral("t"), token},
             {QStringLiteral("c"), clave},
             {QStringLiteral("url"), peer.url()}}));

        Tffactpos05 *w = abrir();
        ASSERT_NE(w, nullptr);
        item(w, QStringLiteral("10001"), QStringLiteral("2"));
        ASSERT_TRUE(efectivo(w, QStringLiteral("20000")));
        QString entregada;
        imprimaAlCerrar(entregada);
        // Earlier iterations' prints are dropped so that the size check below counts only this
        // sale's receipt.
        impresos.clear();
        tecla(w->Recibido, Qt::Key_F2);
        EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList());

        const qint64 factura = entregada.toLongLong();
        ASSERT_NE(factura, 0) << "the print window was handed the invoice";
        auto fila = consulta(
            QStringLiteral("SELECT PREF_PRE, FACT_NUMERO, FACT_CUFE FROM FACTURAS WHERE FACT_ID = %1")
                .arg(factura));
        // The number is rebuilt through toLongLong, so stored text "00000001" with prefix "FV"
        // gives "FV1", the form from which the fake peer derives its CUFE.
        const QString documento = fila->text(QStringLiteral("PREF_PRE")).trimmed() +
                                  QString::number(fila->text(QStringLiteral("FACT_NUMERO")).toLongLong());
        const QString cufe = FakeProviderPeer::cufeOf(documento);
        EXPECT_EQ(fila->text(QStringLiteral("FACT_CUFE")), cufe);
        ASSERT_FALSE(peer.received().empty());
        EXPECT_EQ(peer.problems(), QStringList());

        ASSERT_EQ(impresos.size(), 1u);
        const auto rows = printing::loadInvoicePrintData(*fdm->Kelvaro, factura, false, QString(), false);
        ASSERT_TRUE(rows.has_value());
        const auto qr = printing::dianQrText(*rows, 0, fprincipal->nit_compania);
        ASSERT_TRUE(qr && qr->contains(cufe));
        const QImage expected = printing::qrPicture(*qr);
        bool printed = false;
        // Every item on every page is scanned; one picture equal to the QR rendered from the
        // stored invoice data is enough.
        for (int page = 0; page < impresos.front().pageCount(); ++page)
            for (const auto &it : impresos.front().page(page))
                printed = printed || (it.kind == print::PageItem::Kind::Picture && it.image == expected);
        EXPECT_TRUE(printed) << "the receipt's QR is the DIAN QR of the CUFE the provider gave";
    }
    // Token and key are checked in both orders, in every form secretForms yields, across all files
    // of all three exchanges.
    QList<QByteArray> forms = test::secretForms(token, clave);
    forms << test::secretForms(clave, token);
    EXPECT_EQ(test::filesHolding(db->folder() + QStringLiteral("/Facturacion"), forms), QStringList());
    EXPECT_TRUE(QFile::exists(db->folder() + QStringLiteral("/Facturacion/LOGREST.TXT")));

    // Resets the global hooks so later tests print and resolve certificates normally.
    print::capturePrinting(nullptr);
    print::overrideInstalledPrinters(std::nullopt);
    net::HttpClient::setCaBundleResolver({});
}

} // namespace
