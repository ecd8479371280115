#include "support/einvoice_fixture.h"

#include <QDir>

#include "platform/net/http_client.h"
#include "platform/settings/appsettings.h"

namespace kelvaro::test {

// The fake service and the provider row get the same credentials, so the service accepts the
// requests.
const char EinvoiceFixture::Token[] = "5f2d8c01a9b34e67c1d2e3f4a5b6c7d8e9f0a1b2";
const char EinvoiceFixture::Password[] = "9a8b7c6d5e4f";

void EinvoiceFixture::SetUp()
{
    // The base set-up comes first because it provides modulo and its connection.
    ModuleFixture::SetUp();
    // The temporary folder can fail to be created, and then nothing below would have a folder to
    // write into.
    ASSERT_TRUE(app.isValid());
    modulo->usuario = QStringLiteral("CAJERO1");
    modulo->modulo = QStringLiteral("FACTURACION");
    // Loaded after the user and module are set, so the configuration is read for them.
    modulo->cargue_configuracion();
    fact = std::make_unique<Tfdmfact>();
    // TearDown clears fdmfact before releasing the instance, so the pointer never outlives it.
    fdmfact = fact.get();
    // The bundle is written into this same folder, and the resolver below asks for it by name.
    settings::setValue(QStringLiteral("Directorio"), app.path());
    ASSERT_TRUE(authority.writeBundle(app.filePath(QStringLiteral("RootCaCertsBundle.pem"))));
    net::HttpClient::setCaBundleResolver(
        [] { return settings::applicationFile(QStringLiteral("RootCaCertsBundle.pem")); });
    // The server certificate's name is the address the service listens on, so TLS host checking
    // passes.
    service = std::make_unique<FakeHkaService>(authority.issueServer(QStringLiteral("127.0.0.1")),
                                               QString::fromLatin1(Token), QString::fromLatin1(Password));
}

void EinvoiceFixture::TearDown()
{
    // The resolver is cleared first, so later tests never look for a bundle in a removed folder.
    net::HttpClient::setCaBundleResolver({});
    service.reset();
    fdmfact = nullptr;
    fact.reset();
    ModuleFixture::TearDown();
}

void EinvoiceFixture::insertDemoInvoice()
{
    // Header total 161000 = 42000 + 119000 and VAT 21000 = 2000 + 19000, taken from the detail
    // lines below; FACT_TRANSMIT 'N' marks it as not yet sent.
    sql(QStringLiteral(
        "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, AUTO_NUMERO, FACT_FECHA, FACT_HORA, "
        "FACT_VENCE, "
        "PTVT_ID, BODE_COD, VEND_COD, FACT_USUARIO, TERC_NIT, FACT_NOMCLIENTE, FACT_ORDENCLI, FACT_CONTADO, "
        "FACT_MONEDA, FACT_TRM, FACT_IVAMONTO, FACT_TOTAL, FACT_TRANSMIT, FACT_OBS) VALUES (7001, 'FV', "
        "'00000123', "
        "'18760000001', '2026-05-14', '09:05:07', '2026-06-13', 1, '01', 2, 'CAJERO1', '900555123', "
        "'TIENDA LA ESQUINA S.A.S.', 'OC-77', 'N', 1, 1, 21000, 161000, 'N', 'ENTREGAR EN BODEGA')"));
    sql(QStringLiteral("INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, "
                       "FADE_UNIDAD, FADE_PRUNIT, "
                       "FADE_BASE, FADE_TIVA, FADE_IVAPORC, FADE_IVAMONTO, FADE_TOTAL) "
                       "VALUES (7001, 1, '10001', '01', 10, 'UND', 4000, 40000, 2, 5, 2000, 42000)"));
    sql(QStringLiteral("INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, FADE_DESC, BODE_COD, "
                       "FADE_CANT, FADE_UNIDAD, "
                       "FADE_PRUNIT, FADE_BASE, FADE_TIVA, FADE_IVAPORC, FADE_IVAMONTO, FADE_TOTAL) "
                       "VALUES (7001, 2, '10069', 'JABON 3|1 PROMO 20%', '01', 2, 'UND', 50000, 100000, 1, "
                       "19, 19000, 119000)"));
    // A text line: article '.t', quantity 0 and no prices, so it adds nothing to the totals.
    sql(QStringLiteral("INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, FADE_DESC, FADE_CANT) "
                       "VALUES (7001, 3, '.t', 'ENTREGAR EN BODEGA', 0)"));
}

void EinvoiceFixture::provider(const QString &code, const QString &contingencia, const QString &repgra)
{
    // Only the FV range of document type 31 is changed; the assertion stops the test if the update
    // fails.
    ASSERT_TRUE(modulo->Kelvaro->exec(
        QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = :code, AUTO_TOKENEMP = :token, "
                       "AUTO_TOKENPSW = :password, AUTO_URL = :url, AUTO_CONTINGENCIA = :contingencia, "
                       "AUTO_REPGRA = :repgra WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'"),
        {{QStringLiteral("code"), code},
         {QStringLiteral("token"), QString::fromLatin1(Token)},
         {QStringLiteral("password"), QString::fromLatin1(Password)},
         {QStringLiteral("url"), service->url()},
         {QStringLiteral("contingencia"), contingencia},
         {QStringLiteral("repgra"), repgra}}));
}

void EinvoiceFixture::setting(const QString &modulo_, const QString &categoria, const QString &propiedad,
                              const QString &valor)
{
    // Upserts the row without checking the result, then reloads so the module's copy matches the
    // table.
    modulo->Kelvaro->exec(QStringLiteral("UPDATE OR INSERT INTO CONFIGURACION VALUES (:m, :c, :p, :v)"),
                          {{QStringLiteral("m"), modulo_},
                           {QStringLiteral("c"), categoria},
                           {QStringLiteral("p"), propiedad},
                           {QStringLiteral("v"), valor}});
    modulo->cargue_configuracion();
}

QVariant EinvoiceFixture::invoice(const QString &column)
{
    // The column name is pasted into the SQL text, so it must be a plain column of FACTURAS.
    return modulo->Kelvaro->scalar(
        QStringLiteral("SELECT %1 FROM FACTURAS WHERE FACT_ID = 7001").arg(column));
}

QString EinvoiceFixture::blockFlag()
{
    // Point of sale 1 is the one the demo invoice uses.
    return modulo->Kelvaro->scalar(QStringLiteral("SELECT PTVT_BLOQFE FROM PUNTO_VENTA WHERE PTVT_ID = 1"))
        .toString();
}

} // namespace kelvaro::test
