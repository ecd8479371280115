/*
 * Tests the invoice print window Tfimprfactura and the invoice layout choice against the e-invoice
 * fixture's demo invoice 7001. SetUp installs the printers "Caja" (default) and "Segunda" and
 * captures each print into jobs instead of printing it. Each test hands the window the invoice
 * through fdmfact, then drives it through SpeedButton1Click or key presses. It checks the layout
 * and printer of each job, the copy count in COPIAS_DOCUMENTO, audit rows, shown messages, calls
 * to the fake provider service, and whether the window deleted itself.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "platform/print/page_document.h"
#include "platform/print/print_output.h"
#include "printing/dian_qr.h"
#include "printing/invoice_layout_choice.h"
#include "printing/invoice_print.h"
#include "printing/invoice_print_data.h"
#include "printing/tfimprfactura.h"
#include "support/einvoice_fixture.h"

using namespace kelvaro;
using test::FakeHkaService;

namespace {

// One captured print: the printer it went to and the page document that would have been printed.
struct Job
{
    QString printer;
    print::PageDocument doc;
    QStringList texts() const
    {
        // Collects the text items of all pages in page order and skips pictures, so tests can look
        // for a printed string anywhere in the job.
        QStringList out;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const auto &item : doc.page(p))
                if (item.kind == print::PageItem::Kind::Text)
                    out << item.text;
        return out;
    }
    // The layouts of the tests differ in their sheet: the receipt roll of FV, the letter page of '0000'.
    QString layout() const
    {
        // Only the sheet width tells the two layouts apart: under 4 page-size units is the FV
        // roll, anything wider is '0000'.
        return doc.pageSize().width() < 4 ? QStringLiteral("FV") : QStringLiteral("0000");
    }
};

class PrintWindowTest : public test::EinvoiceFixture
{
protected:
    void SetUp() override
    {
        // The fixture must set up first, because insertDemoInvoice and the settings calls need its
        // database.
        EinvoiceFixture::SetUp();
        insertDemoInvoice();
        print::overrideInstalledPrinters(QStringList{QStringLiteral("Caja"), QStringLiteral("Segunda")},
                                         QStringLiteral("Caja"));
        // Returning true reports each capture as a successful print, which is what lets the window
        // count copies and close.
        print::capturePrinting([this](const print::PageDocument &doc, const QString &printer) {
            jobs.push_back(Job{printer, doc});
            return true;
        });
    }
    void TearDown() override
    {
        // Undone in reverse order before the fixture tears down, so no later test prints through a
        // stale capture or printer list.
        print::capturePrinting(nullptr);
        print::overrideInstalledPrinters(std::nullopt);
        EinvoiceFixture::TearDown();
    }

    // The window as a caller opens it for the demo invoice.
    QPointer<Tfimprfactura> open(bool alGrabar = false)
    {
        // The hand-over fields must be set before construction, because the constructor reads them
        // and clears id_impr_factura (checked in CopiesAreCounted). The QPointer lets a test see
        // whether the window deleted itself.
        fdmfact->id_impr_factura = QString::number(InvoiceId);
        fdmfact->imprimir_al_grabar = alGrabar;
        auto *w = new Tfimprfactura;
        return w;
    }
    // A window that closed itself is gone once the deferred deletions ran.
    static bool gone(QPointer<Tfimprfactura> &w)
    {
        // Runs pending deferred deletions, so a window that scheduled its own deletion is
        // destroyed and the QPointer turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull();
    }
    static void press(QWidget *w, int key)
    {
        // sendEvent delivers the key synchronously, so any print the key triggers is already in
        // jobs when press returns.
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    int copies()
    {
        // Copy count of document type 31 for invoice 7001. With no row the result reads as 0,
        // which TheElectronicPdf relies on.
        return modulo->Kelvaro
            ->scalar(QStringLiteral(
                "SELECT COPI_IMPRESAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 31 AND COPI_IDDOC = 7001"))
            .toInt();
    }
    QStringList audits()
    {
        // Audit codes logged under type 231 for the invoice, in the order the dataset returns
        // them.
        auto ds = consulta(
            QStringLiteral("SELECT AUDI_COD FROM AUDITORIA WHERE TIDO_COD = 231 AND AUDI_IDDOC = 7001"));
        QStringList out;
        for (bool more = ds->first(); more && !ds->eof(); more = ds->next())
            out << ds->text(QStringLiteral("AUDI_COD"));
        return out;
    }
    QStringList layouts() const
    {
        QStringList out;
        for (const Job &j : jobs)
            out << j.layout() + QLatin1Char('@') + j.printer;
        return out;
    }
    void printerMap()
    {
        // Maps printer code CAJA to "Caja" and SEG to "Segunda" in impresoras.cfg, then points the
        // type-31 layouts at CAJA. The second-printer setting can then name SEG.
        QFile f(appFolder() + QStringLiteral("/impresoras.cfg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CAJA,Caja\r\nSEG,Segunda\r\n");
        sql(QStringLiteral("UPDATE FORMATOS SET FORM_IMPRE = 'CAJA' WHERE TIDO_COD = 31"));
    }

    std::vector<Job> jobs;
};

TEST_F(PrintWindowTest, TheLayoutOfAnInvoice)
{
    // Adds two item-count layouts, FVA (10 rows) and FVB (30 rows), under item prefix FV, plus
    // FVE, which is marked electronic for FV.
    sql(QStringLiteral("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PREFITE) VALUES (31, "
                       "'FVA', 10, 'FV')"));
    sql(QStringLiteral("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PREFITE) VALUES (31, "
                       "'FVB', 30, 'FV')"));
    sql(QStringLiteral("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_PREFFE) VALUES (31, 'FVE', 'FV')"));
    struct Case
    {
        const char *name;
        int tipofe;
        QString prefijo;
        int filas;
        bool porItems, forzado, extranjera, electronica;
        QString formato;
    } cases[] = {
        {"AIU before everything", 9, "FV", 8, true, true, true, false, "AIU"},
        {"8 rows: the smallest that holds them", 10, "FV", 8, true, false, false, false, "FVA"},
        {"25 rows", 10, "FV", 25, true, false, false, false, "FVB"},
        {"40 rows: the largest", 10, "FV", 40, true, false, false, false, "FVB"},
        {"by items without a layout of the prefix", 10, "XX", 5, true, false, false, false, ""},
        {"F10", 10, "FV", 8, false, true, true, false, "0000"},
        {"the invoice's currency", 10, "FV", 8, false, false, true, false, "EXTR"},
        {"the prefix's own", 10, "FV", 8, false, false, false, false, "FV"},
        {"electronic: the layout named for the prefix", 10, "FV", 8, false, true, false, true, "FVE"},
        {"electronic without one: the prefix's own", 10, "FC", 8, false, false, false, true, "FC"},
    };
    for (const Case &c : cases) {
        // The invoice row persists across cases, so each case rewrites FACT_TIPOFE before
        // choosing.
        sql(QStringLiteral("UPDATE FACTURAS SET FACT_TIPOFE = %1 WHERE FACT_ID = 7001").arg(c.tipofe));
        printing::InvoiceLayoutInput in{c.porItems, c.forzado, c.extranjera, c.electronica};
        const auto l = printing::chooseInvoiceLayout(*modulo->Kelvaro, InvoiceId, c.prefijo, c.filas, in);
        EXPECT_EQ(l.formato, c.formato) << c.name;
        // prefijo_formato is filled only for a by-items choice that is not AIU, and then equals
        // the chosen layout.
        EXPECT_EQ(l.prefijo_formato, c.porItems && c.tipofe != 9 ? c.formato : QString()) << c.name;
    }
}

TEST_F(PrintWindowTest, CopiesAreCountedAndThePrintAudited)
{
    // The automatic copy count is set to 3. It applies when the window is opened with
    // print-on-save.
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("NUMERO DE COPIAS A IMPRIMIR DE LA FACTURA AUTOMATICAMENTE"), QStringLiteral("3"));
    QPointer<Tfimprfactura> w = open(true);
    EXPECT_TRUE(fdmfact->id_impr_factura.isEmpty()) << "the creation takes the hand-over";
    EXPECT_EQ(w->Copias->value(), 3);
    EXPECT_TRUE(w->Copias->isReadOnly()) << "CAJERO1 has no right to change the copies";
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Impresión de facturas"));
    w->SpeedButton1Click();
    // Three print-on-save copies give three jobs on the default printer, a stored count of 3 and a
    // single audit entry for the print.
    EXPECT_EQ(layouts(), QStringList(3, QStringLiteral("FV@Caja")));
    EXPECT_TRUE(jobs.front().texts().contains(QStringLiteral("ARROZ LA ABUNDANCIA 500 G")));
    EXPECT_EQ(copies(), 3);
    EXPECT_EQ(audits(), QStringList{QStringLiteral("FVFV123")});
    EXPECT_TRUE(gone(w)) << "after a layout print the window closes itself";

    // Opened from the consultation it prints one copy, and stays when the setting says to wait.
    setting(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
            QStringLiteral("ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS"), QStringLiteral("SI"));
    jobs.clear();
    // Opened without print-on-save, one copy is printed. The stored count grows from 3 to 4 and a
    // second audit row appears. Because the wait setting is on, the window must be deleted by
    // hand.
    w = open(false);
    EXPECT_EQ(w->Copias->value(), 1);
    w->SpeedButton1Click();
    EXPECT_EQ(jobs.size(), 1u);
    EXPECT_EQ(copies(), 4);
    EXPECT_EQ(audits().size(), 2);
    EXPECT_FALSE(gone(w));
    delete w;
}

TEST_F(PrintWindowTest, TheSecondPrinterTakesItsLayoutAndTheExtraCopies)
{
    // Maps the printers and points type 31 at CAJA, so the second-printer code SEG resolves to
    // "Segunda".
    printerMap();
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("CODIGO DE LA SEGUNDA IMPRESORA"), QStringLiteral("SEG"));
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("NUMERO DE COPIAS A IMPRIMIR DE LA FACTURA AUTOMATICAMENTE"), QStringLiteral("3"));
    struct Case
    {
        const char *name;
        QString prefijo; // "PREFIJO FORMATO PARA LA SEGUNDA IMPRESORA"
        QStringList printed;
    } cases[] = {
        {"a layout of its own",
         QStringLiteral("0000"),
         {"FV@Caja", "0000@Segunda", "0000@Segunda", "0000@Segunda"}},
        // Without one the second printer prints the first print's layout.
        {"no layout of its own", QString(), {"FV@Caja", "FV@Segunda", "FV@Segunda", "FV@Segunda"}},
        // A layout that does not exist: the second print is skipped, and so are the copies.
        {"a missing layout", QStringLiteral("NOEXISTE"), {"FV@Caja"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is rewritten and the copy table emptied in each iteration, so each case
        // counts from zero.
        setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                QStringLiteral("PREFIJO FORMATO PARA LA SEGUNDA IMPRESORA"), c.prefijo);
        jobs.clear();
        sql(QStringLiteral("DELETE FROM COPIAS_DOCUMENTO"));
        QPointer<Tfimprfactura> w = open(true);
        w->SpeedButton1Click();
        EXPECT_EQ(layouts(), c.printed);
        // The second printer's own print is not counted; the first and the extra copies are.
        EXPECT_EQ(copies(), c.printed.size() == 1 ? 1 : 3);
        EXPECT_TRUE(gone(w));
    }
}

TEST_F(PrintWindowTest, ThePdfCopyIsMadeOnce)
{
    const QString folder = appFolder() + QStringLiteral("/copias");
    ASSERT_TRUE(QDir().mkpath(folder));
    setting(
        QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
        QStringLiteral("CARPETA PARA GENERAR COPIA EN PDF DE LA FACTURA AL MOMENTO DE IMPRIMIR EL ORIGINAL"),
        folder);
    QPointer<Tfimprfactura> w = open();
    w->SpeedButton1Click();
    // The PDF copy is named after the invoice's print code, FVFV123, with the .PDF extension.
    QFile copy(folder + QStringLiteral("/FVFV123.PDF"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll().startsWith("%PDF"));
    copy.close();
    // Replaces the PDF with a marker text. If the second print rewrote the file, the marker would
    // be gone.
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copy.write("primera copia");
    copy.close();

    w = open();
    w->SpeedButton1Click();
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("primera copia")) << "an existing copy is never overwritten";
    // Both prints still reach the printer; only the PDF copy is skipped.
    EXPECT_EQ(jobs.size(), 2u);
}

TEST_F(PrintWindowTest, AnElectronicPrefixWithoutCufePrintsOnlyWhereTheRulesAllow)
{
    provider(QString());
    // Nothing is sent here: the point is the print action's own check.
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR"), QStringLiteral("NO"));
    struct Case
    {
        const char *name;
        QString contingencia;
        QString validar;
        bool prints;
    } cases[] = {
        {"the DIAN's signature is required", QStringLiteral("N"), QStringLiteral("SI"), false},
        {"the signature is not required", QStringLiteral("N"), QStringLiteral("NO"), true},
        {"a contingency numbering", QStringLiteral("S"), QStringLiteral("SI"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        provider(QString(), c.contingencia);
        setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                QStringLiteral("VALIDAR FIRMA DIAN ANTES DE GRABAR CUFE EN FACTURA"), c.validar);
        jobs.clear();
        QPointer<Tfimprfactura> w = open();
        w->SpeedButton1Click();
        EXPECT_EQ(jobs.size(), c.prints ? 1u : 0u);
        if (c.prints) {
            EXPECT_TRUE(gone(w));
        } else {
            EXPECT_EQ(tomarMensajes(),
                      QStringList{QStringLiteral("No puede imprimir la factura FV00000123 ya que es "
                                                 "un prefijo electrónico y no tiene CUFE.")});
            EXPECT_FALSE(gone(w)) << "a refusal leaves the window open";
            delete w;
        }
    }
    EXPECT_TRUE(service->calls().empty());
}

TEST_F(PrintWindowTest, KeysAndTheUnclosedTicket)
{
    setting(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
            QStringLiteral("ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS"), QStringLiteral("SI"));
    QPointer<Tfimprfactura> w = open();
    // While the invoice is being sent, F2 only beeps; Enter and F10 still print.
    w->enviando = true;
    press(w, Qt::Key_F2);
    EXPECT_TRUE(jobs.empty());
    press(w, Qt::Key_Return);
    EXPECT_EQ(layouts(), QStringList{QStringLiteral("FV@Caja")});
    press(w, Qt::Key_F10);
    w->enviando = false;
    press(w, Qt::Key_F2);
    // The two '0000' jobs show that F10 printed at once and that the following F2 kept the F10
    // layout.
    EXPECT_EQ(layouts(), (QStringList{QStringLiteral("FV@Caja"), QStringLiteral("0000@Caja"),
                                      QStringLiteral("0000@Caja")}))
        << "once pressed, F10 holds for the window's later prints";
    press(w, Qt::Key_Escape);
    EXPECT_TRUE(gone(w));

    // A ticket still closing at the point of sale is neither sent nor printed.
    provider(QString());
    // FACT_TRANSMIT 'S' marks a ticket still closing. The constructor shows the message, takes the
    // hand-over and sends nothing.
    sql(QStringLiteral("UPDATE FACTURAS SET FACT_TRANSMIT = 'S' WHERE FACT_ID = 7001"));
    w = open();
    EXPECT_EQ(tomarMensajes(),
              QStringList{QStringLiteral("La factura no se ha terminado de cerrar en el POS. No podrá "
                                         "imprimirla hasta que se cierre correctamente.")});
    EXPECT_TRUE(fdmfact->id_impr_factura.isEmpty());
    EXPECT_TRUE(service->calls().empty());
    delete w;
}

// The sale's road through the window: created after the ticket closed, it sends the invoice through our
// library to the provider, stores the CUFE, and its print carries the DIAN QR of that CUFE.
TEST_F(PrintWindowTest, ASaleIsSentAndPrintedWithTheQrOfItsCufe)
{
    // provider(QString()) makes the prefix electronic with the fake service. Opening with
    // print-on-save sends during construction, which is why one call is already recorded before
    // any click.
    provider(QString());
    QPointer<Tfimprfactura> w = open(true);
    const QString cufe = FakeHkaService::cufeOf(QStringLiteral("FV123"));
    ASSERT_EQ(service->calls().size(), 1u);
    EXPECT_EQ(invoice(QStringLiteral("FACT_CUFE")).toString(), cufe);
    EXPECT_EQ(w->token_empresa, QString::fromLatin1(Token));
    EXPECT_FALSE(w->enviando);

    w->SpeedButton1Click();
    ASSERT_EQ(jobs.size(), 1u);
    // The CUFE prints in two pieces of 48 characters.
    const QStringList texts = jobs.front().texts();
    EXPECT_TRUE(texts.contains(cufe.left(48)));
    EXPECT_TRUE(texts.contains(cufe.mid(48)));
    // Rebuilds the QR from the stored invoice data and compares images for equality, so the test
    // fails if the printed picture came from any other text.
    const auto rows = printing::loadInvoicePrintData(*modulo->Kelvaro, InvoiceId, false, QString(), false);
    const auto qrText = printing::dianQrText(*rows, 0, QString());
    ASSERT_TRUE(qrText && qrText->contains(cufe));
    const QImage expected = printing::qrPicture(*qrText);
    bool qr = false;
    for (const auto &item : jobs.front().doc.page(0))
        qr = qr || (item.kind == print::PageItem::Kind::Picture && item.image == expected);
    EXPECT_TRUE(qr) << "the printed QR is the DIAN QR of the stored CUFE";
    EXPECT_TRUE(gone(w));

    // Opened again, the invoice is not sent twice.
    w = open();
    // The stored CUFE stops a second send when the window opens again.
    EXPECT_EQ(service->calls().size(), 1u);
    delete w;
}

TEST_F(PrintWindowTest, ARefusedSendLocksElectronicSalesAtThePoint)
{
    provider(QString());
    setting(
        QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
        QStringLiteral("BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA"),
        QStringLiteral("SI"));
    // The reply is rejection code 114 with an empty, invalid CUFE. The send must fail, show the
    // error, set the block flag and leave FACT_CUFE empty.
    service->answer([](const FakeHkaService::Call &) {
        FakeHkaService::Reply r;
        r.codigo = QStringLiteral("114");
        r.mensaje = QStringLiteral("Rechazo");
        r.cufeVacio = true;
        r.valido = false;
        return r;
    });
    QPointer<Tfimprfactura> w = open(true);
    const QStringList shown = tomarMensajes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Error enviando la Factura electrónica: 02|114|FV123|")));
    EXPECT_EQ(blockFlag(), QStringLiteral("S"));
    EXPECT_TRUE(invoice(QStringLiteral("FACT_CUFE")).toString().isEmpty());
    // With no CUFE the print is refused by the same rule as for an unsent electronic invoice.
    w->SpeedButton1Click();
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(tomarMensajes(),
              QStringList{QStringLiteral("No puede imprimir la factura FV00000123 ya que es un "
                                         "prefijo electrónico y no tiene CUFE.")});
    delete w;
}

TEST_F(PrintWindowTest, TheElectronicPdfPrintsInPlaceOfTheLayout)
{
    // A real PDF of the invoice, as the provider would give it.
    const QString made = appFolder() + QStringLiteral("/hecha.pdf");
    // Renders a real invoice PDF with layout '0000', which the fake service then returns as the
    // provider's graphic representation.
    ASSERT_EQ(printing::imprima_factura_pdf(*modulo->Kelvaro, InvoiceId, made,
                                            printing::InvoicePrintContext::fromSession(),
                                            QStringLiteral("0000")),
              printing::InvoicePrintResult::Printed);
    QFile f(made);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    provider(QString());
    service->answer([pdf](const FakeHkaService::Call &) {
        FakeHkaService::Reply r;
        r.pdf = pdf;
        return r;
    });
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE AL ENVIAR FACTURA"),
            QStringLiteral("SI"));
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS"), QStringLiteral("SI"));
    QPointer<Tfimprfactura> w = open();
    w->SpeedButton1Click();
    // The provider's PDF, fetched through the library, printed and kept; no copy counted, the window stays.
    ASSERT_EQ(jobs.size(), 1u);
    // The PDF prints as a page picture, not as layout text. It is fetched with DescargaPDF and
    // stored in FACT_REPGRA; no copy or audit is recorded and the window stays open.
    EXPECT_EQ(jobs.front().doc.page(0).front().kind, print::PageItem::Kind::Picture);
    EXPECT_EQ(service->calls().back().operation, QStringLiteral("DescargaPDF"));
    EXPECT_EQ(invoice(QStringLiteral("FACT_REPGRA")).toByteArray(), pdf);
    EXPECT_EQ(copies(), 0);
    EXPECT_TRUE(audits().isEmpty());
    EXPECT_FALSE(gone(w));

    // Kept in the invoice, the PDF prints without asking the provider; F10 prints the layout instead.
    const auto calls = service->calls().size();
    w->SpeedButton1Click();
    // The stored PDF is printed again without any new service call.
    EXPECT_EQ(service->calls().size(), calls);
    EXPECT_EQ(jobs.size(), 2u);
    // F10 prints the layout instead of the PDF. That print counts one copy and closes the window.
    press(w, Qt::Key_F10);
    EXPECT_EQ(jobs.back().layout(), QStringLiteral("0000"));
    EXPECT_EQ(copies(), 1);
    EXPECT_TRUE(gone(w));
}

} // namespace
