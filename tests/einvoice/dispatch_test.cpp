/*
 * Drives the whole electronic invoice dispatch against a fake provider service and the demo
 * invoice 7001 from the fixture. run() reads the invoice state, loads its print rows, fills a
 * DispatchContext whose callbacks record each rendered layout and file, the on/off sending signal
 * and each time a PDF is offered, then runs Dispatch and keeps the PDF name it chose. Each test
 * sets the provider, settings and fake replies first, then checks the invoice columns, the point
 * of sale lock flag, the messages and errors shown and the calls the service received. The last
 * fixture repeats the flow on a server copy, logged in as an ordinary cashier.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "einvoice/dispatch.h"
#include "einvoice/hka_send.h"
#include "printing/invoice_codes.h"
#include "printing/invoice_print.h"
#include "printing/invoice_print_data.h"
#include "support/einvoice_fixture.h"
#include "support/secret_forms.h"
#include "support/test_server.h"

using namespace kelvaro;
using einvoice::ProviderBlock;
using test::FakeHkaService;

namespace {

// Setting name; the cases below show that with "SI" a refused or CUFE-less send sets PTVT_BLOQFE
// to 'S', and with "NO" it stays 'N'.
const QString Bloquear =
    QStringLiteral("BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA");
// Setting name used together with a provider whose third argument is "S", under which the program
// renders the PDF and stores it in FACT_REPGRA.
const QString Guardar = QStringLiteral("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS");

class DispatchTest : public test::EinvoiceFixture
{
protected:
    // The fixture's SetUp runs first because it opens the database the demo invoice is inserted
    // into; the provider with an empty code and both tokens then routes every send to the Hka
    // block.
    void SetUp() override
    {
        EinvoiceFixture::SetUp();
        insertDemoInvoice();
        provider(QString());
    }

    // The state is read again on every call, so a second run sees what the first one stored (a
    // CUFE, a representation) and can decide not to send.
    einvoice::Decision run()
    {
        const auto state = einvoice::readInvoiceState(*modulo->Kelvaro, InvoiceId);
        EXPECT_TRUE(state && state->encontrada);
        printing::InvoiceRowsQuery q;
        q.skipBlankArticles = true;
        // rows is a member, so the pointer given to the context as filas stays valid while
        // Dispatch runs; the next call to run replaces it.
        rows = printing::loadInvoicePrintData(*modulo->Kelvaro, InvoiceId, false, QString(), false, q);
        einvoice::DispatchContext c;
        c.db = modulo->Kelvaro;
        c.id_factura = InvoiceId;
        c.filas = &*rows;
        c.carpeta_aplicacion = appFolder();
        // Records the layout and target path before printing, and reports success only when the
        // print result is Printed, so a failed render is seen by Dispatch as false.
        c.renderice = [this](const QString &formato, const QString &pdf, bool) {
            renderedLayouts << formato;
            renderedFiles << pdf;
            return printing::imprima_factura_pdf(*modulo->Kelvaro, InvoiceId, pdf,
                                                 printing::InvoicePrintContext::fromSession(),
                                                 formato) == printing::InvoicePrintResult::Printed;
        };
        // Each run is expected to record true then false, the refused and failing sends included.
        c.enviando = [this](bool on) { sending << on; };
        // Counts every offer and answers with picked; std::nullopt stands for the user cancelling.
        c.elija_pdf = [this] {
            ++offered;
            return picked;
        };
        einvoice::Dispatch d(std::move(c));
        const einvoice::Decision decision = d.run(*state);
        // Read after run, so it is the name Dispatch settled on, possibly cleaned from what the
        // provider replied.
        nombrePdf = d.nombre_pdf;
        return decision;
    }

    // The program renders the invoice's PDF itself, keeps it in the invoice and uploads it; the provider
    // accepts the invoice under the PDF name FVRG123.
    void representacionPropia()
    {
        // Empty code, contingency "N", and "S" so that the program renders the representation
        // itself.
        provider(QString(), QStringLiteral("N"), QStringLiteral("S"));
        setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), Guardar, QStringLiteral("SI"));
        setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                QStringLiteral("URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA"),
                service->attachmentsUrl());
        // Only the name is set; every other reply field keeps the fake's default, which the first
        // test shows to be an accepted invoice with its CUFE.
        service->answer([](const FakeHkaService::Call &) {
            FakeHkaService::Reply r;
            r.nombre = QStringLiteral("FVRG123");
            return r;
        });
    }

    // The library's working folder inside the application folder; the result file, the trace and
    // the uploads folder end up here.
    QString workFolder() const { return appFolder() + QStringLiteral("/2/CAJERO1"); }
    // Filters the fake's recorded calls by operation name and keeps their order, so front() is the
    // first call of that kind.
    std::vector<FakeHkaService::Call> callsOf(const QString &operation) const
    {
        std::vector<FakeHkaService::Call> out;
        for (const auto &c : service->calls())
            if (c.operation == operation)
                out.push_back(c);
        return out;
    }

    std::optional<printing::PrintData> rows;
    std::optional<QString> picked; // what the user picks when a PDF is asked for
    // Reset by tests that check that a PDF is offered exactly once per run.
    int offered = 0;
    QStringList renderedLayouts;
    QStringList renderedFiles;
    // One entry for each call of enviando, in order.
    QList<bool> sending;
    QString nombrePdf;
};

// Each row changes the fake's reply and then checks the invoice's CUFE and state, the point's lock
// flag and the messages, so the same send with different answers leaves different traces.
TEST_F(DispatchTest, TheProvidersAnswerDecidesWhatTheInvoiceAndThePointKeep)
{
    // The fake derives the CUFE from the document number, so the expected value matches what it
    // sends for FV123.
    const QString cufe = FakeHkaService::cufeOf(QStringLiteral("FV123"));
    const QString error = QStringLiteral("Error enviando la Factura electrónica: ");
    const QString noAprobada =
        QStringLiteral("Factura no aprobada por la DIAN, Si no hay una causal de rechazo puede "
                       "ser una intermitencia en la comunicación, reintente en un momento.");
    struct Case
    {
        const char *name;
        std::function<void(FakeHkaService::Reply &)> reply;
        QString bloquear;
        QString cufe;         // stored afterwards
        int estado;           // FACT_ESTADO afterwards
        QString bloqueo;      // PTVT_BLOQFE afterwards
        // Each expected text is a prefix: the shown message may go on past it.
        QStringList messages; // each the start of a message shown, in order
    } cases[] = {
        {"accepted", [](FakeHkaService::Reply &) {}, "SI", cufe, 0, "N", {}},
        {"accepted and already known",
         [](FakeHkaService::Reply &r) { r.codigo = QStringLiteral("201"); },
         "SI",
         cufe,
         99,
         "N",
         {}},
        {"refused, the point locks",
         [](FakeHkaService::Reply &r) {
             // The shown message lists the reply as fields separated by '|', with blanks and the
             // dot of the text turned into '_': "Documento con errores." appears as
             // "Documento_con_errores_".
             r.codigo = QStringLiteral("114");
             r.mensaje = QStringLiteral("Documento con errores.");
             r.cufeVacio = true;
             r.valido = false;
         },
         "SI",
         "",
         0,
         "S",
         {error + QStringLiteral("02|114|FV123||2026-05-14_10:45:12_1234567-05:00|Documento_con_errores_|")}},
        {"refused, the point is not to lock",
         [](FakeHkaService::Reply &r) {
             // Same refusal with the lock setting at "NO": the message is shown but PTVT_BLOQFE
             // stays 'N'.
             r.codigo = QStringLiteral("114");
             r.cufeVacio = true;
         },
         "NO",
         "",
         0,
         "N",
         {error + QStringLiteral("02|114|FV123|")}},
        // An acceptance without the DIAN's key is no send at all.
        {"accepted without a CUFE",
         [](FakeHkaService::Reply &r) { r.cufeVacio = true; },
         "SI",
         "",
         0,
         "S",
         {error + QStringLiteral("02|200|FV123||")}},
        {"not validated by the DIAN",
         [](FakeHkaService::Reply &r) { r.valido = false; },
         "SI",
         "",
         0,
         "N",
         {noAprobada, error + QStringLiteral("02|200|FV123|") + cufe}},
        {"an answer for another document",
         [](FakeHkaService::Reply &r) { r.documento = QStringLiteral("FV999"); },
         "SI",
         "",
         0,
         "N",
         {error + QStringLiteral("02|200|FV999|")}},
    };
    // All cases share invoice 7001 and one point of sale, so its CUFE, date, state and lock are
    // reset before each one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("UPDATE FACTURAS SET FACT_CUFE = NULL, FACT_FECHADIAN = NULL, FACT_ESTADO = 0 "
                           "WHERE FACT_ID = 7001"));
        sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'N'"));
        setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), Bloquear, c.bloquear);
        // The handler captures c by reference; it is replaced on the next iteration before c goes
        // out of scope.
        service->answer([&c](const FakeHkaService::Call &) {
            FakeHkaService::Reply r;
            c.reply(r);
            return r;
        });
        const einvoice::Decision d = run();
        // The decision is the same for every case; only what happens after the provider's answer
        // differs.
        EXPECT_EQ(int(d.block), int(ProviderBlock::Hka));
        EXPECT_EQ(invoice(QStringLiteral("FACT_CUFE")).toString(), c.cufe);
        EXPECT_EQ(invoice(QStringLiteral("FACT_ESTADO")).toInt(), c.estado);
        EXPECT_EQ(blockFlag(), c.bloqueo);
        // Only a stored CUFE brings a stored date; the message shows
        // "2026-05-14_10:45:12_1234567-05:00" while the column holds "2026-05-14 10:45:12".
        if (!c.cufe.isEmpty()) {
            // The DIAN's date keeps its blank; the result file and the QR file are gone.
            EXPECT_EQ(invoice(QStringLiteral("FACT_FECHADIAN")).toString(),
                      QStringLiteral("2026-05-14 10:45:12"));
            EXPECT_FALSE(QFile::exists(workFolder() + QStringLiteral("/FV123.txt")));
        }
        const QStringList shown = tomarMensajes();
        ASSERT_EQ(shown.size(), c.messages.size()) << shown.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(c.messages[i])) << shown[i].toStdString();
        // Cleared so that the next case again expects exactly one on and one off.
        EXPECT_EQ(sending, (QList<bool>{true, false}));
        sending.clear();
    }
}

// The provider has accepted the invoice, but storing its answer fails half way: the invoice keeps no part
// of the answer (no CUFE without its state), the send counts as failed and the next opening tries again.
TEST_F(DispatchTest, AnAnswerThatCannotBeStoredWholeLeavesTheInvoiceAsItWas)
{
    // Another till's unit that has changed the invoice and not ended.
    struct SecondTill
    {
        // The second till's own connection and its unfinished transaction; while both are alive
        // the row it updated stays locked.
        std::unique_ptr<data::Connection> connection;
        std::unique_ptr<data::Transaction> unit;
    };
    struct Case
    {
        const char *name;
        std::function<SecondTill()> fault;
    } cases[] = {
        {"a second till holds the invoice",
         [this] {
             // A short lock timeout, so the dispatch's update of the held row fails instead of
             // waiting for the second till.
             modulo->Kelvaro->setLockTimeout(1);
             SecondTill t;
             t.connection = dbs.openCompany(QStringLiteral("Caja2"));
             t.unit = std::make_unique<data::Transaction>(*t.connection);
             EXPECT_TRUE(t.connection->exec(
                 QStringLiteral("UPDATE FACTURAS SET FACT_OBS = 'EN USO' WHERE FACT_ID = 7001"), {},
                 t.unit.get()));
             return t;
         }},
        {"the state change is refused after the key was set",
         [this] {
             // Lets the write of the CUFE through but refuses it once the state becomes 99, which
             // the reply code "201" causes, so the store fails after the key was set.
             sql(QStringLiteral("CREATE EXCEPTION E_ESTADO_PRUEBA 'estado rechazado'"));
             sql(QStringLiteral("CREATE TRIGGER T_ESTADO_PRUEBA FOR FACTURAS BEFORE UPDATE AS BEGIN "
                                "IF (NEW.FACT_CUFE IS NOT NULL AND NEW.FACT_ESTADO = 99) THEN "
                                "EXCEPTION E_ESTADO_PRUEBA; END"));
             // Nothing is held; the trigger alone makes the store fail.
             return SecondTill();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Kept until the end of the iteration so that the second till's lock lasts through run().
        const auto holder = c.fault();
        service->answer([](const FakeHkaService::Call &) {
            FakeHkaService::Reply r;
            // "201" is the accepted and already known answer, which stores the CUFE together with
            // state 99.
            r.codigo = QStringLiteral("201");
            return r;
        });
        run();
        EXPECT_TRUE(invoice(QStringLiteral("FACT_CUFE")).isNull());
        EXPECT_TRUE(invoice(QStringLiteral("FACT_FECHADIAN")).isNull());
        EXPECT_EQ(invoice(QStringLiteral("FACT_ESTADO")).toInt(), 0);
        EXPECT_EQ(blockFlag(), QStringLiteral("N"));
        // Exactly one error is logged for the failed store, and the lock stays 'N' because the
        // provider did accept.
        EXPECT_EQ(tomarErrores().size(), 1u);
        const QStringList shown = tomarMensajes();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(
            shown[0].startsWith(QStringLiteral("Error enviando la Factura electrónica: 02|201|FV123|")))
            << shown[0].toStdString();
        // The trigger stays in the database, so the second case also runs with it in place.
        sending.clear();
    }
}

// Checks the fields the send carries, as built from the database's document strings for the demo
// invoice.
TEST_F(DispatchTest, TheDocumentStringsOfTheDatabaseReachTheService)
{
    run();
    const auto sends = callsOf(QStringLiteral("Enviar"));
    ASSERT_EQ(sends.size(), 1u);
    const test::XmlNode &op = sends.front().body;
    // The third child of the Enviar element is the invoice itself.
    const test::XmlNode &f = op.children.at(2);
    ASSERT_EQ(f.name, QStringLiteral("factura"));
    EXPECT_EQ(op.text1(QStringLiteral("tokenEmpresa")), QString::fromLatin1(Token));
    // "0" when nothing is attached; the other tests show "1", "11" with attachments.
    EXPECT_EQ(op.text1(QStringLiteral("adjuntos")), QStringLiteral("0"));
    struct Expect
    {
        const char *path;
        const char *value;
    } expected[] = {
        {"consecutivoDocumento", "FV123"},
        {"fechaEmision", "2026-05-14 09:05:07"},
        {"fechaVencimiento", "2026-06-13"},
        {"moneda", "COP"},
        {"rangoNumeracion", "FV-1"},
        {"tipoOperacion", "10"},
        {"totalSinImpuestos", "140000.00"},
        {"totalBaseImponible", "140000.00"},
        {"totalBrutoConImpuesto", "161000.00"},
        {"totalMonto", "161000.00"},
        {"totalProductos", "2"},
        {"cliente/numeroDocumento", "900555123"},
        {"cliente/numeroIdentificacionDV", "4"},
        {"cliente/tipoIdentificacion", "31"},
        {"cliente/tipoPersona", "1"},
        {"cliente/email", "fe@tiendaesquina.example"},
        {"cliente/direccionCliente/ciudad", "BOGOTA D.C."},
        {"cliente/direccionCliente/municipio", "11001"},
        {"cliente/direccionCliente/codigoDepartamento", "11"},
        {"cliente/direccionCliente/direccion", "CARRERA 15 # 45-20"},
        {"cliente/direccionCliente/pais", "CO"},
        {"cliente/responsabilidadesRut/Obligaciones/obligaciones", "O-13"},
        {"cliente/responsabilidadesRut/Obligaciones/regimen", "48"},
        {"mediosDePago/MediosDePago/metodoDePago", "2"},
        {"mediosDePago/MediosDePago/numeroDias", "30"},
        {"ordenDeCompra/OrdenDeCompra/numeroOrden", "OC-77"},
    };
    // A path with '/' goes down through nested elements; text1 takes the text of the first match.
    for (const Expect &e : expected)
        EXPECT_EQ(f.text1(QLatin1String(e.path)), QString::fromUtf8(e.value)) << e.path;
    // VAT per rate and in total.
    EXPECT_EQ(f.texts(QStringLiteral("impuestosGenerales/FacturaImpuestos/porcentajeTOTALImp")),
              (QStringList{QStringLiteral("5.00"), QStringLiteral("19.00")}));
    // VAT total: the second line has 19000 on 100000 at 19%, which leaves 40000 at 5% giving 2000
    // (from totals 140000 and 161000), so 19000 + 2000 = 21000.
    EXPECT_EQ(f.text1(QStringLiteral("impuestosTotales/ImpuestosTotales/montoTotal")),
              QStringLiteral("21000.00"));
    // The text line is no product; the free text loses the record and field separators.
    const auto lines = f.all(QStringLiteral("detalleDeFactura/FacturaDetalle"));
    // Two details only: the invoice's text line is not sent as a product.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->text1(QStringLiteral("descripcion")),
              QStringLiteral("JABON 3 1 PROMO 20 por ciento"));
    // The quantity has four decimals while amounts have two.
    EXPECT_EQ(lines[1]->text1(QStringLiteral("cantidadReal")), QStringLiteral("2.0000"));
    EXPECT_EQ(lines[1]->text1(QStringLiteral("precioTotal")), QStringLiteral("119000.00"));
    EXPECT_EQ(lines[1]->text1(QStringLiteral("impuestosDetalles/FacturaImpuestos/valorTOTALImp")),
              QStringLiteral("19000.00"));
    EXPECT_EQ(lines[0]->text1(QStringLiteral("secuencia")), QStringLiteral("1"));

    // The other documents' senders take the same strings under the other name.
    auto strings = [this](const char *proc) {
        // Runs a document string procedure for type 31, prefix 'FV', number '00000123' and
        // flattens every field of every row into one list, in column order.
        auto ds = consulta(QStringLiteral("SELECT * FROM %1(31, 'FV', '00000123')").arg(QLatin1String(proc)));
        QStringList out;
        for (bool more = ds->first(); more && !ds->eof(); more = ds->next())
            for (const QString &c : ds->fieldNames())
                out << ds->text(c);
        return out;
    };
    // Both procedures must give the same strings for this document.
    EXPECT_EQ(strings("CADENA_FACTELECTRONICA21"), strings("CADENA_FACTELECTRONICA22"));
    // For type 41 this procedure returns no rows at all.
    EXPECT_TRUE(
        consulta(QStringLiteral("SELECT * FROM CADENA_FACTELECTRONICA22(41, 'FV', '00000123')"))->isEmpty());
}

TEST_F(DispatchTest, AnUntrustedPeerGetsNothingAndTheInvoiceWaits)
{
    // A service whose certificate comes from an authority the program does not trust, so the
    // connection fails before any call reaches it.
    test::TestAuthority stranger(QStringLiteral("Autoridad ajena"));
    service = std::make_unique<FakeHkaService>(stranger.issueServer(QStringLiteral("127.0.0.1")),
                                               QString::fromLatin1(Token), QString::fromLatin1(Password));
    provider(QString());
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), Bloquear, QStringLiteral("SI"));
    run();
    const QStringList shown = tomarMensajes();
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("Error de comunicación enviando la Factura electrónica FV123"));
    EXPECT_TRUE(
        shown[1].startsWith(QStringLiteral("El certificado del servidor 127.0.0.1 no es de confianza")));
    EXPECT_TRUE(service->calls().empty());
    EXPECT_TRUE(invoice(QStringLiteral("FACT_CUFE")).toString().isEmpty());
    // Even with the lock setting at "SI", a failed connection leaves PTVT_BLOQFE at 'N' and the
    // invoice without a CUFE.
    EXPECT_EQ(blockFlag(), QStringLiteral("N")) << "a send that did not get through locks nothing";
}

// Each row is a reason not to send: the service must get no call, and only the provider that is
// not available yet shows a message.
TEST_F(DispatchTest, WhatIsNotSentAndWhy)
{
    struct Case
    {
        const char *name;
        QString code;
        QString contingencia;
        QString change; // a statement run before the creation
        QString envio;  // "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR"
        QStringList messages;
    } cases[] = {
        {"a provider whose client comes later",
         QStringLiteral("DATAICO"),
         QStringLiteral("N"),
         QString(),
         QStringLiteral("SI"),
         {QStringLiteral(
             "El envío de facturas electrónicas por el proveedor DATAICO no está disponible todavía: la "
             "factura FV00000123 queda sin enviar.")}},
        {"CARVAJAL receives no invoices",
         QStringLiteral("CARVAJAL"),
         QStringLiteral("N"),
         QString(),
         QStringLiteral("SI"),
         {}},
        {"a contingency numbering", QString(), QStringLiteral("S"), QString(), QStringLiteral("SI"), {}},
        {"an annulled invoice",
         QString(),
         QStringLiteral("N"),
         QStringLiteral("UPDATE FACTURAS SET FACT_ANULADO = 'S' WHERE FACT_ID = 7001"),
         QStringLiteral("SI"),
         {}},
        {"automatic sending off", QString(), QStringLiteral("N"), QString(), QStringLiteral("NO"), {}},
        {"a CUFE already stored",
         QString(),
         QStringLiteral("N"),
         QStringLiteral("UPDATE FACTURAS SET FACT_CUFE = 'abc' WHERE FACT_ID = 7001"),
         QStringLiteral("SI"),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The provider is set again for each row, so a code or contingency flag from one row does
        // not carry over.
        provider(c.code, c.contingencia);
        if (!c.change.isEmpty())
            sql(c.change);
        setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                QStringLiteral("ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR"), c.envio);
        run();
        EXPECT_TRUE(service->calls().empty());
        EXPECT_EQ(tomarMensajes(), c.messages);
        // Undoes the annulment and the CUFE a row may have set, so the next row starts from an
        // unsent, valid invoice.
        sql(QStringLiteral("UPDATE FACTURAS SET FACT_ANULADO = 'N', FACT_CUFE = NULL WHERE FACT_ID = 7001"));
    }
    EXPECT_TRUE(invoice(QStringLiteral("FACT_CUFE")).toString().isEmpty());
}

// With the program rendering the representation: the send flags attachments with "11", the PDF is
// rendered with layout FV, stored in FACT_REPGRA and uploaded under the name from the reply.
TEST_F(DispatchTest, TheProgramsOwnGraphicRepresentationIsRenderedStoredAndUploaded)
{
    representacionPropia();
    run();
    EXPECT_EQ(tomarMensajes(), QStringList());
    EXPECT_EQ(callsOf(QStringLiteral("Enviar")).front().body.text1(QStringLiteral("adjuntos")),
              QStringLiteral("11"));
    EXPECT_EQ(renderedLayouts, QStringList{QStringLiteral("FV")});
    EXPECT_EQ(nombrePdf, QStringLiteral("FVRG123"));
    const QByteArray stored = invoice(QStringLiteral("FACT_REPGRA")).toByteArray();
    EXPECT_TRUE(stored.startsWith("%PDF"));
    const auto uploads = callsOf(QStringLiteral("CargarAdjuntos"));
    ASSERT_EQ(uploads.size(), 1u);
    const test::XmlNode &req = uploads.front().body;
    EXPECT_EQ(req.text1(QStringLiteral("request/nombre")), QStringLiteral("FVRG123"));
    EXPECT_EQ(req.text1(QStringLiteral("request/tipo")), QStringLiteral("1"));
    EXPECT_EQ(req.text1(QStringLiteral("request/enviar")), QStringLiteral("1"));
    EXPECT_EQ(req.text1(QStringLiteral("request/numeroDocumento")), QStringLiteral("FV123"));
    // The upload carries in base64 exactly the bytes stored in the invoice.
    EXPECT_EQ(QByteArray::fromBase64(req.text1(QStringLiteral("request/archivo")).toLatin1()), stored);
    EXPECT_FALSE(QFile::exists(appFolder() + QStringLiteral("/FVRG123.PDF"))) << "uploaded, then removed";

    // Opened again, the invoice is not sent again and its stored representation is not made again.
    service->answer({});
    const auto before = service->calls().size();
    EXPECT_EQ(int(run().step), int(einvoice::Step::StoredRepresentation));
    EXPECT_EQ(service->calls().size(), before);
    // Still one rendering: the stored PDF is not made again.
    EXPECT_EQ(renderedLayouts.size(), 1);
}

// The name the provider gives the graphic representation becomes a file of the application folder and
// the name of an upload: only a plain name is taken, and what is left of none is refused.
TEST_F(DispatchTest, ANameFromTheProviderNeverLeavesItsFolder)
{
    // The program renders here too, so a name from the reply decides where the PDF is written and
    // what the upload is called.
    provider(QString(), QStringLiteral("N"), QStringLiteral("S"));
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA"),
            service->attachmentsUrl());
    struct Case
    {
        const char *name;
        QString nombre;
        QString safe; // empty: refused
    } cases[] = {
        {"up two folders", QStringLiteral("../../x"), QStringLiteral("_._x")},
        {"up two folders the Windows way", QStringLiteral("..\\..\\x"), QStringLiteral("_._x")},
        {"an absolute path", QStringLiteral("/tmp/x"), QStringLiteral("_tmp_x")},
        {"a name too long", QString(300, QLatin1Char('A')), QString(100, QLatin1Char('A'))},
        {"only dots", QStringLiteral(".."), QString()},
        {"only separators", QStringLiteral("//"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 7001"));
        renderedFiles.clear();
        service->answer([&c](const FakeHkaService::Call &) {
            FakeHkaService::Reply r;
            r.nombre = c.nombre;
            return r;
        });
        // Calls pile up across cases, so uploads are counted before the run and compared
        // afterwards.
        const auto before = callsOf(QStringLiteral("CargarAdjuntos")).size();
        run();
        const QStringList shown = tomarMensajes();
        const auto uploads = callsOf(QStringLiteral("CargarAdjuntos"));
        // A refused name stops only the representation: the invoice keeps the CUFE of its accepted
        // send.
        EXPECT_FALSE(invoice(QStringLiteral("FACT_CUFE")).toString().isEmpty()) << "the send itself stands";
        if (c.safe.isEmpty()) {
            EXPECT_TRUE(renderedFiles.isEmpty());
            EXPECT_EQ(uploads.size(), before);
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_TRUE(shown[0].startsWith(QStringLiteral("El proveedor no devolvió un nombre de archivo "
                                                           "válido para la representación gráfica de FV123")))
                << shown[0].toStdString();
            continue;
        }
        EXPECT_EQ(shown, QStringList());
        EXPECT_EQ(nombrePdf, c.safe);
        ASSERT_EQ(renderedFiles.size(), 1);
        // The rendered file lies directly in the application folder, never in a folder above or
        // below it.
        EXPECT_EQ(QFileInfo(renderedFiles[0]).absolutePath(), QFileInfo(appFolder()).absoluteFilePath());
        ASSERT_EQ(uploads.size(), before + 1);
        EXPECT_EQ(uploads.back().body.text1(QStringLiteral("request/nombre")), c.safe);
    }
    // None of the paths an unclean name could have led to was written.
    for (const char *outside : {"/../x.PDF", "/../../x.PDF", "/../tmp/x.PDF"})
        EXPECT_FALSE(QFile::exists(QDir::cleanPath(appFolder() + QLatin1String(outside)))) << outside;
}

// Tokens with every character that escaping changes, and letters beyond ASCII, echoed by the provider in
// every form a peer may use: after a refusal, a send and its uploads, no file of the application folder
// holds them in any form, and what the library writes is its owner's alone.
TEST_F(DispatchTest, TokensReachNoFileOfTheApplicationFolder)
{
    // Characters changed by XML, JSON and URL escaping, a blank, a slash and letters beyond ASCII,
    // so each escaped form differs from the raw one.
    const QString token = QStringLiteral("Tk&<ñ>\"'Ébc/9 z");
    const QString password = QStringLiteral("pá&<s>'\"wörd");
    service =
        std::make_unique<FakeHkaService>(authority.issueServer(QStringLiteral("127.0.0.1")), token, password);
    provider(QString(), QStringLiteral("N"), QStringLiteral("S"));
    ASSERT_TRUE(modulo->Kelvaro->exec(
        QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_TOKENEMP = :t, AUTO_TOKENPSW = :p "
                       "WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'"),
        {{QStringLiteral("t"), token}, {QStringLiteral("p"), password}}));
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), Bloquear, QStringLiteral("SI"));
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA"),
            service->attachmentsUrl());
    // The fake echoes the token and password raw, the token with its quotes escaped as in JSON and
    // percent-encoded, and "token:password" in base64.
    const QString echo =
        QStringLiteral("eco %1 %2 json %3 url %4 base64 %5")
            .arg(token, password, QString(token).replace(QLatin1Char('"'), QStringLiteral("\\\"")),
                 QString::fromLatin1(QUrl::toPercentEncoding(token)),
                 QString::fromLatin1((token + QLatin1Char(':') + password).toLatin1().toBase64()));
    // Captured by reference: the first run gets a refusal, the second, after it turns false, an
    // acceptance.
    bool refuse = true;
    service->answer([&](const FakeHkaService::Call &) {
        FakeHkaService::Reply r;
        r.mensaje = echo;
        r.resultado = QStringLiteral("Procesado ") + password;
        if (refuse) {
            r.codigo = QStringLiteral("114");
            r.cufeVacio = true;
        }
        return r;
    });
    run();
    EXPECT_EQ(blockFlag(), QStringLiteral("S"));
    const QStringList refused = tomarMensajes();
    ASSERT_EQ(refused.size(), 1) << refused.join(QLatin1Char('\n')).toStdString();
    // Every echoed form is shown as ****, and the blanks of the echo appear as '_'.
    EXPECT_TRUE(refused[0].contains(QStringLiteral("eco_****_****_json_****_url_****_base64_****")))
        << refused[0].toStdString();
    refuse = false;
    run();
    EXPECT_EQ(tomarMensajes(), QStringList());
    EXPECT_FALSE(invoice(QStringLiteral("FACT_CUFE")).toString().isEmpty());
    EXPECT_EQ(callsOf(QStringLiteral("CargarAdjuntos")).size(), 1u);

    // Every form of the two secrets, in both orders, is searched for in every file under the
    // application folder.
    QList<QByteArray> forms = test::secretForms(token, password);
    forms << test::secretForms(password, token);
    EXPECT_EQ(test::filesHolding(appFolder(), forms), QStringList());
    // The working folder is inside the application folder, and what the library left there (its trace,
    // the result of the upload) only its owner may read.
    ASSERT_TRUE(QFile::exists(workFolder() + QStringLiteral("/hkafact21log.txt")));
    // Collects the permission bits of everything under the working folder: 700 for the uploads
    // folder, 600 for each file.
    QDirIterator it(workFolder(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList modes;
    while (it.hasNext()) {
        const QString f = it.next();
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0);
        modes << QDir(workFolder()).relativeFilePath(f) + QStringLiteral(" ") +
                     QString::number(st.st_mode & 0777, 8);
    }
    modes.sort();
    EXPECT_EQ(modes, (QStringList{QStringLiteral("adjuntos 700"),
                                  QStringLiteral("adjuntos/hkafact21fresult.txt 600"),
                                  QStringLiteral("hkafact21log.txt 600")}));
}

// The user picks a PDF to attach: it goes as its own upload, with type 2, and after the program's
// representation when the program renders one.
TEST_F(DispatchTest, APdfTheUserPicksGoesWithTheInvoice)
{
    const QString pdf = appFolder() + QStringLiteral("/garantia.pdf");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 garantia");
    f.close();
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("ANEXAR DOCUMENTO PDF A LA FACTURA ELECTRONICA"), QStringLiteral("SI"));
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA"),
            service->attachmentsUrl());
    struct Upload
    {
        QString nombre, tipo, enviar;
    };
    struct Case
    {
        const char *name;
        QString repgra;
        bool picks;
        QString adjuntos; // the attachment flag of the send
        std::vector<Upload> uploads;
    } cases[] = {
        {"picked, the provider renders",
         QStringLiteral("N"),
         true,
         QStringLiteral("1"),
         {{QStringLiteral("garantia"), QStringLiteral("2"), QStringLiteral("1")}}},
        {"picked, the program renders",
         QStringLiteral("S"),
         true,
         QStringLiteral("11"),
         {{QStringLiteral("FV_FV123"), QStringLiteral("1"), QStringLiteral("0")},
          {QStringLiteral("garantia"), QStringLiteral("2"), QStringLiteral("1")}}},
        {"cancelled", QStringLiteral("N"), false, QStringLiteral("0"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 7001"));
        provider(QString(), QStringLiteral("N"), c.repgra);
        // Cancelling is std::nullopt; the picker is still offered once, and the send then carries
        // "0".
        picked = c.picks ? std::optional<QString>(pdf) : std::nullopt;
        offered = 0;
        const auto before = service->calls().size();
        run();
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(tomarMensajes(), QStringList());
        const auto all = service->calls();
        // Only the calls made by this case: the send first, then the uploads in order.
        const std::vector<FakeHkaService::Call> calls(all.begin() + qsizetype(before), all.end());
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().body.text1(QStringLiteral("adjuntos")), c.adjuntos);
        // One send plus one call per expected upload; any extra call fails the count.
        ASSERT_EQ(calls.size(), c.uploads.size() + 1);
        for (size_t i = 0; i < c.uploads.size(); ++i) {
            const test::XmlNode &req = calls[i + 1].body;
            EXPECT_EQ(req.text1(QStringLiteral("request/nombre")), c.uploads[i].nombre);
            EXPECT_EQ(req.text1(QStringLiteral("request/tipo")), c.uploads[i].tipo);
            EXPECT_EQ(req.text1(QStringLiteral("request/enviar")), c.uploads[i].enviar);
        }
        EXPECT_FALSE(invoice(QStringLiteral("FACT_CUFE")).toString().isEmpty());
    }
}

// An invoice that already has a CUFE gets only its representation, rendered and stored once, with
// no call to the service.
TEST_F(DispatchTest, AnInvoiceSentBeforeGetsItsStoredRepresentationOnce)
{
    provider(QString(), QStringLiteral("N"), QStringLiteral("S"));
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), Guardar, QStringLiteral("SI"));
    sql(QStringLiteral("UPDATE FACTURAS SET FACT_CUFE = 'cufe-anterior' WHERE FACT_ID = 7001"));
    // A layout named for the prefix's electronic invoices takes precedence over the prefix's own.
    sql(QStringLiteral("UPDATE FORMATOS SET FORM_PREFFE = 'FV' WHERE TIDO_COD = 31 AND PREF_PRE = '0000'"));
    EXPECT_EQ(int(run().step), int(einvoice::Step::StoredRepresentation));
    EXPECT_EQ(renderedLayouts, QStringList{QStringLiteral("0000")});
    EXPECT_EQ(nombrePdf, QStringLiteral("FVFV00000123"));
    EXPECT_TRUE(invoice(QStringLiteral("FACT_REPGRA")).toByteArray().startsWith("%PDF"));
    // The second run finds FACT_REPGRA filled and renders nothing.
    run();
    EXPECT_EQ(renderedLayouts.size(), 1) << "a stored representation is not made again";
    EXPECT_TRUE(service->calls().empty());
}

TEST_F(DispatchTest, TheHealthSectorBlock)
{
    // Before the invoice is changed, the call with 10 as its last argument gives only the empty
    // separators.
    EXPECT_EQ(einvoice::HkaSend::healthBlock(*modulo->Kelvaro, InvoiceId, 10), QStringLiteral("%%%%%"));
    sql(QStringLiteral("UPDATE FACTURAS SET FACT_TIPOFE = 2, FACT_DETCLINOM = 'MARTA PAEZ', "
                       "FACT_DETCLIDIR = 'CALLE 3 # 4-5', FACT_DETCLICIU = 'MEDELLIN' WHERE FACT_ID = 7001"));
    QString empty;
    // The 21 numbered 06B rows with nothing in them, as built when the invoice has no health row.
    for (int n = 1; n <= 21; ++n)
        empty += QStringLiteral("06B|%1||%").arg(n);
    // Without its health row every numbered row is empty.
    EXPECT_EQ(
        einvoice::HkaSend::healthBlock(*modulo->Kelvaro, InvoiceId, 2),
        QStringLiteral("06|31||%ID06A|MARTA PAEZ||||CALLE 3 # 4-5|05|||||||ES|05001||||169|||||||||%%") +
            empty + QStringLiteral("%06C|||||||"));
    // One health row for 7001: its values are placed in numbered 06B rows.
    sql(QStringLiteral(
        "INSERT INTO FACTURAS_SALUD (FACT_ID, FASS_TIPOOPER, FASS_PRESTADOR, FASS_MODPAGO, "
        "FASS_COPAGO, FASS_FECINI, FASS_FECFIN) VALUES (7001, 'SS-CUFE', 'P-77', '04', 1500.5, "
        "'2026-05-01', '2026-05-31')"));
    const QString block = einvoice::HkaSend::healthBlock(*modulo->Kelvaro, InvoiceId, 2);
    EXPECT_TRUE(block.startsWith(QStringLiteral("06|31|SS-CUFE|2%ID06A|"))) << block.toStdString();
    // The dates come out with '/' instead of '-'; the rows not filled from the health row, such as
    // 2, stay empty.
    for (const char *row : {"%06B|1|P-77%", "%06B|2||%", "%06B|9|04%", "%06B|16|1500.5%", "%06B|17|0%",
                            "%06B|20|2026/05/01%", "%06B|21|2026/05/31%%06C|||||||"})
        EXPECT_TRUE(block.contains(QLatin1String(row))) << row << "\n" << block.toStdString();
}

// The dispatch done by an ordinary user on the run's Firebird server (CAJERO, without the administrators'
// role): what it writes of a closed invoice (the DIAN key, its date, the stored PDF) and the block of the
// point after a refusal, it may write, through the grants and the database's procedure.
class DispatchByAnOrdinaryUser : public DispatchTest
{
protected:
    // Calls EinvoiceFixture::SetUp directly rather than DispatchTest::SetUp, so the demo invoice
    // and provider go into the server copy and not into the fixture's own database.
    void SetUp() override
    {
        EinvoiceFixture::SetUp();
        if (HasFatalFailure())
            return;
        KELVARO_TEST_SERVER_OR_SKIP(server);
        // A copy of the company database on the server, for this test only.
        copia = std::make_unique<test::ServerCopy>(server);
        // The invoice and the provider are the administrator's doing, set up as SYSDBA.
        abrir(QStringLiteral("SYSDBA"), server.sysdbaPassword);
        insertDemoInvoice();
        representacionPropia();
        setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), Bloquear, QStringLiteral("SI"));
        // From here on the module works as the cashier; sys keeps a SYSDBA connection for changes
        // the cashier may not make.
        abrir(server.cashier, server.cashierPassword);
        sys = copia->companyAsSysdba();
    }

    // Closes the module's connection, points it at the copy with the given login and reopens it,
    // then reloads the configuration from that database.
    void abrir(const QString &usuario, const QString &clave)
    {
        modulo->Kelvaro->close();
        modulo->Kelvaro->setDatabase(copia->company());
        modulo->Kelvaro->setUserName(usuario);
        modulo->Kelvaro->setPassword(clave);
        ASSERT_TRUE(modulo->Kelvaro->open());
        modulo->cargue_configuracion();
    }

    test::TestServer server;
    std::unique_ptr<test::ServerCopy> copia;
    std::unique_ptr<data::Connection> sys;
};

TEST_F(DispatchByAnOrdinaryUser, StoresTheAnswerAndBlocksThePointAfterARefusal)
{
    // Checks that the work that follows really runs without administrator rights.
    ASSERT_EQ(modulo->Kelvaro->scalar(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE")).toString(),
              QStringLiteral("CAJERO"));
    run();
    EXPECT_EQ(tomarMensajes(), QStringList());
    EXPECT_EQ(invoice(QStringLiteral("FACT_CUFE")).toString(),
              FakeHkaService::cufeOf(QStringLiteral("FV123")));
    EXPECT_EQ(invoice(QStringLiteral("FACT_FECHADIAN")).toString(), QStringLiteral("2026-05-14 10:45:12"));
    EXPECT_TRUE(invoice(QStringLiteral("FACT_REPGRA")).toByteArray().startsWith("%PDF"));

    // Sent again after a refusal: the point is blocked, and only the administrators clear that.
    test::execOrFail(*sys, QStringLiteral("UPDATE FACTURAS SET FACT_CUFE = NULL, FACT_REPGRA = NULL WHERE "
                                          "FACT_ID = 7001"));
    // A refusal without a CUFE: with the lock setting at "SI", the cashier's session sets the
    // point's lock itself.
    service->answer([](const FakeHkaService::Call &) {
        FakeHkaService::Reply r;
        r.codigo = QStringLiteral("114");
        r.cufeVacio = true;
        return r;
    });
    run();
    // One message for the refusal, the point locked and no CUFE, all written under the cashier's
    // login.
    EXPECT_EQ(tomarMensajes().size(), 1);
    EXPECT_EQ(blockFlag(), QStringLiteral("S"));
    EXPECT_TRUE(invoice(QStringLiteral("FACT_CUFE")).isNull());
}

} // namespace
