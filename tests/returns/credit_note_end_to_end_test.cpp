#include <QDir>
#include <QFile>

#include "accounting/tfdmfact.h"
#include "fakes/hka_service.h"
#include "fakes/test_pki.h"
#include "platform/net/http_client.h"
#include "platform/print/print_output.h"
#include "pos/payment_fixture.h"
#include "returns/tfimprdevolucion.h"
#include "support/external_tools.h"
#include "support/secret_forms.h"

using namespace kelvaro;
using test::FakeHkaService;

namespace {

using CreditNoteEndToEnd = test::PaymentFixture;

// A cash sale closed at the till of the demo; the customer brings one unit back and the return is stored
// as the return entry's save stores it; its print window sends the credit note through the provider's
// client library to the provider's service: the return keeps the CUDE and the DIAN's date, its own PDF
// (the demo's layout with the CUDE and the QR) is kept and uploaded, and no file holds the tokens.
TEST_F(CreditNoteEndToEnd, AReturnOfATillSaleIsSentAsACreditNote)
{
    const QString token = QStringLiteral("emp-7Q&<\"ñ\">");
    const QString clave = QStringLiteral("clave-Ü 9/x+y");
    test::TestAuthority authority(QStringLiteral("Autoridad de prueba"));
    ASSERT_TRUE(authority.writeBundle(db->folder() + QStringLiteral("/RootCaCertsBundle.pem")));
    net::HttpClient::setCaBundleResolver(
        [] { return settings::applicationFile(QStringLiteral("RootCaCertsBundle.pem")); });
    FakeHkaService service(authority.issueServer(QStringLiteral("127.0.0.1")), token, clave);
    service.answer([](const FakeHkaService::Call &) {
        FakeHkaService::Reply r;
        r.nombre = QStringLiteral("NC-DV1");
        return r;
    });
    fprincipal->nit_compania = QStringLiteral("900123456");
    print::overrideInstalledPrinters(QStringList{QStringLiteral("Caja")}, QStringLiteral("Caja"));
    print::capturePrinting([](const print::PageDocument &, const QString &) { return true; });

    // The sale.
    Tffactpos05 *w = abrir();
    ASSERT_NE(w, nullptr);
    item(w, QStringLiteral("10001"), QStringLiteral("2"));
    ASSERT_TRUE(efectivo(w, QStringLiteral("20000")));
    QString entregada;
    imprimaAlCerrar(entregada);
    tecla(w->Recibido, Qt::Key_F2);
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList());
    const qint64 factura = entregada.toLongLong();
    ASSERT_NE(factura, 0);

    // The return of one unit, stored as the save stores it: its id from the generator, the next DV number,
    // the invoice it takes back, the line as the invoice sold it.
    const qint64 id = valor(QStringLiteral("SELECT ID FROM CAMBIE_ID_DEVOLCLIE")).toLongLong();
    ASSERT_TRUE(company->exec(
        QStringLiteral(
            "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, TERC_NIT, VEND_COD, PTVT_ID, "
            "BODE_COD, "
            "DEVT_FECHA, DEVT_FACTURA, DEVT_FACTID, DEVT_FECFAC, DEVT_HORAFAC, DEVT_CUFE, DEVT_MOTIVO, "
            "DEVT_IVAINC, DEVT_IVAMONTO, DEVT_TOTAL, DEVT_USUARIO) "
            "SELECT :id, 'DV', LPAD((SELECT CAST(PREF_ACTUAL AS INTEGER) FROM PREFIJOS WHERE TIDO_COD = 33 "
            "AND "
            "PREF_PRE = 'DV'), 6, '0'), F.TERC_NIT, F.VEND_COD, F.PTVT_ID, F.BODE_COD, F.FACT_FECHA, "
            "F.PREF_PRE || F.FACT_NUMERO, F.FACT_ID, F.FACT_FECHA, F.FACT_HORA, F.FACT_CUFE, 1, 'S', "
            "D.FADE_IVAMONTO / D.FADE_CANT, D.FADE_TOTAL / D.FADE_CANT, 'ADMIN' "
            "FROM FACTURAS F JOIN FACTURAS_DETALLE D ON D.FACT_ID = F.FACT_ID AND D.FADE_ITEM = 1 "
            "WHERE F.FACT_ID = :factura"),
        {{QStringLiteral("id"), id}, {QStringLiteral("factura"), factura}}));
    ASSERT_TRUE(company->exec(
        QStringLiteral(
            "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, BODE_COD, ARTI_COD, DVDE_CANT, "
            "DVDE_UNIDAD, DVDE_PRUNIT, DVDE_TIVA, DVDE_IVAPORC, DVDE_IVAMONTO, DVDE_TOTAL) "
            "SELECT :id, 1, BODE_COD, ARTI_COD, 1, FADE_UNIDAD, FADE_PRUNIT, FADE_TIVA, FADE_IVAPORC, "
            "FADE_IVAMONTO / FADE_CANT, FADE_TOTAL / FADE_CANT FROM FACTURAS_DETALLE "
            "WHERE FACT_ID = :factura AND FADE_ITEM = 1"),
        {{QStringLiteral("id"), id}, {QStringLiteral("factura"), factura}}));
    const QString numero =
        valor(QStringLiteral("SELECT DEVT_NUMERO FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = :id"),
              {{QStringLiteral("id"), id}})
            .toString();
    const QString documento = QStringLiteral("DV") + QString::number(numero.toLongLong());

    // The DV range sends through the client library and asks for the program's own PDF.
    ASSERT_TRUE(company->exec(
        QStringLiteral(
            "INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_VENCE, "
            "AUTO_INICIAL, AUTO_FINAL, AUTO_ITEMS, AUTO_CONTADO, SUCU_ID, AUTO_CONTINGENCIA, "
            "AUTO_ARCHFE, AUTO_TOKENEMP, AUTO_TOKENPSW, AUTO_URL, AUTO_REPGRA) VALUES (33, 'DV', "
            "'18760000033', '2025-01-01', '2035-12-31', '1', '999999', 200, 'N', 0, 'N', '', :t, :c, "
            ":url, 'S')"),
        {{QStringLiteral("t"), token},
         {QStringLiteral("c"), clave},
         {QStringLiteral("url"), service.url()}}));
    configurar("FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
    configurar("FACTURAS", "GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS", "SI");
    configurar("FACTURAS", "URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA",
               service.attachmentsUrl().toUtf8().constData());

    fdmfact->id_impr_devolucion = QString::number(id);
    fdmfact->imprimir_al_grabar = true;
    auto *ventana = new Tfimprdevolucion;
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList());
    const QString cude = FakeHkaService::cufeOf(documento);
    EXPECT_EQ(ventana->nro_nce, cude);
    delete ventana;

    auto fila =
        consulta(QStringLiteral("SELECT DEVT_NRONCE, DEVT_FECHADIAN, DEVT_REPGRA FROM DEVOLUCIONES_VENTAS "
                                "WHERE DEVT_ID = %1")
                     .arg(id));
    EXPECT_EQ(fila->text(QStringLiteral("DEVT_NRONCE")), cude);
    EXPECT_EQ(fila->text(QStringLiteral("DEVT_FECHADIAN")), QStringLiteral("2026-05-14 10:45:12"));
    const QByteArray pdf = fila->value(QStringLiteral("DEVT_REPGRA")).toByteArray();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QString archivo = db->folder() + QStringLiteral("/leida.pdf");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    const QString texto = test::pdfText(archivo);
    EXPECT_TRUE(texto.contains(numero)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("NOTA CREDITO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(cude.left(48))) << texto.toStdString();
    const QString simbolos = test::decodeSymbols(archivo).join(QLatin1Char('\n'));
    EXPECT_TRUE(simbolos.contains(QStringLiteral("QR-Code:NumFac=") + documento)) << simbolos.toStdString();
    EXPECT_TRUE(simbolos.contains(QStringLiteral("CUFE=") + cude)) << simbolos.toStdString();
    QFile::remove(archivo);

    // Sent once, uploaded once, the PDF gone from the program's folder.
    int envios = 0, cargas = 0;
    for (const auto &c : service.calls()) {
        envios += c.operation == QLatin1String("Enviar");
        cargas += c.operation == QLatin1String("CargarAdjuntos");
    }
    EXPECT_EQ(envios, 1);
    EXPECT_EQ(cargas, 1);
    EXPECT_FALSE(QFile::exists(db->folder() + QStringLiteral("/NC-DV1.PDF")));
    QList<QByteArray> forms = test::secretForms(token, clave);
    forms << test::secretForms(clave, token);
    // The databases keep the tokens (the authorisation's own columns); no other file holds them.
    QStringList holding = test::filesHolding(db->folder(), forms);
    holding.removeIf(
        [this](const QString &s) { return s.startsWith(db->folder() + QStringLiteral("/datos/")); });
    EXPECT_EQ(holding, QStringList());
    // The library's answers stay in the salesperson's working folder, which the send created.
    const QString vendedor =
        valor(QStringLiteral("SELECT VEND_COD FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = :id"),
              {{QStringLiteral("id"), id}})
            .toString();
    EXPECT_TRUE(
        QFile::exists(db->folder() + QLatin1Char('/') + vendedor + QStringLiteral("/hkafact21fresult.txt")));

    print::capturePrinting(nullptr);
    print::overrideInstalledPrinters(std::nullopt);
    net::HttpClient::setCaBundleResolver({});
}

} // namespace
