/*
 * Tests the DIAN QR text and its printed picture built from the fixture invoice's print data, and
 * the printing of a stored sale to PDF through the demo layouts. DianQrTest reuses InvoiceFixture,
 * so each test starts with the fixture invoice's PrintData in rows: dianQrText builds the text,
 * qrPicture draws it, and decodePicture reads it back with zbarimg to prove the round trip.
 * InvoicePdfTest opens a copy of the demo company database in a Tfdm module, points fdm at it,
 * loads the configuration and a session user, and empties the list of installed printers; TearDown
 * undoes the printer override and clears fdm. Its tests insert a cash sale, print it with
 * imprima_factura_pdf, and check the PDF's text, the QR symbols found in the PDF and the messages
 * shown to the user.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/tfdm.h"
#include "platform/data/dberror.h"
#include "platform/print/page_canvas.h"
#include "platform/print/print_output.h"
#include "platform/ui/messages.h"
#include "printing/dian_qr.h"
#include "printing/invoice_codes.h"
#include "printing/invoice_fixture.h"
#include "printing/invoice_print.h"
#include "printing/invoice_print_data.h"
#include "printing/layout_fixture.h"
#include "support/external_tools.h"
#include "support/testdb.h"

using namespace kelvaro;
using namespace kelvaro::printing;
using namespace kelvaro::test;
using ui::Messages;

namespace {

// What zbarimg reads in a picture.
QString decodePicture(const QImage &picture)
{
    // The PNG lives only as long as this directory, so zbarimg has to read it before the function
    // returns. A picture that cannot be saved yields an empty string, which fails every comparison
    // with real text.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("qr.png"));
    if (!picture.save(png))
        return {};
    // With --raw, zbarimg prints only the decoded data and leaves out the symbol-type prefix. It
    // ends that output with a newline, and the newline is chopped because the QR text itself ends
    // without one.
    QString out =
        runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), png});
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

using DianQrTest = InvoiceFixture;

TEST_F(DianQrTest, TextCarriesTheInvoicesKeysLineByLine)
{
    // The third argument is the issuing company's NIT and comes back as NitFac. DocAdq is taken
    // from the customer stored with the invoice, 900123456.
    const std::optional<QString> text = dianQrText(rows, 0, QStringLiteral("900555111"));
    ASSERT_TRUE(text);
    const QString cufe = QString::fromLatin1(FixtureCufe);
    // The stored number 00000123 with prefix FE becomes FE123, with the leading zeros dropped. The
    // date is written with slashes.
    EXPECT_EQ(text->split(QStringLiteral("\r\n")),
              (QStringList{
                  QStringLiteral("NumFac=FE123"),
                  QStringLiteral("FecFac=2026/05/14"),
                  QStringLiteral("HorFac=10:42:05"),
                  QStringLiteral("NitFac=900555111"),
                  QStringLiteral("DocAdq=900123456"),
                  QStringLiteral("ValFac=412604.00"),
                  QStringLiteral("ValIva=64364.40"),
                  // consumption 450, bag 66, liquor 200, sweetened drinks 300, ultra-processed 1,500
                  QStringLiteral("ValOtroIm=2516.00"),
                  QStringLiteral("ValTotFac=476042.36"),
                  QStringLiteral("CUFE=") + cufe,
                  QStringLiteral("https://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey=") + cufe,
              }));
    // Ten line ends, and the text ends with the CUFE.
    EXPECT_EQ(text->count(QStringLiteral("\r\n")), 10);
    // Eleven lines joined by CR LF give ten separators and no trailing line end, so the searchqr
    // URL with the CUFE closes the text.
    EXPECT_TRUE(text->endsWith(cufe));

    // The printed picture: 250 x 270, white below the symbol, and it reads back as the text.
    const QImage picture = qrPicture(*text);
    // The symbol fills the top 250 x 250 pixels and a 20-pixel strip lies below it. The loop
    // samples every seventh column of that strip and checks that it is white.
    ASSERT_EQ(picture.size(), QSize(250, 270));
    for (int y = 250; y < 270; ++y)
        for (int x = 0; x < 250; x += 7)
            ASSERT_EQ(picture.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    // Reading the picture back and comparing it with the text proves that every character, the CR
    // LF separators included, was encoded.
    EXPECT_EQ(decodePicture(picture), *text);
    // The same invoice gives the same symbol.
    EXPECT_EQ(qrPicture(*dianQrText(rows, 0, QStringLiteral("900555111"))), picture);
}

TEST_F(DianQrTest, NumberWithoutLeadingZerosAndEmptyValues)
{
    struct Case
    {
        const char *name;
        QString prefijo, numero, cufe;
        // A case whose firstLine is empty expects no text from dianQrText.
        QString firstLine; // empty: no text
        QString lastLine;
    } cases[] = {
        {"SETT prefix", QStringLiteral("SETT"), QStringLiteral("0000099"), QStringLiteral("abc"),
         QStringLiteral("NumFac=SETT99"),
         QStringLiteral("https://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey=abc")},
        {"no CUFE still makes a symbol", QStringLiteral("FE"), QStringLiteral("000123"), QString(),
         QStringLiteral("NumFac=FE123"),
         QStringLiteral("https://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey=")},
        {"a number with letters", QStringLiteral("FE"), QStringLiteral("12A"), QString(), QString(),
         QString()},
    };
    // Each case edits its own copy of rows, so a number or CUFE set by one case never leaks into
    // the next one.
    for (const Case &c : cases) {
        PrintData one = rows;
        one.setValue(0, QStringLiteral("PREF"), c.prefijo);
        one.setValue(0, QStringLiteral("NUMERO"), c.numero);
        // A null QString stands for a missing CUFE and is stored as a null QVariant, not as an
        // empty string. The second case shows that the text is still built and the URL then ends
        // right after documentkey=.
        one.setValue(0, QStringLiteral("CUFE"), c.cufe.isNull() ? QVariant() : QVariant(c.cufe));
        QString error;
        // This overload reports a failure through error. The SETT case shows the leading-zero
        // rule: SETT with 0000099 gives SETT99.
        const std::optional<QString> text = dianQrText(one, 0, QStringLiteral("1"), &error);
        // A number with letters such as 12A cannot lose its leading zeros as a number would, so no
        // text comes back. The error message must name the offending number.
        if (c.firstLine.isEmpty()) {
            EXPECT_FALSE(text) << c.name;
            EXPECT_TRUE(error.contains(c.numero)) << c.name << ": " << error.toStdString();
            continue;
        }
        ASSERT_TRUE(text) << c.name;
        const QStringList lines = text->split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.first(), c.firstLine) << c.name;
        EXPECT_EQ(lines.last(), c.lastLine) << c.name;
        // Even the case with an empty CUFE has to give a symbol that decodes to exactly its text.
        EXPECT_EQ(decodePicture(qrPicture(*text)), *text) << c.name;
    }
}

// A number that is no number stops the print of a layout with the QR, with the reason.
TEST_F(DianQrTest, LayoutWithTheQrStopsOnANumberWithLetters)
{
    // The number is changed on every row, so no row the QR code might read keeps a valid number.
    for (int r = 0; r < rows.rowCount(); ++r)
        rows.setValue(r, QStringLiteral("NUMERO"), QStringLiteral("12A"));
    Layout layout;
    layout.page = letterPage(20, 40, true);
    // The layout holds nothing but the CODIGO QR code, so the bad number is the only thing that
    // can stop the print.
    layout.items = {totalsItem(QStringLiteral("CODIGO QR"), 100, 1500)};
    // The codes are built from the fixture context, so the printer resolves CODIGO QR against the
    // fixture company.
    InvoiceCodes codes(fixtureContext());
    LayoutPrinter printer(layout, codes.codes());
    printer.datos = &rows;
    print::PageCanvas canvas;
    // imprima gives false instead of printing a page without the symbol, and error() keeps the
    // reason, which names 12A.
    EXPECT_FALSE(printer.imprima(canvas));
    EXPECT_TRUE(printer.error().contains(QStringLiteral("12A"))) << printer.error().toStdString();
}

// ---- the invoice to PDF ---------------------------------------------------------------------------

class InvoicePdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // fdm is set before the connection is opened and the configuration loaded.
        // InvoicePrintContext::fromSession reads the session through it, as the branch test shows
        // when it changes module.sucursal.
        fdm = &module;
        module.Kelvaro->setDatabase(dbs.companyPath());
        ASSERT_TRUE(module.Kelvaro->open());
        module.cargue_configuracion();
        module.usuario = QStringLiteral("ADMIN");
        module.nombre_usuario = QStringLiteral("Administrador");
        // An empty list means no printers are installed. TearDown passes nullopt so that later
        // tests see the real list again.
        print::overrideInstalledPrinters(QStringList{}); // a PDF needs no printer
    }
    void TearDown() override
    {
        print::overrideInstalledPrinters(std::nullopt);
        // fdm is cleared because module is destroyed together with the fixture.
        fdm = nullptr;
    }
    void sql(const QString &s) { execOrFail(*module.Kelvaro, s); }

    // The session's context, with the company the login would have loaded.
    InvoicePrintContext context()
    {
        // fromSession leaves the company name empty when there is no main window, so the company
        // fields and the test number format are filled in here.
        InvoicePrintContext c = InvoicePrintContext::fromSession();
        c.nombre_compania = QStringLiteral("Comercializadora Demo S.A.S.");
        c.nit_compania = QStringLiteral("900123456");
        c.direccion_compania = QStringLiteral("Calle 10 # 20-30, Bogotá");
        c.telefonos_compania = QStringLiteral("601 555 0100");
        c.formato = testNumberFormat();
        return c;
    }

    // A cash sale of the demo point of sale, as the ticket's closing stores it: prices with VAT.
    void insertDemoSale()
    {
        // The prices include VAT (FACT_IVAINC 'S'). Milk 2 x 4,500 = 9,000 is excluded from VAT.
        // Coffee 23,800 has base 20,000 and VAT 3,800. Detergent 3 x 11,900 = 35,700 has base
        // 30,000 and VAT 5,700. The bag adds 66 as consumption tax. The total is 68,566 with VAT
        // 9,500, so the subtotal is 59,066, and paying 70,000 gives 1,434 change. The
        // CONFIGURACION row names BOLSA as the article code of the packing bags.
        for (const char *s : {
                 "UPDATE OR INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO, "
                 "TAIV_ORDIMP, "
                 "TAIV_CODNOM) VALUES (0, 0, 'EXCLUIDO', 'S', 1, 'E')",
                 "UPDATE OR INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO, "
                 "TAIV_ORDIMP, "
                 "TAIV_CODNOM) VALUES (1, 19, 'GENERAL 19%', 'N', 2, 'G')",
                 "UPDATE OR INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, TAIV_COD) "
                 "VALUES ('7701001', 'LECHE ENTERA BOLSA 1100 ML', 'UND', 0)",
                 "UPDATE OR INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, TAIV_COD) "
                 "VALUES ('7702010', 'CAFE MOLIDO TOSTION MEDIA 500 G', 'UND', 1)",
                 "UPDATE OR INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, TAIV_COD) "
                 "VALUES ('7703020', 'DETERGENTE EN POLVO 1 KG', 'UND', 1)",
                 "UPDATE OR INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, TAIV_COD) "
                 "VALUES ('BOLSA', 'BOLSA PLASTICA', 'UND', 0)",
                 "UPDATE OR INSERT INTO CONFIGURACION VALUES ('FACTURACION', 'POS', "
                 "'CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR', 'BOLSA')",
                 "UPDATE OR INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM, FOPA_CODDIAN) VALUES (1, 'EFECTIVO', "
                 "'10')",
                 "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, AUTO_NUMERO, FACT_FECHA, FACT_HORA, "
                 "FACT_VENCE, PTVT_ID, BODE_COD, VEND_COD, TERC_NIT, FACT_NOMCLIENTE, FACT_CONTADO, "
                 "FACT_FORMAP, "
                 "FACT_IVAINC, FACT_IVAMONTO, FACT_TOTAL, FACT_RECIBIDO, FACT_CAMBIO, FACT_CUFE) VALUES (7, "
                 "'FV', "
                 "'00000007', '18760000001', '2026-05-14', '18:05:31', '2026-05-14', 1, '01', 1, '79555123', "
                 "'PEREZ GOMEZ JUAN CARLOS', 'S', 1, 'S', 9500, 68566, 70000, 1434, "
                 "'8d2f0c41a7e95b3d6c18f2a0e4b7d9c3a5f1e8b2d4c6a0f9e7b3d5c1a8f2e4b6d0c9a7e5f3b1d8c2a4e6f0b9d7"
                 "c5a3e1')",
                 "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, "
                 "FADE_UNIDAD, "
                 "FADE_PRUNIT, FADE_BASE, FADE_TIVA, FADE_IVAPORC, FADE_IVAMONTO, FADE_TOTAL) "
                 "VALUES (7, 1, '7701001', '01', 2, 'UND', 4500, 9000, 0, 0, 0, 9000)",
                 "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, "
                 "FADE_UNIDAD, "
                 "FADE_PRUNIT, FADE_BASE, FADE_TIVA, FADE_IVAPORC, FADE_IVAMONTO, FADE_TOTAL) "
                 "VALUES (7, 2, '7702010', '01', 1, 'UND', 23800, 20000, 1, 19, 3800, 23800)",
                 "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, "
                 "FADE_UNIDAD, "
                 "FADE_PRUNIT, FADE_BASE, FADE_TIVA, FADE_IVAPORC, FADE_IVAMONTO, FADE_TOTAL) "
                 "VALUES (7, 3, '7703020', '01', 3, 'UND', 11900, 30000, 1, 19, 5700, 35700)",
                 "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, "
                 "FADE_UNIDAD, "
                 "FADE_PRUNIT, FADE_TIVA, FADE_CONSUMO, FADE_TOTAL) "
                 "VALUES (7, 4, 'BOLSA', '01', 1, 'UND', 66, 0, 66, 66)",
                 "INSERT INTO FACTURAS_CONTADO_PAGO (FCNT_ID, FCNP_ITEM, FOPA_ID, FCNP_MONTO) VALUES (7, 1, "
                 "1, 68566)",
             })
            sql(QString::fromUtf8(s));
    }

    // Members are built in declaration order and destroyed in reverse, so dbs exists before module
    // is built and is destroyed only after module.
    ui::ScriptedMessages messages;
    TestDatabases dbs{QStringLiteral("demo")};
    Tfdm module;
};

// Lines of a PDF's text with runs of blanks as one.
QStringList pdfLines(const QString &file)
{
    // The expression is static, so it is compiled once for every call.
    static const QRegularExpression blanks(QStringLiteral(" +"));
    QStringList lines = pdfText(file).split(QLatin1Char('\n'));
    for (QString &l : lines)
        l = l.replace(blanks, QStringLiteral(" ")).trimmed();
    return lines;
}

TEST_F(InvoicePdfTest, DemoSalePrintsThroughTheDemoLayoutsWithItsQr)
{
    insertDemoSale();
    const InvoicePrintContext ctx = context();
    // 68,566 written out in words, the total of the demo sale.
    const QString words = QStringLiteral("SESENTA Y OCHO MIL QUINIENTOS SESENTA Y SEIS PESOS M/CTE");
    struct Case
    {
        const char *name;
        QString layout; // empty: the invoice's own prefix (the receipt roll of FV)
        QStringList lines;
    } cases[] = {
        {"receipt roll",
         {},
         {QStringLiteral("FACTURA DE VENTA No. FV 00000007"),
          QStringLiteral("Cliente: PEREZ GOMEZ JUAN CARLOS"),
          QStringLiteral("CAFE MOLIDO TOSTION MEDIA 500 G"), QStringLiteral("3.00 x $11,900 35,700"),
          QStringLiteral("Subtotal $59,066"), QStringLiteral("IVA $9,500"), QStringLiteral("TOTAL $68,566"),
          QStringLiteral("Forma de pago: EFECTIVO"), QStringLiteral("Cambio $1,434")}},
        {"letter page",
         QStringLiteral("0000"),
         {QStringLiteral("No. FV 00000007"), QStringLiteral("Cliente: PEREZ GOMEZ JUAN CARLOS"),
          QStringLiteral("7703020 DETERGENTE EN POLVO 1 KG 3.00 $11,900 35,700"),
          QStringLiteral("Subtotal $59,066"), QStringLiteral("TOTAL $68,566"),
          QStringLiteral("Son: ") + words}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        // The first six letters of each case name, "receip" and "letter", keep the two PDFs apart.
        const QString file = dir.filePath(QStringLiteral("FVFV7-%1.PDF").arg(QLatin1String(c.name).left(6)));
        // On failure the messages shown to the user are printed with the case name.
        ASSERT_EQ(imprima_factura_pdf(*module.Kelvaro, 7, file, ctx, c.layout), InvoicePrintResult::Printed)
            << c.name << " " << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
        const QStringList lines = pdfLines(file);
        // All lines are joined with blanks so that text a layout wraps across lines can still be
        // found. If the whole text is not there, a match on its first 46 characters is accepted.
        const QString all = lines.join(QLatin1Char(' '));
        // Each text on a line of its own page row (columns of one row share the line).
        for (const QString &l : c.lines)
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&l](const QString &line) { return line.contains(l); }))
                << c.name << ": " << l.toStdString() << "\n"
                << lines.join(QLatin1Char('\n')).toStdString();
        // The total in words, whatever lines the layout breaks it into.
        EXPECT_TRUE(all.contains(words) || all.contains(words.left(46))) << c.name << "\n"
                                                                         << all.toStdString();

        // The QR of the sale reads back as its DIAN text.
        std::optional<PrintData> rows = loadInvoicePrintData(*module.Kelvaro, 7, false, {}, false);
        // The QR is checked on both layouts, so the sale's print data is loaded again with each
        // case.
        ASSERT_TRUE(rows);
        const QString qr = *dianQrText(*rows, 0, ctx.nit_compania);
        // The total carries two decimals and is followed by the CR LF of the next line.
        EXPECT_TRUE(qr.contains(QStringLiteral("ValTotFac=68566.00\r\n")));
        // decodeSymbols lists each symbol found in the PDF with a "QR-Code:" prefix, so the whole
        // DIAN text has to appear right after that prefix.
        EXPECT_TRUE(decodeSymbols(file).join(QLatin1Char('\n')).contains(QStringLiteral("QR-Code:") + qr))
            << c.name << ": " << decodeSymbols(file).join(QLatin1Char('|')).toStdString();
        // A good print shows no message at all.
        EXPECT_TRUE(Messages::shown().empty()) << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(InvoicePdfTest, WhatCannotBePrinted)
{
    insertDemoSale();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.pdf"));
    // An id with no invoice gives NoInvoice and shows nothing to the user.
    EXPECT_EQ(imprima_factura_pdf(*module.Kelvaro, 999, file, context()), InvoicePrintResult::NoInvoice);
    EXPECT_TRUE(Messages::shown().empty());
    // A named layout that does not exist gives NoLayout. takeShownTexts returns the message and
    // also clears the list, so the next check starts with no messages.
    EXPECT_EQ(imprima_factura_pdf(*module.Kelvaro, 7, file, context(), QStringLiteral("ZZ")),
              InvoicePrintResult::NoLayout);
    EXPECT_EQ(Messages::takeShownTexts(),
              QStringList{QStringLiteral("No se encontró el formato de impresión.")});
    // Neither failure leaves a PDF behind.
    EXPECT_FALSE(QFile::exists(file));
    // An AIU invoice prints with the AIU layout, which the demo does not have.
    sql(QStringLiteral("UPDATE FACTURAS SET FACT_TIPOFE = 9 WHERE FACT_ID = 7"));
    // The invoice type decides the layout as well, so even without a named layout the print stops
    // with the same message.
    EXPECT_EQ(imprima_factura_pdf(*module.Kelvaro, 7, file, context()), InvoicePrintResult::NoLayout);
    EXPECT_EQ(Messages::takeShownTexts(),
              QStringList{QStringLiteral("No se encontró el formato de impresión.")});
}

// The session gives the settings of the demo company, and a user of a branch prints the branch.
TEST_F(InvoicePdfTest, SessionContextReadsTheSettingsAndTheBranch)
{
    InvoicePrintContext c = InvoicePrintContext::fromSession();
    EXPECT_EQ(c.usuario, QStringLiteral("ADMIN"));
    EXPECT_EQ(c.observaciones_memo, QStringLiteral("SI"));
    EXPECT_EQ(c.proveedor_tecnologico, QStringLiteral("Software propio - NIT 900.123.456-7"));
    EXPECT_FALSE(c.cuotas_credito);
    // The amount in words is kept exactly as the session writes it, two blanks before M/CTE
    // included.
    EXPECT_EQ(c.numero_a_letras(Money::fromInt(2500)), QStringLiteral("DOS MIL QUINIENTOS PESOS  M/CTE"));
    EXPECT_TRUE(c.nombre_compania.isEmpty()); // no main window: no company loaded

    sql(QStringLiteral("INSERT INTO SUCURSALES (SUCU_ID, SUCU_NOMBRE, SUCU_DIRECCION, SUCU_TELEFONOS) "
                       "VALUES (3, 'SUCURSAL CHAPINERO', 'CALLE 60 # 9-10', '601 555 0300')"));
    // Once the session belongs to branch 3, fromSession takes the branch's name, address and
    // phones in place of the company's.
    module.sucursal = 3;
    c = InvoicePrintContext::fromSession();
    EXPECT_EQ(c.nombre_compania, QStringLiteral("SUCURSAL CHAPINERO"));
    EXPECT_EQ(c.direccion_compania, QStringLiteral("CALLE 60 # 9-10"));
    EXPECT_EQ(c.telefonos_compania, QStringLiteral("601 555 0300"));
    EXPECT_TRUE(Messages::shown().empty()) << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
}

// A voided invoice asks for the voided stamp; here the picture is missing, and the user is told so
// after the invoice was printed.
TEST_F(InvoicePdfTest, VoidedInvoiceCarriesTheStamp)
{
    insertDemoSale();
    QTemporaryDir dir;
    InvoicePrintContext ctx = context();
    // The stamp file is never created inside the temporary directory.
    ctx.archivo_anulado = dir.filePath(QStringLiteral("anulado.bmp"));
    const QString file = dir.filePath(QStringLiteral("FVFV7.PDF"));
    // An invoice that is not voided never looks for the stamp, so its missing file causes no
    // message.
    ASSERT_EQ(imprima_factura_pdf(*module.Kelvaro, 7, file, ctx), InvoicePrintResult::Printed);
    EXPECT_TRUE(Messages::shown().empty());

    sql(QStringLiteral("UPDATE FACTURAS SET FACT_ANULADO = 'S' WHERE FACT_ID = 7"));
    // A voided invoice still prints; afterwards exactly one message names the missing stamp file.
    ASSERT_EQ(imprima_factura_pdf(*module.Kelvaro, 7, file, ctx), InvoicePrintResult::Printed);
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_TRUE(Messages::shown().front().text.contains(ctx.archivo_anulado));
    // Clearing the message keeps it from carrying over past this test.
    Messages::takeShownTexts();
}

} // namespace
