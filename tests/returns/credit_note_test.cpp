/*
 * Tests how a sales return is sent as an electronic credit note. SetUp seeds return 8001 against
 * demo invoice 7001 with three detail lines, the automatic-send setting and a DV authorisation
 * that points at a fake provider service. openWindow builds and destroys the print window, and
 * that one step runs the gate, the send, the reading of the result and the graphic representation.
 * Each test then reads what was left behind: the calls the fake recorded, the return's columns,
 * the messages shown and the files in the program's folder. Cases inside one loop share the
 * database and the fake service, so each case first resets the columns it checks.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include "accounting/tfdmfact.h"
#include "platform/data/dataset.h"
#include "returns/credit_note.h"
#include "returns/tfimprdevolucion.h"
#include "support/einvoice_fixture.h"
#include "support/external_tools.h"

using namespace kelvaro;
using test::FakeHkaService;

namespace {

// The configuration property under FACTURACION/FACTURAS whose value "SI" or "NO" turns on the
// automatic send. It is one constant because the gate test also deletes that row by name.
const QString Envio = QStringLiteral("ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR");

// Return DV 000123 (id 8001) of invoice FV 00000123, salesperson 2, reason 1 (PRODUCTO DEFECTUOSO): three
// lines at the VAT rates 0, 5 and 19 % (codes 0, 2 and 1).
class CreditNoteTest : public test::EinvoiceFixture
{
protected:
    // Order matters here. Invoice 7001 must exist before its CUFE is set and before the return
    // points at it through DEVT_FACTID. The header's 171000 and 21000 are the sums of the three
    // lines: 42000 + 119000 + 10000, and 2000 + 19000 + 0.
    void SetUp() override
    {
        EinvoiceFixture::SetUp();
        insertDemoInvoice();
        sql(QStringLiteral("UPDATE FACTURAS SET FACT_CUFE = 'CUFE-DE-LA-FV123' WHERE FACT_ID = 7001"));
        sql(QStringLiteral(
            "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, TERC_NIT, VEND_COD, PTVT_ID, "
            "BODE_COD, DEVT_FECHA, DEVT_FACTURA, DEVT_FACTID, DEVT_FECFAC, DEVT_CUFE, DEVT_MOTIVO, "
            "DEVT_IVAMONTO, DEVT_TOTAL) VALUES (8001, 'DV', '000123', '900555123', 2, 1, '01', "
            "'2026-05-15', 'FV00000123', 7001, '2026-05-14', 'CUFE-DE-LA-FV123', 1, 21000, 171000)"));
        // Rate code 2 at 5 %: a total of 42000 holding 2000 of VAT leaves a base of 40000, the
        // SUMA2 the print test expects.
        line(1, QStringLiteral("10001"), 2, 5, 2000, 42000);
        line(2, QStringLiteral("10069"), 1, 19, 19000, 119000);
        line(3, QStringLiteral("10002"), 0, 0, 0, 10000);
        setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), Envio, QStringLiteral("SI"));
        authorisation(QString(), QStringLiteral("N"));
    }

    // %3 is used twice, so with quantity 1 the unit price equals the line total including VAT. The
    // article is quoted, the numbers are not.
    void line(int item, const QString &articulo, int tarifa, int porc, int iva, int total)
    {
        sql(QStringLiteral("INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, BODE_COD, ARTI_COD, "
                           "DVDE_CANT, DVDE_PRUNIT, DVDE_TIVA, DVDE_IVAPORC, DVDE_IVAMONTO, DVDE_TOTAL) "
                           "VALUES (8001, %1, '01', '%2', 1, %3, %4, %5, %6, %3)")
                .arg(item)
                .arg(articulo)
                .arg(total)
                .arg(tarifa)
                .arg(porc)
                .arg(iva));
    }

    // The DV range (type 33): provider `code` with the fake service and the company's tokens.
    void authorisation(const QString &code, const QString &repgra,
                       const QString &token = QString::fromLatin1(Token))
    {
        // Dropping every type-33 row first means each call leaves a single DV range, whatever an
        // earlier call inserted.
        sql(QStringLiteral("DELETE FROM AUTORIZACIONES WHERE TIDO_COD = 33"));
        // Bound parameters carry the token, password and service URL as values. An assertion
        // failing here returns from this helper only, not from the test.
        ASSERT_TRUE(modulo->Kelvaro->exec(
            QStringLiteral(
                "INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_VENCE, "
                "AUTO_INICIAL, AUTO_FINAL, AUTO_ITEMS, AUTO_CONTADO, SUCU_ID, AUTO_CONTINGENCIA, "
                "AUTO_ARCHFE, AUTO_TOKENEMP, AUTO_TOKENPSW, AUTO_URL, AUTO_REPGRA) VALUES (33, 'DV', "
                "'18760000033', '2025-01-01', '2035-12-31', '1', '999999', 200, 'N', 0, 'N', :code, "
                ":token, :password, :url, :repgra)"),
            {{QStringLiteral("code"), code},
             {QStringLiteral("token"), token},
             {QStringLiteral("password"), QString::fromLatin1(Password)},
             {QStringLiteral("url"), service->url()},
             {QStringLiteral("repgra"), repgra}}));
    }

    // The column name is pasted into the SQL, so only literal names go in. Returning the QVariant
    // lets callers tell NULL apart from an empty string.
    QVariant devolucion(const char *column)
    {
        return modulo->Kelvaro->scalar(
            QStringLiteral("SELECT %1 FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 8001")
                .arg(QLatin1String(column)));
    }

    // Opens the print window as the return entry does after a save.
    void openWindow()
    {
        // The window's constructor reads this id. The check that it is empty afterwards shows the
        // window consumed it, so a later open does not repeat the print.
        fdmfact->id_impr_devolucion = QStringLiteral("8001");
        auto *w = new Tfimprdevolucion;
        EXPECT_TRUE(fdmfact->id_impr_devolucion.isEmpty());
        // Copied before delete so tests can compare the number the window held with the one stored
        // in the row.
        nroNce = w->nro_nce;
        delete w;
    }

    // Keeps only the "Enviar" calls, so attachment uploads never count as sends.
    std::vector<FakeHkaService::Call> sends() const
    {
        std::vector<FakeHkaService::Call> out;
        for (const auto &c : service->calls())
            if (c.operation == QLatin1String("Enviar"))
                out.push_back(c);
        return out;
    }

    // The gate test expects this folder absent when nothing was attempted; the result test expects
    // it present after every attempt.
    QString workFolder() const { return appFolder() + QStringLiteral("/2"); }
    QString nroNce;
};

// The print procedure's row fields are read from the first row only. With ORDER BY ITEM DESC that
// row is item 3, which proves clauses appended to the procedure's select still apply. Each SUMA is
// the base of one VAT rate code, the line total less its VAT: code 1 is 119000 − 19000 = 100000,
// code 2 is 42000 − 2000 = 40000, code 0 is 10000.
TEST_F(CreditNoteTest, PrintRowsCarryEachVatRatesBaseAndTaxAsTheLinesHaveThem)
{
    data::Dataset ds(modulo->Kelvaro);
    ds.setCommandText(
        QStringLiteral("SELECT * FROM IMPR_DEVOLUCION(8001, 'N') WHERE ITEM > 0 ORDER BY ITEM DESC"));
    ASSERT_TRUE(ds.open());
    ASSERT_EQ(ds.recordCount(), 3);
    // Appended clauses work: the last line comes first.
    EXPECT_EQ(ds.value(QStringLiteral("ITEM")).toInt(), 3);
    struct Rate
    {
        int code;
        double base, iva;
    } rates[] = {{0, 10000, 0}, {1, 100000, 19000}, {2, 40000, 2000}};
    for (const Rate &r : rates) {
        SCOPED_TRACE(r.code);
        EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("SUMA%1").arg(r.code)).toDouble(), r.base);
        EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("IVA%1").arg(r.code)).toDouble(), r.iva);
    }
    // Rate codes 3 to 14 have no lines, so their bases must read zero rather than NULL or garbage.
    for (int n = 3; n <= 14; ++n)
        EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("SUMA%1").arg(n)).toDouble(), 0.0) << n;
    // SUMAEX is the base of rate code 0, 10000. SUMAGR is the taxed bases together, 100000 + 40000
    // = 140000.
    EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("SUMAEX")).toDouble(), 10000);
    EXPECT_DOUBLE_EQ(ds.value(QStringLiteral("SUMAGR")).toDouble(), 140000);
    EXPECT_EQ(ds.text(QStringLiteral("MOTIVO")), QStringLiteral("PRODUCTO DEFECTUOSO"));
    EXPECT_EQ(ds.text(QStringLiteral("FACTURA")), QStringLiteral("FV00000123"));
    EXPECT_EQ(ds.value(QStringLiteral("NUMITEMS")).toInt(), 3);
}

// Each case is one condition that must stop the send before any request, work file or row update:
// an annulled return, the send set to NO, the setting missing, a note already sent, or a return of
// a delivery note.
TEST_F(CreditNoteTest, TheGateStopsTheSendWithoutRequestFileOrUpdate)
{
    struct Case
    {
        const char *name;
        QString change;
        QString envio; // empty: the setting is missing
        QString nroNce;
    } cases[] = {
        {"annulled", QStringLiteral("UPDATE DEVOLUCIONES_VENTAS SET DEVT_ANULADO = 'S' WHERE DEVT_ID = 8001"),
         QStringLiteral("SI"), QString()},
        {"automatic send off", QString(), QStringLiteral("NO"), QString()},
        {"setting missing", QString(), QString(), QString()},
        {"already sent",
         QStringLiteral("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = 'YA' WHERE DEVT_ID = 8001"),
         QStringLiteral("SI"), QStringLiteral("YA")},
        {"return of a delivery note",
         QStringLiteral(
             "UPDATE DEVOLUCIONES_VENTAS SET DEVT_REMISION = 'RM55', DEVT_REMID = 55 WHERE DEVT_ID = 8001"),
         QStringLiteral("SI"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears every condition the cases set, so each case tests only its own change.
        sql(QStringLiteral("UPDATE DEVOLUCIONES_VENTAS SET DEVT_ANULADO = 'N', DEVT_NRONCE = NULL, "
                           "DEVT_REMISION = NULL, DEVT_REMID = 0 WHERE DEVT_ID = 8001"));
        if (!c.change.isEmpty())
            sql(c.change);
        if (c.envio.isEmpty()) {
            // The missing-setting case deletes the row and reloads the module's configuration so
            // the window sees it gone. The cases after it write the value back through setting.
            sql(QStringLiteral("DELETE FROM CONFIGURACION WHERE CONF_PROPIEDAD = '%1'").arg(Envio));
            modulo->cargue_configuracion();
        } else {
            setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), Envio, c.envio);
        }
        openWindow();
        const QStringList shown = tomarMensajes();
        // Only the missing setting is reported to the user. The other stops are silent.
        if (c.envio.isEmpty()) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(
                shown[0].startsWith(QStringLiteral("No se encontró la configuración FACTURACION-FACTURAS-"
                                                   "ENVIAR FACTURA ELECTRONICA")))
                << shown[0].toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_TRUE(service->calls().empty());
        EXPECT_FALSE(QDir(workFolder()).exists());
        // "already sent" must keep its 'YA'; every other case keeps NULL, which reads back as an
        // empty string.
        EXPECT_EQ(devolucion("DEVT_NRONCE").toString(), c.nroNce);
        EXPECT_TRUE(devolucion("DEVT_FECHADIAN").isNull());
    }
}

// Each case is a provider code and where the tokens live, and it decides whether the note is sent.
TEST_F(CreditNoteTest, TheAuthorisationAndItsProviderCodeChooseTheSend)
{
    struct Case
    {
        const char *name;
        QString code;
        QString token;
        bool own; // the return's own range has the tokens; otherwise the invoice's range has them
        bool sent;
        QString message; // start of the one message shown
    } cases[] = {
        {"empty code: the client library", QString(), QString::fromLatin1(Token), true, true, QString()},
        {"an unknown code with both tokens: the library", QStringLiteral("YABI"), QString::fromLatin1(Token),
         true, true, QString()},
        {"an unknown code without a token: nothing", QStringLiteral("YABI"), QString(), false, false,
         QString()},
        {"through the invoice's authorisation", QString(), QString::fromLatin1(Token), false, true,
         QString()},
        {"a provider whose client is not built yet", QStringLiteral("PLEMSI"), QString::fromLatin1(Token),
         true, false,
         QStringLiteral("El envío de notas crédito electrónicas por el proveedor PLEMSI no está disponible")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL WHERE DEVT_ID = 8001"));
        // The fake keeps calls across cases, so sends are counted as a difference from this
        // snapshot.
        const size_t before = sends().size();
        if (c.own) {
            authorisation(c.code, QStringLiteral("N"), c.token);
        } else {
            // When the return's range has no token, the invoice's range gets the provider code.
            // The "without a token" case also blanks that range's company token, and then nothing
            // is sent and nothing is shown.
            authorisation(c.code, QStringLiteral("N"), QString());
            provider(c.code);
            if (c.token.isEmpty())
                sql(QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_TOKENEMP = '' WHERE TIDO_COD = 31"));
        }
        openWindow();
        const QStringList shown = tomarMensajes();
        if (c.message.isEmpty())
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
        else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(c.message)) << shown[0].toStdString();
        }
        EXPECT_EQ(sends().size(), before + (c.sent ? 1 : 0));
        // A sent note leaves a CUDE in DEVT_NRONCE; an unsent one leaves it empty.
        EXPECT_EQ(devolucion("DEVT_NRONCE").toString().isEmpty(), !c.sent);
    }
}

// Runs the send twice, with DEVT_NOREFDIAN at 'N' and then 'S', and checks the request body of the
// latest send each time.
TEST_F(CreditNoteTest, TheNoteArrivesWithItsTypeReasonReferenceAndLines)
{
    for (const bool sinReferencia : {false, true}) {
        SCOPED_TRACE(sinReferencia ? "without reference" : "with the invoice's reference");
        sql(QStringLiteral("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL, DEVT_NOREFDIAN = '%1' "
                           "WHERE DEVT_ID = 8001")
                .arg(sinReferencia ? QLatin1Char('S') : QLatin1Char('N')));
        openWindow();
        EXPECT_TRUE(tomarMensajes().isEmpty());
        const auto enviadas = sends();
        ASSERT_FALSE(enviadas.empty());
        const test::XmlNode &f = enviadas.back().body;
        // Prefix plus number with its leading zeros dropped: DV and 000123 give DV123. The invoice
        // FV00000123 likewise appears as FV123.
        EXPECT_EQ(f.text1(QStringLiteral("factura/consecutivoDocumento")), QStringLiteral("DV123"));
        EXPECT_EQ(f.text1(QStringLiteral("factura/tipoDocumento")), QStringLiteral("91"));
        // Operation type 20 with the invoice reference, 22 without it.
        EXPECT_EQ(f.text1(QStringLiteral("factura/tipoOperacion")),
                  sinReferencia ? QStringLiteral("22") : QStringLiteral("20"));
        // Products arrive in item order, 1 to 3.
        EXPECT_EQ(f.texts(QStringLiteral("factura/detalleDeFactura/FacturaDetalle/codigoProducto")),
                  (QStringList{QStringLiteral("10001"), QStringLiteral("10069"), QStringLiteral("10002")}));
        const auto refs = f.all(QStringLiteral("factura/documentosReferenciados/DocumentoReferenciado"));
        QStringList codigos, documentos, cufes, descripciones;
        for (const test::XmlNode *r : refs) {
            codigos << r->text1(QStringLiteral("codigoInterno"));
            documentos << r->text1(QStringLiteral("numeroDocumento"));
            cufes << r->text1(QStringLiteral("cufeDocReferenciado"));
            descripciones << r->text1(QStringLiteral("descripcion"));
        }
        // Without a reference only the code 5 entry remains, with no document number. With one,
        // the code 4 entry first carries the invoice's CUFE and the code 5 entry follows. In both
        // cases the last description is the reason's text.
        if (sinReferencia) {
            EXPECT_EQ(codigos, QStringList{QStringLiteral("5")});
            EXPECT_EQ(documentos, QStringList{QString()});
        } else {
            EXPECT_EQ(codigos, (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
            EXPECT_EQ(documentos, (QStringList{QStringLiteral("FV123"), QStringLiteral("FV123")}));
            EXPECT_EQ(cufes.value(0), QStringLiteral("CUFE-DE-LA-FV123"));
        }
        EXPECT_EQ(descripciones.last(), QStringLiteral("PRODUCTO DEFECTUOSO"));
        // The representation argument: "0" without the program's own PDF.
        EXPECT_EQ(f.text1(QStringLiteral("adjuntos")), QStringLiteral("0"));
    }
}

// The fake's reply is changed per case, and the case decides what the return keeps: the CUDE, a
// status of 99 when the provider says it already knew the note, and the DIAN date. It also decides
// which message the user sees. A reply naming another document (DV999) is ignored without any
// message.
TEST_F(CreditNoteTest, TheResultFileDecidesWhatTheReturnKeeps)
{
    const QString cude = FakeHkaService::cufeOf(QStringLiteral("DV123"));
    const QString noAprobada =
        QStringLiteral("Factura no aprobada por la DIAN, Si no hay una causal de rechazo puede "
                       "ser una intermitencia en la comunicación, reintente en un momento.");
    struct Case
    {
        const char *name;
        std::function<void(FakeHkaService::Reply &)> reply;
        QString cude;
        int estado;
        QString message;
    } cases[] = {
        {"accepted", [](FakeHkaService::Reply &) {}, cude, 0, QString()},
        {"accepted and already known", [](FakeHkaService::Reply &r) { r.codigo = QStringLiteral("201"); },
         cude, 99, QString()},
        {"refused",
         [](FakeHkaService::Reply &r) {
             r.codigo = QStringLiteral("114");
             r.cufeVacio = true;
         },
         QString(), 0, QStringLiteral("Error enviando nota crédito electrónica:114")},
        {"for another document", [](FakeHkaService::Reply &r) { r.documento = QStringLiteral("DV999"); },
         QString(), 0, QString()},
        {"not validated", [](FakeHkaService::Reply &r) { r.valido = false; }, QString(), 0, noAprobada},
        {"accepted without a CUDE", [](FakeHkaService::Reply &r) { r.cufeVacio = true; }, QString(), 0,
         QStringLiteral("El proveedor aceptó la Nota Crédito electrónica DV123 sin devolver su CUDE")},
        {"the service's fault",
         [](FakeHkaService::Reply &r) {
             r.http = 503;
             r.fault = QStringLiteral("caído");
         },
         QString(), 0, QStringLiteral("Error enviando nota crédito electrónica:503")},
        // Last: the answer cut short on the way leaves no result file at all.
        {"no answer", [](FakeHkaService::Reply &) {}, QString(), 0,
         QStringLiteral("Error enviando la Nota Crédito electrónica DV000123")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL, DEVT_FECHADIAN = NULL, "
                           "DEVT_ESTADO = 0 WHERE DEVT_ID = 8001"));
        // The lambda holds c by reference; the fake calls it during openWindow, while this
        // iteration's c is still alive.
        service->answer([&c](const FakeHkaService::Call &) {
            FakeHkaService::Reply r;
            c.reply(r);
            return r;
        });
        // The rewrite halves the response body and is never removed inside the loop, which is why
        // "no answer" has to be the last case.
        if (QLatin1String(c.name) == QLatin1String("no answer"))
            service->rewrite([](const QByteArray &b) { return b.left(b.size() / 2); });
        const QString antes = QDir::currentPath();
        openWindow();
        // The program's folder is current again on every path.
        EXPECT_EQ(QDir::currentPath(), antes);
        // Any attempt that reaches the provider creates the work folder, whatever the answer was.
        EXPECT_TRUE(QDir(workFolder()).exists());
        const QStringList shown = tomarMensajes();
        if (c.message.isEmpty())
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
        else
            EXPECT_TRUE(!shown.isEmpty() && shown[0].startsWith(c.message))
                << shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(devolucion("DEVT_NRONCE").toString(), c.cude);
        EXPECT_EQ(nroNce, c.cude);
        EXPECT_EQ(devolucion("DEVT_ESTADO").toInt(), c.estado);
        // The DIAN date is written only together with a CUDE. Every case without one leaves it
        // NULL.
        if (!c.cude.isEmpty())
            EXPECT_EQ(devolucion("DEVT_FECHADIAN").toString(), QStringLiteral("2026-05-14 10:45:12"));
        else
            EXPECT_TRUE(devolucion("DEVT_FECHADIAN").isNull());
    }
    // No token in any file the send left behind.
    QDirIterator it(appFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        EXPECT_FALSE(all.contains(QByteArray(Token))) << f.fileName().toStdString();
        EXPECT_FALSE(all.contains(QByteArray(Password))) << f.fileName().toStdString();
    }
}

// The authorisation asks for the program's own PDF: rendered from the return's layout under the name the
// provider gave, kept in the return, uploaded, and removed from the program's folder; a refused upload
// leaves the note sent.
TEST_F(CreditNoteTest, TheGraphicRepresentationIsRenderedKeptAndUploaded)
{
    // Repgra "S" asks for the program's own PDF. The two settings store it in the database and
    // give the upload address. The name the provider replies with, NCRG123, becomes the PDF's file
    // name.
    authorisation(QString(), QStringLiteral("S"));
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS"), QStringLiteral("SI"));
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA"),
            service->attachmentsUrl());
    // The demo's layout of the DV returns draws the representation.
    service->answer([](const FakeHkaService::Call &) {
        FakeHkaService::Reply r;
        r.nombre = QStringLiteral("NCRG123");
        return r;
    });
    openWindow();
    EXPECT_TRUE(tomarMensajes().isEmpty());
    const QString cude = FakeHkaService::cufeOf(QStringLiteral("DV123"));
    EXPECT_EQ(devolucion("DEVT_NRONCE").toString(), cude);
    // The stored PDF must be byte for byte what was uploaded: the base64 "archivo" of the single
    // CargarAdjuntos call decodes to it.
    const QByteArray stored = devolucion("DEVT_REPGRA").toByteArray();
    ASSERT_TRUE(stored.startsWith("%PDF"));
    std::vector<FakeHkaService::Call> uploads;
    for (const auto &c : service->calls())
        if (c.operation == QLatin1String("CargarAdjuntos"))
            uploads.push_back(c);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].body.text1(QStringLiteral("request/nombre")), QStringLiteral("NCRG123"));
    EXPECT_EQ(uploads[0].body.text1(QStringLiteral("request/numeroDocumento")), QStringLiteral("DV123"));
    EXPECT_EQ(QByteArray::fromBase64(uploads[0].body.text1(QStringLiteral("request/archivo")).toLatin1()),
              stored);
    EXPECT_FALSE(QFile::exists(appFolder() + QStringLiteral("/NCRG123.PDF")));
    // The send declares "11" in adjuntos here, where the test without an own PDF saw "0".
    EXPECT_EQ(sends().back().body.text1(QStringLiteral("adjuntos")), QStringLiteral("11"));

    // The PDF as a person reads it: the number, the CUDE and a QR that holds the CUDE.
    const QString pdf = appFolder() + QStringLiteral("/leido.pdf");
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The stored bytes are written out so external tools can read the PDF as a person would.
    out.write(stored);
    out.close();
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("000123"))) << text.toStdString();
    // Only the first 40 characters of the CUDE are searched, because the printed CUDE may wrap
    // across lines.
    EXPECT_TRUE(text.contains(cude.left(40))) << text.toStdString();
    // One QR symbol; its text spans lines.
    const QString symbols = test::decodeSymbols(pdf).join(QLatin1Char('\n'));
    // Exactly one QR. Its text starts with NumFac=DV123 and carries CUFE= followed by the whole
    // CUDE.
    EXPECT_EQ(symbols.count(QStringLiteral("QR-Code:")), 1) << symbols.toStdString();
    EXPECT_TRUE(symbols.contains(QStringLiteral("QR-Code:NumFac=DV123"))) << symbols.toStdString();
    EXPECT_TRUE(symbols.contains(QStringLiteral("CUFE=") + cude)) << symbols.toStdString();

    // A refused upload: the note stays sent, the user is told.
    sql(QStringLiteral(
        "UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL, DEVT_REPGRA = NULL WHERE DEVT_ID = 8001"));
    service->answer([](const FakeHkaService::Call &c) {
        FakeHkaService::Reply r;
        r.nombre = QStringLiteral("NCRG123");
        if (c.operation == QLatin1String("CargarAdjuntos"))
            r.codigo = QStringLiteral("500");
        return r;
    });
    openWindow();
    // The one message shown names the failed upload. The note keeps its CUDE and the PDF file is
    // still removed.
    EXPECT_EQ(tomarMensajes(),
              QStringList{QStringLiteral("Error enviando la representación gráfica personalizada.")});
    EXPECT_EQ(devolucion("DEVT_NRONCE").toString(), cude);
    EXPECT_FALSE(QFile::exists(appFolder() + QStringLiteral("/NCRG123.PDF")));
}

} // namespace
