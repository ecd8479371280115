/*
 * Tests layout loading and printing against a demo company database opened fresh for each test.
 * The tests read stored layouts and their item order, pull accounting lines from a document's
 * vouchers for each book, and run lookup statements bound to the current row and the document id.
 * They also read printer keys from a file in the application folder, and render the demo invoice
 * layouts to PDF, checking the extracted text for order and grouping. The fixture sends every
 * database error into a list that most tests expect to be empty. TearDown clears the handler and
 * the printer override so no test leaks that state into the next.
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
#include "platform/print/report_system.h"
#include "platform/settings/appsettings.h"
#include "platform/ui/messages.h"
#include "printing/layout_fixture.h"
#include "printing/layout_report.h"
#include "support/external_tools.h"
#include "support/testdb.h"

using namespace kelvaro;
using namespace kelvaro::printing;
using namespace kelvaro::test;
using print::PageCanvas;
using ui::Messages;

namespace {

// Fixture for the database tests: a fresh demo company connection per test, with every database
// error collected in errors instead of being shown, so an unexpected failing statement fails the
// test with its message.
class LayoutDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion here ends SetUp, and googletest then skips the test body, so no test
        // runs without a connection.
        conn = db.openCompany();
        ASSERT_TRUE(conn);
        // The handler captures this and keeps only each DbError's message, in order; it must be
        // cleared before the fixture is destroyed.
        data::setErrorHandler([this](const data::DbError &e) { errors << e.message; });
    }
    void TearDown() override
    {
        // Cleared first so no later database call reaches a handler that points at a destroyed
        // fixture.
        data::setErrorHandler(nullptr);
        // Tests that install a printer list have it undone here even when an assertion returned
        // early, so the next test sees the real printers.
        print::overrideInstalledPrinters(std::nullopt);
    }
    // Runs one statement on this test's connection through execOrFail.
    void sql(const QString &s) { execOrFail(*conn, s); }

    // Declared before conn, so members are destroyed in reverse order and the connection goes
    // before the databases.
    TestDatabases db{QStringLiteral("demo")};
    std::unique_ptr<data::Connection> conn;
    ui::ScriptedMessages messages;
    // Messages of the database errors raised during the test, in the order they came.
    QStringList errors;
};

// Reads stored layouts of document kind 31 by prefix: the letter invoice "0000", the receipts "FV"
// and "FC" in pass order, and two keys that match nothing.
TEST_F(LayoutDatabase, ReadsTheDemoLayouts)
{
    // Kind 31 with prefix "0000"; in the default order items come by vertical place, which the
    // loop below checks.
    const std::optional<Layout> letter = loadLayout(*conn, 31, QStringLiteral("0000"));
    ASSERT_TRUE(letter);
    // Twenty item rows a page, the count the PDF test relies on when it expects rows 21 to 23 on
    // page 2.
    EXPECT_EQ(letter->page.FORM_NROITEMS, 20);
    EXPECT_TRUE(letter->page.continues());
    // The {1, 1} sheet is the fallback used only when the layout gives no paper, so getting 8.5 by
    // 11 shows the size comes from the stored layout.
    EXPECT_EQ(sheetSize(choosePageSetup(letter->page, {}), {1, 1}), QSizeF(8.5, 11));
    ASSERT_FALSE(letter->items.empty());
    // Neighbouring pairs are compared with less-or-equal, so items sharing a row place are
    // allowed.
    for (size_t i = 1; i < letter->items.size(); ++i)
        EXPECT_LE(letter->items[i - 1].DAFO_POSY, letter->items[i].DAFO_POSY); // walked from the top down
    const LayoutItem *total = letter->find(QStringLiteral("TOTAL FACTURA"));
    ASSERT_TRUE(total);
    // The invoice total prints, is a totals item and prints once; its "D" justification is the
    // right alignment the continuation tests anchor PASAN on.
    EXPECT_TRUE(total->prints() && total->totals() && total->once());
    EXPECT_EQ(total->DAFO_JUSTIFICA, QStringLiteral("D"));

    for (const char *roll : {"FV", "FC"}) {
        // ItemOrder::ByPass groups items by the pass that prints them; the checks below rely only
        // on the first item not being a totals item and the last one being one.
        const std::optional<Layout> receipt =
            loadLayout(*conn, 31, QString::fromLatin1(roll), ItemOrder::ByPass);
        ASSERT_TRUE(receipt) << roll;
        // Receipt roll paper: 3.15 inches wide, 14 long.
        EXPECT_EQ(sheetSize(choosePageSetup(receipt->page, {}), {1, 1}), QSizeF(3.15, 14)) << roll;
        // By pass: the totals come last.
        EXPECT_TRUE(receipt->items.back().totals()) << roll;
        EXPECT_FALSE(receipt->items.front().totals()) << roll;
    }
    // An unknown prefix and an unknown document kind both give no layout, and the final check
    // shows neither read raised a database error.
    EXPECT_FALSE(loadLayout(*conn, 31, QStringLiteral("ZZ")));
    EXPECT_FALSE(loadLayout(*conn, 99, QStringLiteral("0000")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Prints the accounting lines of invoice 500 from the vouchers stored for it, with no item pass:
// the local book through kind "C", then the NIIF book through kind "A".
TEST_F(LayoutDatabase, AccountingLinesComeFromTheDocumentsVouchers)
{
    // The third party whose name the NOMBRE TERCERO CONTABLE item prints on each local line.
    sql(QStringLiteral(
        "INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES ('900123', 'DISTRIBUIDORA ANDINA')"));
    // The demo chart holds some of these accounts under other names.
    sql(QStringLiteral("UPDATE OR INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('130505', 'CLIENTES "
                       "NACIONALES') MATCHING (CUEN_COD)"));
    // UPDATE OR INSERT ... MATCHING sets the name whether or not the chart already holds the code,
    // so the expected texts do not depend on the demo data.
    sql(QStringLiteral("UPDATE OR INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('413505', 'VENTAS') "
                       "MATCHING (CUEN_COD)"));
    // The same for the NIIF chart, whose eight-digit codes the NIIF items print.
    sql(QStringLiteral("UPDATE OR INSERT INTO CUENTAS_NIIF (CUEN_COD, CUEN_NOM) VALUES ('13050501', "
                       "'DEUDORES COMERCIALES') MATCHING (CUEN_COD)"));
    sql(QStringLiteral("UPDATE OR INSERT INTO CUENTAS_NIIF (CUEN_COD, CUEN_NOM) VALUES ('41350501', "
                       "'INGRESOS ORDINARIOS') MATCHING (CUEN_COD)"));
    // Two vouchers of invoice 500, one of invoice 501 and one of return 500.
    sql(QStringLiteral("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, "
                       "ENCO_TIPOREF, ENCO_IDREF) VALUES (10, 'FV', 'FV', '000001', 31, 500)"));
    // ENCO_TIPOREF and ENCO_IDREF tie a voucher to a document: voucher 11 points at invoice 501
    // and voucher 12 at kind 33 with the same id 500, so neither matches kind 31 with id 500.
    sql(QStringLiteral("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, "
                       "ENCO_TIPOREF, ENCO_IDREF) VALUES (11, 'FV', 'FV', '000002', 31, 501)"));
    sql(QStringLiteral("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, "
                       "ENCO_TIPOREF, ENCO_IDREF) VALUES (12, 'DV', 'DV', '000001', 33, 500)"));
    // Voucher 13 is made after the return but belongs to invoice 500, so its line follows voucher
    // 10's in the local block.
    sql(QStringLiteral("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, "
                       "ENCO_TIPOREF, ENCO_IDREF) VALUES (13, 'FV', 'FV', '000003', 31, 500)"));
    // Inserts one voucher line into the given detail table; concept, third party and reference are
    // the same on every line.
    const auto line = [this](const char *table, int voucher, int item, const char *account, const char *debit,
                             const char *credit) {
        sql(QStringLiteral(
                "INSERT INTO %1 (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, "
                "CODE_CREDITO, TERC_NIT, CODE_REFER) VALUES (%2, %3, '%4', 'VENTA', %5, %6, '900123', "
                "'FV1')")
                .arg(QLatin1String(table))
                .arg(voucher)
                .arg(item)
                .arg(QLatin1String(account), QLatin1String(debit), QLatin1String(credit)));
    };
    // Item 2 is inserted before item 1, so the expected order shows lines are read by item number
    // and not by insertion.
    line("COMPROBANTE_DETALLE", 10, 2, "413505", "0", "84033.6134");
    line("COMPROBANTE_DETALLE", 10, 1, "130505", "100000", "0");
    // Lines of vouchers 11 and 12 would add extra 130505 rows to the expected texts if they were
    // let in.
    line("COMPROBANTE_DETALLE", 11, 1, "130505", "1", "0");
    line("COMPROBANTE_DETALLE", 12, 1, "130505", "2", "0");
    // 84033.6134 + 15966.3866 = 100000, the amount the NIIF book carries in one credit.
    line("COMPROBANTE_DETALLE", 13, 1, "413505", "0", "15966.3866");
    // Only voucher 10 has NIIF lines.
    line("COMPROBANTE_DETALLE_NIIF", 10, 1, "13050501", "100000", "0");
    line("COMPROBANTE_DETALLE_NIIF", 10, 2, "41350501", "0", "100000");

    Layout layout;
    // Ten rows a page at 40-unit spacing leaves room for the three local lines and the two NIIF
    // lines on one page.
    layout.page = letterPage(10, 40, true);
    // Credits print at x 1400; the 130505 lines credit 0, which prints nothing, so those lines
    // show no amount.
    LayoutItem credit = rowItem(QStringLiteral("CREDITO CONTABLE"), 1400, 500);
    LayoutItem creditNiif = rowItem(QStringLiteral("CREDITO CONTABLE NIIF"), 1400, 1000);
    // Local codes at y 500 and NIIF codes at y 1000; the NIIF account-name code is spelled as
    // stored layouts spell it.
    layout.items = {rowItem(QStringLiteral("CUENTA CONTABLE"), 100, 500),
                    rowItem(QStringLiteral("NOMBRE CUENTA CONTABLE"), 300, 500),
                    rowItem(QStringLiteral("NOMBRE TERCERO CONTABLE"), 700, 500),
                    credit,
                    rowItem(QStringLiteral("CUENTA CONTABLE NIIF"), 100, 1000),
                    rowItem(QStringLiteral("NOMBRE CUENTA NIIT"), 300, 1000),
                    creditNiif};
    DataCodes codes;
    LayoutOptions options;
    // No item pass: only the accounting passes draw, "C" first and then "A", which gives the order
    // of the two blocks.
    options.itemPass = false;
    options.accountingKinds = {QStringLiteral("C"), QStringLiteral("A")};
    LayoutPrinter printer(layout, codes, options);
    // With a connection and no lineas_contables callback, the lines are read from the voucher
    // tables for id_documento.
    printer.conexion = conn.get();
    printer.id_documento = QStringLiteral("500");
    // Explicit separators give the expected 84,033.61 and 15,966.39, the four-decimal credits
    // rounded to two.
    printer.formato.groupSeparator = QLatin1Char(',');
    printer.formato.decimalPoint = QLatin1Char('.');
    PageCanvas canvas;
    ASSERT_TRUE(printer.imprima(canvas)) << printer.error().toStdString();
    const print::PageDocument doc = canvas.takeDocument();
    // The NIIF block shows no third-party name because the layout has no NIIF third-party item,
    // and its debit line shows no amount because there is no debit item.
    EXPECT_EQ(textsOnPage(doc, 1),
              (QStringList{// local book: the vouchers in the order they were made, their lines in order
                           QStringLiteral("130505"), QStringLiteral("CLIENTES NACIONALES"),
                           QStringLiteral("DISTRIBUIDORA ANDINA"), QStringLiteral("413505"),
                           QStringLiteral("VENTAS"), QStringLiteral("DISTRIBUIDORA ANDINA"),
                           QStringLiteral("84,033.61"), QStringLiteral("413505"), QStringLiteral("VENTAS"),
                           QStringLiteral("DISTRIBUIDORA ANDINA"), QStringLiteral("15,966.39"),
                           // the invoice's kind reads the NIIF book
                           QStringLiteral("13050501"), QStringLiteral("DEUDORES COMERCIALES"),
                           QStringLiteral("41350501"), QStringLiteral("INGRESOS ORDINARIOS"),
                           QStringLiteral("100,000.00")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Lookup codes run a statement whose parameters are bound from the current row (:NIT from column
// NIT) and from the document id (:ID from id_documento), and print what it returns.
TEST_F(LayoutDatabase, LookupCodesBindTheRowAndTheDocument)
{
    // The doubled quotes store the NIT 8001'1 and the name O'HARA LTDA; the value reaches the
    // statement as the :NIT parameter, quote included.
    sql(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES ('8001''1', 'O''HARA LTDA')"));
    sql(QStringLiteral(
        "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO) VALUES (77, 'FV', '00000077')"));
    // PEDIDO's third field names a row column; with that column null in the row below, its
    // statement's text never prints. SIN FILA's statement finds no row and prints nothing, so only
    // two texts appear.
    static const LookupCode lookups[] = {
        {"NOMBRE TERCERO", "SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = :NIT", nullptr},
        {"NUMERO GUARDADO", "SELECT PREF_PRE || '-' || FACT_NUMERO FROM FACTURAS WHERE FACT_ID = :ID",
         nullptr},
        {"PEDIDO", "SELECT 'no debe salir' FROM RDB$DATABASE", "PEDIDO"},
        {"SIN FILA", "SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = 'nadie'", nullptr},
    };
    Layout layout;
    layout.page = letterPage(10, 40, true);
    layout.items = {item(QStringLiteral("NOMBRE TERCERO"), 100, 100),
                    item(QStringLiteral("NUMERO GUARDADO"), 100, 200),
                    item(QStringLiteral("PEDIDO"), 100, 300), item(QStringLiteral("SIN FILA"), 100, 400)};
    DataCodes codes;
    codes.addLookups(CodeSet::Header, lookups);
    // One row with NIT set and PEDIDO null: rows() turns the null QString into a null QVariant.
    PrintData data =
        rows({QStringLiteral("NIT"), QStringLiteral("PEDIDO")}, {{QStringLiteral("8001'1"), QString()}});
    LayoutPrinter printer(layout, codes);
    printer.datos = &data;
    printer.conexion = conn.get();
    // Bound to :ID, giving FV-00000077 from the inserted invoice 77.
    printer.id_documento = QStringLiteral("77");
    PageCanvas canvas;
    ASSERT_TRUE(printer.imprima(canvas));
    EXPECT_EQ(textsOnPage(canvas.document(), 1),
              (QStringList{QStringLiteral("O'HARA LTDA"), QStringLiteral("FV-00000077")}));

    // A statement the database refuses stops the print; its handler has told the user.
    static const LookupCode broken[] = {{"NOMBRE TERCERO", "SELECT NADA FROM NINGUNA_TABLA", nullptr}};
    // Registered under NOMBRE TERCERO again, this statement names a table that does not exist, so
    // the reprint through the same printer fails.
    codes.addLookups(CodeSet::Header, broken);
    PageCanvas again;
    EXPECT_FALSE(printer.imprima(again));
    // The failure reaches only the database error handler from SetUp, once; the printer keeps no
    // error text of its own.
    EXPECT_TRUE(printer.error().isEmpty());
    EXPECT_EQ(errors.size(), 1);
}

// FORM_IMPRE holds a key rather than a printer name, and the name comes from impresoras.cfg in the
// folder named by the Directorio setting.
TEST_F(LayoutDatabase, PrinterKeysAreReadFromTheApplicationFolder)
{
    // Points the global fdm at a module on this test's stack; it is set back to nullptr at the
    // end.
    Tfdm module;
    fdm = &module;
    QTemporaryDir folder;
    // Directorio points at the empty temporary folder, so the first lookup finds no
    // impresoras.cfg.
    settings::setValue(QStringLiteral("Directorio"), folder.path());
    LayoutPage page = letterPage(10, 40, true);
    page.FORM_IMPRE = QStringLiteral("CAJA");
    // No impresoras.cfg yet: the user is told, and the printer stays.
    EXPECT_FALSE(choosePageSetup(page, {}).printer);
    // One message: the fixed text joined to the file's full path with no separator.
    EXPECT_EQ(Messages::takeShownTexts(),
              QStringList{QStringLiteral("Error abriendo el archivo") +
                          QDir(folder.path()).filePath(QStringLiteral("impresoras.cfg"))});
    QFile cfg(folder.filePath(QStringLiteral("impresoras.cfg")));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    // One key,name pair per line with CRLF endings; CAJA is on the second line, so the lookup
    // reads past the first key.
    cfg.write("COCINA,Epson cocina\r\nCAJA,Epson TM-T20 caja 1\r\n");
    cfg.close();
    EXPECT_EQ(choosePageSetup(page, {}).printer, QStringLiteral("Epson TM-T20 caja 1"));
    fdm = nullptr;
}

// The demo invoice's vocabulary for these tests: the codes of its layouts read the columns of the
// invoice print data by the names the print procedure gives them.
DataCodes demoInvoiceCodes()
{
    // Header codes mapped to the invoice data columns. ValueKind decides how each prints: Text as
    // it is, Amount with the currency prefix, Quantity as a plain number.
    static const ColumnCode header[] = {
        {"PREFIJO", "PREF", ValueKind::Text},
        {"NUMERO", "NUMERO", ValueKind::Text},
        {"FECHA", "FECHA", ValueKind::Text},
        {"HORA REGISTRO", "HORA", ValueKind::Text},
        {"CLIENTE NOMBRE", "NOMCLIENTE", ValueKind::Text},
        {"NIT", "NIT", ValueKind::Text},
        {"TERCERO DIRECCION", "DIRECCION", ValueKind::Text},
        {"TERCERO CIUDAD", "CIUDAD", ValueKind::Text},
        {"TERCERO TELEFONO", "TELEFONO", ValueKind::Text},
        {"NOMBRE VENDEDOR", "NOMVENDEDOR", ValueKind::Text},
        {"OBSERVACIONES", "OBS", ValueKind::Text},
        {"FORMA PAGO", "FORMAP", ValueKind::Text},
        {"CUFE", "CUFE", ValueKind::Text},
        {"SUBTOTAL", "SUBTOTAL", ValueKind::Amount},
        {"IVA TOTAL", "IVAMONTO", ValueKind::Amount},
        {"TOTAL FACTURA", "TOTALFAC", ValueKind::Amount},
        {"RECIBIDO", "RECIBIDO", ValueKind::Amount},
        {"CAMBIO", "CAMBIO", ValueKind::Amount},
    };
    // TOTAL ITEM is a Quantity, so the line total prints as "25,000" with no prefix, while PRECIO
    // UNITARIO as an Amount prints "$12,500".
    static const ColumnCode items[] = {
        {"ARTICULO CODIGO", "ARTICULO", ValueKind::Text},
        {"ARTICULO DESCRIPCION", "ARTIDES", ValueKind::Text},
        {"CANTIDAD", "CANT", ValueKind::Quantity},
        {"PRECIO UNITARIO", "PRUNIT", ValueKind::Amount},
        {"TOTAL ITEM", "TOTAL", ValueKind::Quantity},
    };
    DataCodes codes;
    codes.addColumns(CodeSet::Header, header);
    codes.addColumns(CodeSet::Item, items);
    // Registers a header code that prints a fixed text; t is captured by value so each code keeps
    // its text after this lambda returns.
    const auto fixed = [&codes](const char *code, const char *text) {
        const QString t = QString::fromUtf8(text);
        codes.add(CodeSet::Header, QString::fromLatin1(code),
                  [t](const CodeContext &ctx) { ctx.printText(t); });
    };
    fixed("NOMBRE COMPANIA", "COMERCIALIZADORA DEMO S.A.S.");
    fixed("NIT COMPANIA", "900.555.111-2");
    fixed("DIR COMPANIA", "Calle 10 # 20-30, Bogotá");
    fixed("TELS COMPANIA", "601 555 0101");
    fixed("NOMBRE USUARIO", "ADMINISTRADOR DEL SISTEMA");
    fixed("TOTAL FACTURA LETRAS", "CIENTO CINCUENTA Y SIETE MIL OCHOCIENTOS PESOS M/CTE");
    fixed("NUMERO AUTORIZACION", "18760000001 de 2025/01/01 del FV 1 al FV 5000000");
    fixed("PROVEEDOR TECNOLOGIGO", "Software propio - NIT 900.555.111-2");
    // Read from the printer at draw time, so each page prints its own number, "Página: 2" on the
    // letter invoice's second page.
    codes.add(CodeSet::Header, QStringLiteral("NUMERO PAGINA"),
              [](const CodeContext &ctx) { ctx.printText(QString::number(ctx.printer.pagina)); });
    // Draws a QR code at the item's place, size 1.5, holding the CUFE column's text for the
    // current row.
    codes.add(CodeSet::Header, QStringLiteral("CODIGO QR"), [](const CodeContext &ctx) {
        ctx.printer.canvas().qrCode(ctx.x, ctx.y, 1.5, ctx.text(QStringLiteral("CUFE")));
    });
    return codes;
}

// Invoice print data as one flat table: every row repeats the header columns and adds one article
// line. The header amounts agree: 132605.0420 + 25194.9580 = 157800, and 200000 received leaves
// 42200 change.
PrintData demoInvoice(int lines)
{
    PrintData d({QStringLiteral("PREF"),        QStringLiteral("NUMERO"),     QStringLiteral("FECHA"),
                 QStringLiteral("HORA"),        QStringLiteral("NOMCLIENTE"), QStringLiteral("NIT"),
                 QStringLiteral("DIRECCION"),   QStringLiteral("CIUDAD"),     QStringLiteral("TELEFONO"),
                 QStringLiteral("NOMVENDEDOR"), QStringLiteral("OBS"),        QStringLiteral("FORMAP"),
                 QStringLiteral("CUFE"),        QStringLiteral("SUBTOTAL"),   QStringLiteral("IVAMONTO"),
                 QStringLiteral("TOTALFAC"),    QStringLiteral("RECIBIDO"),   QStringLiteral("CAMBIO"),
                 QStringLiteral("ARTICULO"),    QStringLiteral("ARTIDES"),    QStringLiteral("CANT"),
                 QStringLiteral("PRUNIT"),      QStringLiteral("TOTAL")});
    // Descriptions cycle every four rows: row 20 (i = 19) takes ACEITE VEGETAL and row 23 (i = 22)
    // ARROZ BLANCO, as the letter case expects.
    const char *names[] = {"LECHE ENTERA BOLSA 1100 ML", "PAN TAJADO INTEGRAL 600 G",
                           "ARROZ BLANCO PREMIUM BOLSA 5 KG", "ACEITE VEGETAL 900 ML"};
    // The article code ends in the row number padded to two digits (row 1 gives 7701001, row 23
    // 7701023). Quantities run 1, 2, 3 and repeat, and the line total is quantity × 12500, so row
    // 2 reads 2.0000 and 25000.0000.
    for (int i = 0; i < lines; ++i)
        d.addRow(
            {QStringLiteral("FV"),
             QStringLiteral("00000123"),
             QDate(2026, 5, 14),
             QTime(10, 42, 5),
             QStringLiteral("CLIENTES VARIOS"),
             QStringLiteral("222222222222"),
             QStringLiteral("CALLE 1 # 2-3"),
             QStringLiteral("BOGOTA"),
             QStringLiteral("6015550000"),
             QStringLiteral("VENDEDOR GENERAL"),
             QStringLiteral("Entrega en portería"),
             QStringLiteral("EFECTIVO"),
             QStringLiteral("f6a1c9e0b2d84c3a9e7f51b0c2d3e4f5a6b7c8d9e0f1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d7e8f9"
                            "a0b1c2d3e4f5a6b7"),
             QStringLiteral("132605.0420"),
             QStringLiteral("25194.9580"),
             QStringLiteral("157800.0000"),
             QStringLiteral("200000.0000"),
             QStringLiteral("42200.0000"),
             QStringLiteral("77010%1").arg(i + 1, 2, 10, QLatin1Char('0')),
             QString::fromLatin1(names[i % 4]),
             QStringLiteral("%1.0000").arg(i % 3 + 1),
             QStringLiteral("12500.0000"),
             QStringLiteral("%1.0000").arg((i % 3 + 1) * 12500)});
    return d;
}

// Lines of the PDF's text, with the index of the first that contains each wanted text in turn.
std::vector<int> linesInOrder(const QStringList &lines, const QStringList &wanted)
{
    // Each search starts at the line where the previous text was found, not after it, so two texts
    // on one line get the same index. A text not found gets -1 and leaves the start where it was.
    // Example: lines {"A B", "C"} and wanted {"A", "B", "C"} give {0, 0, 1}.
    std::vector<int> at;
    int from = 0;
    for (const QString &w : wanted) {
        int found = -1;
        for (int i = from; i < lines.size() && found < 0; ++i) {
            if (lines.at(i).contains(w))
                found = i;
        }
        at.push_back(found);
        if (found >= 0)
            from = found;
    }
    return at;
}

// Prints the stored letter layout "0000" (23 rows, 20 a page) and receipt layout "FV" (3 rows) to
// PDF. Each order text must appear on a strictly later line than the one before it, and all
// sameLine texts must appear together on one line.
TEST_F(LayoutDatabase, DemoInvoiceRendersToPdfWithItsTextsInPlace)
{
    struct Case
    {
        const char *prefix;
        int lines;
        QStringList order;    // texts found in this order, line by line (pages apart by a form feed)
        QStringList sameLine; // texts that share one line of the page
    } cases[] = {
        {"0000",
         23,
         {QStringLiteral("COMERCIALIZADORA DEMO S.A.S. FACTURA DE VENTA"), QStringLiteral("No. FV 00000123"),
          QStringLiteral("Fecha: 2026/05/14 10:42:05"), QStringLiteral("Página: 1"),
          QStringLiteral("Cliente: CLIENTES VARIOS"), QStringLiteral("Código Descripción Cantidad"),
          QStringLiteral("7701001 LECHE ENTERA"), QStringLiteral("7701020 ACEITE VEGETAL"),
          QStringLiteral("PASAN"), QStringLiteral("\f"), QStringLiteral("Página: 2"),
          QStringLiteral("Código Descripción Cantidad"), QStringLiteral("7701021 LECHE ENTERA"),
          QStringLiteral("7701023 ARROZ BLANCO"), QStringLiteral("Subtotal $132,605"),
          QStringLiteral("TOTAL $157,800"),
          QStringLiteral("Son: CIENTO CINCUENTA Y SIETE MIL OCHOCIENTOS PESOS M/CTE"),
          QStringLiteral("Elaborado por: ADMINISTRADOR DEL SISTEMA")},
         {QStringLiteral("7701002"), QStringLiteral("PAN TAJADO INTEGRAL 600 G"), QStringLiteral("2.00"),
          QStringLiteral("$12,500"), QStringLiteral("25,000")}},
        {"FV",
         3,
         {QStringLiteral("COMERCIALIZADORA DEMO S.A.S."), QStringLiteral("FACTURA DE VENTA No. FV 00000123"),
          QStringLiteral("Cliente: CLIENTES VARIOS"), QStringLiteral("LECHE ENTERA BOLSA 1100 ML"),
          QStringLiteral("1.00 x $12,500 12,500"), QStringLiteral("ARROZ BLANCO PREMIUM BOLSA 5 KG"),
          QStringLiteral("3.00 x $12,500 37,500"), QStringLiteral("Subtotal $132,605"),
          QStringLiteral("TOTAL $157,800"), QStringLiteral("Recibido $200,000"),
          QStringLiteral("Cambio $42,200"), QStringLiteral("CIENTO CINCUENTA Y SIETE MIL OCHOCIENTOS"),
          QStringLiteral("PESOS M/CTE"), QStringLiteral("Gracias por su compra")},
         {QStringLiteral("Forma de pago:"), QStringLiteral("EFECTIVO")}},
    };
    // With no printers installed the run still succeeds because the job names a PDF file; the next
    // test shows the same list without a file ends in NoPrinters.
    print::overrideInstalledPrinters(QStringList{}); // a PDF needs no printer
    QTemporaryDir dir;
    for (const Case &c : cases) {
        // Letter case: 20 rows fill page 1 up to 7701020, PASAN closes it, and rows 21 to 23 open
        // page 2 under the repeated header.
        const std::optional<Layout> layout = loadLayout(*conn, 31, QString::fromLatin1(c.prefix));
        ASSERT_TRUE(layout);
        const DataCodes codes = demoInvoiceCodes();
        const PrintData data = demoInvoice(c.lines);
        // A new printer and code set for each case, so nothing of the first run's printer reaches
        // the second.
        LayoutPrinter printer(*layout, codes);
        printer.datos = &data;
        printer.conexion = conn.get();
        printer.id_documento = QStringLiteral("123");
        // Fixed separators and a "$" prefix with no suffix give the expected "$132,605" and
        // "12,500".
        printer.formato.groupSeparator = QLatin1Char(',');
        printer.formato.decimalPoint = QLatin1Char('.');
        printer.formato.currencyPrefix = QStringLiteral("$");
        printer.formato.currencySuffix.clear();
        print::ReportSystem report;
        LayoutJob job;
        job.titulo = QStringLiteral("Factura de venta No. FV00000123");
        // FV0000.PDF and FVFV.PDF in the temporary folder, one file per case.
        job.archivo_pdf = dir.filePath(QStringLiteral("FV%1.PDF").arg(QLatin1String(c.prefix)));
        ASSERT_EQ(ejecute_formato(report, printer, job), LayoutRun::Printed) << c.prefix;

        // Runs of blanks as one, and each page break on a line of its own.
        QStringList lines = pdfText(job.archivo_pdf)
                                .replace(QLatin1Char('\f'), QStringLiteral("\f\n"))
                                .split(QLatin1Char('\n'));
        static const QRegularExpression blanks(QStringLiteral(" +"));
        // Runs of blanks are one space by then, so this strips the single blank left at either end
        // of a line.
        static const QRegularExpression ends(QStringLiteral("^ | $"));
        for (QString &line : lines)
            line = line.replace(blanks, QStringLiteral(" ")).remove(ends);
        const std::vector<int> at = linesInOrder(lines, c.order);
        for (int i = 0; i < c.order.size(); ++i) {
            EXPECT_GE(at[size_t(i)], 0)
                << c.prefix << ": " << c.order[i].toStdString() << " missing or out of order\n"
                << lines.join(QLatin1Char('\n')).toStdString();
            // Strictly greater: two order texts found on the same line count as out of order.
            if (i > 0) {
                EXPECT_GT(at[size_t(i)], at[size_t(i) - 1]) << c.prefix << ": " << c.order[i].toStdString();
            }
        }
        // Set once any single line holds every sameLine text; texts spread over several lines do
        // not count.
        bool together = false;
        for (const QString &line : lines) {
            bool all = true;
            for (const QString &w : c.sameLine)
                all = all && line.contains(w);
            together = together || all;
        }
        EXPECT_TRUE(together) << c.prefix << ": " << c.sameLine.join(QLatin1Char('|')).toStdString() << "\n"
                              << lines.join(QLatin1Char('\n')).toStdString();
        // Checked per case: a PDF run with no printers shows no message.
        EXPECT_TRUE(Messages::shown().empty()) << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Two runs that fail before printing: one sent to a printer with none installed, and one whose
// layout allows no rows a page.
TEST_F(LayoutDatabase, ARunThatCannotPrintSaysWhyAndWritesNothing)
{
    std::optional<Layout> layout = loadLayout(*conn, 31, QStringLiteral("FV"));
    ASSERT_TRUE(layout);
    const DataCodes codes = demoInvoiceCodes();
    const PrintData data = demoInvoice(2);
    QTemporaryDir dir;

    // To the printer with none installed.
    print::overrideInstalledPrinters(QStringList{});
    {
        LayoutPrinter printer(*layout, codes);
        printer.datos = &data;
        print::ReportSystem report;
        // The default job names no PDF file, so the run needs a printer and ends in NoPrinters
        // with one message.
        EXPECT_EQ(ejecute_formato(report, printer, {}), LayoutRun::NoPrinters);
        EXPECT_EQ(Messages::shownTexts(), QStringList{QStringLiteral("No hay impresoras instaladas.")});
    }

    // A layout that holds no line: the message, and no half-written file.
    Messages::clearShown();
    // Zero rows a page with two data rows cannot print, so the run stops with one error naming the
    // layout by kind and prefix, "31 FV".
    layout->page.FORM_NROITEMS = 0;
    LayoutPrinter printer(*layout, codes);
    printer.datos = &data;
    print::ReportSystem report;
    LayoutJob job;
    job.archivo_pdf = dir.filePath(QStringLiteral("nada.pdf"));
    EXPECT_EQ(ejecute_formato(report, printer, job), LayoutRun::Stopped);
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown().front().kind, Messages::Kind::Error);
    EXPECT_TRUE(Messages::shown().front().text.contains(QStringLiteral("31 FV")));
    Messages::takeShownTexts();
    // No PDF file remains when the run stops.
    EXPECT_FALSE(QFile::exists(job.archivo_pdf));
}

} // namespace
