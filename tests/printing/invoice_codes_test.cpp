/*
 * Checks that each invoice print code prints what the fixture invoice holds by placing the code
 * alone in a one-item layout, printing it with LayoutPrinter over the fixture's loaded rows, and
 * comparing the drawn texts or symbols with tables of expected values. The helpers read the
 * fixture's rows, conn and errors, so a test that changes the stored invoice must reload rows
 * before drawing. Other tests cover settings and stored changes that add up case after case, the
 * loading of print data in foreign currency, without lines or of no invoice, rows handed on versus
 * rows read, the computed columns, and that the tables name exactly the codes of the vocabulary.
 */
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

#include "platform/data/dberror.h"
#include "platform/print/page_canvas.h"
#include "platform/ui/messages.h"
#include "printing/invoice_codes.h"
#include "printing/invoice_fixture.h"
#include "printing/invoice_print_data.h"
#include "printing/layout_fixture.h"
#include "support/testdb.h"

using namespace kelvaro;
using namespace kelvaro::printing;
using namespace kelvaro::test;
using print::PageItem;

namespace {

// Fixture whose helpers print one code at a time. Every print reads the rows member as it stands
// at call time, so tests replace rows after changing the database.
class InvoiceCodesTest : public InvoiceFixture
{
protected:
    // The document drawn from a layout of one item with the code: a header item, or an item row.
    print::PageDocument draw(CodeSet set, const QString &code, const InvoicePrintContext &context,
                             int length = 100)
    {
        // A fresh layout on each call, so the drawn document holds only what this one code prints.
        Layout layout;
        layout.page = letterPage(20, 40, true);
        // Header codes go in a plain item, printed once from the first row; item codes go in a row
        // item, which the item tables expect to print once for each data row that has a value. The
        // length sets the item's width, which only matters when a code wraps as a memo.
        layout.items = {set == CodeSet::Header ? item(code, 100, 100, length)
                                               : rowItem(code, 100, 300, length)};
        // The code vocabulary is built from the context, so context settings such as the memo
        // options change what a code prints.
        InvoiceCodes codes(context);
        LayoutPrinter printer(layout, codes.codes());
        // The printer reads the fixture's rows by pointer; reassigning rows before calling draw is
        // how a test prints changed data.
        printer.datos = &rows;
        printer.conexion = conn.get();
        printer.id_documento = QString::number(FixtureInvoiceId);
        // The format and the zero-printing setting go to the printer as well as to the codes.
        printer.formato = context.formato;
        printer.imprimir_ceros = context.imprimir_ceros;
        print::PageCanvas canvas;
        // EXPECT rather than ASSERT, so a failing code still returns its document and the calling
        // loop goes on to the next code; the message names the code and the printer's own error.
        EXPECT_TRUE(printer.imprima(canvas)) << code.toStdString() << ": " << printer.error().toStdString();
        return canvas.takeDocument();
    }
    // Drops the positions and keeps only the strings, in the order they were drawn, so tables can
    // compare plain lists.
    QStringList texts(CodeSet set, const QString &code, const InvoicePrintContext &context = fixtureContext())
    {
        QStringList out;
        for (const DrawnText &t : drawnTexts(draw(set, code, context)))
            out << t.text;
        return out;
    }
};

// One row of a code table: the code as typed in a layout and the texts it should draw.
struct CodeCase
{
    // UTF-8, converted where the code is printed or collected.
    const char *code;
    QStringList texts; // drawn, in order; empty: the code prints nothing for the fixture
};

// Reads each literal as UTF-8 so expected texts with accents, such as "CUMPLEAÑOS" or "sábado",
// compare equal to what is drawn.
QStringList list(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// The header and totals codes, printed from the invoice's first row.
const std::vector<CodeCase> &headerCases()
{
    // Built once and shared by the header test and the vocabulary test. An empty list means
    // nothing is drawn, as with the fourth to sixth payments of an invoice paid three ways, or a
    // zero amount while zeros are not printed. The amounts hang together: INGRESOS DE TERCEROS
    // 300,000 plus INGRESOS PROPIOS 112,604 is SUBTOTAL 412,604; TOTAL SIN EXTRA 475,042.36 plus
    // VALOR EXTRA 1,000 is TOTAL FACTURA 476,042.36; payments 100,000 + 95,436.43 + 200,000 make
    // TOTAL A PAGAR 395,436.43; level-0 prompt-payment discount is 2% of 412,604, 8,252.08;
    // foreign amounts are over TRM 4,000, so 412,604 / 4,000 prints $103.15.
    static const std::vector<CodeCase> cases = {
        // columns of the print data as they are
        {"PREFIJO", list({"FE"})},
        {"NUMERO", list({"00000123"})},
        {"FECHA", list({"2026/05/14"})},
        {"VENCE", list({"2026/06/13"})},
        {"DIAS VENCE", list({"30"})},
        {"CONTADO CREDITO", list({"CREDITO"})},
        {"FECHA ENTREGA", list({"2026/05/16"})},
        {"NIT", list({"900123456"})},
        {"CLIENTE NOMBRE", list({"DISTRIBUIDORA ANDINA - SEDE CHIA"})},
        {"CLIENTE SUCURSAL", list({"S2"})},
        {"DV", list({"7"})},
        // the branch's address, city, telephone, contact and zone before the customer's own
        {"TERCERO DIRECCION", list({"CALLE 80 # 10-20"})},
        {"TERCERO CIUDAD", list({"CHIA"})},
        {"TERCERO TELEFONO", list({"6018880000"})},
        {"TERCERO CONTACTO", list({"PEDRO RUIZ"})},
        {"TERCERO FAX", list({"6015559999"})},
        {"TERCERO CELULAR", list({"3105550000"})},
        {"CLIENTE CODIGO", list({"C-0042"})},
        {"ZONA CODIGO", list({"02"})},
        {"ZONA NOMBRE", list({"SABANA"})},
        {"VALE", list({"VL-3344"})},
        {"FACTURAS MARCA", list({"FE00000122"})},
        {"VENDEDOR", list({"7"})},
        {"NOMBRE VENDEDOR", list({"ANA MARIA RUIZ"})},
        {"PUNTO DE VENTA", list({"2"})},
        {"NOMBRE PUNTO VENTA", list({"CAJA NORTE"})},
        {"BODEGA", list({"01"})},
        {"NOMBRE BODEGA", list({"PRINCIPAL"})},
        {"REFERENCIA CLIENTE", list({"1020304050"})},
        {"REFERENCIA NOMBRE", list({"MARTA PAEZ"})},
        {"REFERENCIA DIRECCION", list({"CALLE 3 # 4-5"})},
        {"REFERENCIA CIUDAD", list({"CHIA"})},
        {"REFERENCIA TELEFONO", list({"3001112233"})},
        {"REFERENCIA TRANSACCION", list({"TX-991"})},
        {"DESPACHAR A", list({"BODEGA CLIENTE CHIA"})},
        {"TRANSPORTADOR", list({"TRANSPORTES RAPIDOS"})},
        {"CONVENIO", list({"5"})},
        {"COMISION_MONTO", list({"6189.0600"})},
        {"MONEDA", list({"DOLAR ESTADOUNIDENSE"})},
        {"DESCUENTO FINANCIERO FECHA", list({"2026/05/24"})},
        {"CODIGO RECAUDO LEE", list({"(415)7709998461239(8020)00123"})},
        {"CUFE", {QString::fromLatin1(FixtureCufe)}},
        {"FECHA INICIAL", list({"2026/05/01"})},
        {"FECHA FINAL", list({"2026/05/31"})},
        {"HORA REGISTRO", list({"10:42:05"})},
        {"FORMA PAGO", list({"CREDITO 30 DIAS"})},
        {"FORMA PAGO 1", list({"EFECTIVO"})},
        {"FORMA PAGO 2", list({"TARJETA CREDITO"})},
        {"FORMA PAGO 3", list({"CREDITO 30 DIAS"})},
        {"FORMA PAGO 4", {}},
        {"FORMA PAGO 5", {}},
        {"FORMA PAGO 6", {}},
        {"TERCERO NOMBRE", list({"DISTRIBUIDORA ANDINA S.A.S."})},
        {"OBSERVACIONES", list({"ENTREGAR EN LA PORTERIA PRINCIPAL"})},
        // texts made from the row
        {"NUMERO BARRAS", list({"*00000123*"})},
        {"NIT BARRAS", list({"*900123456*"})},
        {"NUMERO COMPLETO BARRAS", list({"*FE00000123*"})},
        {"FECHA LETRAS", list({"jueves, mayo 14, 2026"})},
        {"VENCE LETRAS", list({"sábado, junio 13, 2026"})},
        {"ENTREGA LETRAS", list({"sábado, mayo 16, 2026"})},
        {"TOTAL FACTURA LETRAS", list({"LETRAS 476042.36"})},
        {"TOTAL A PAGAR LETRAS", list({"LETRAS 395436.43"})},
        {"TOTAL NETO LETRAS", list({"LETRAS 450436.43"})},
        {"CONTADO/CREDITO", list({"CREDITO"})},
        {"MOTIVO DESCUENTO", list({"DESCUENTO CUMPLEAÑOS"})},
        {"NUMERO PAGINA", list({"1"})},
        {"PAGINAS TOTALES", list({"2"})}, // six rows, four a page in the FE layout
        {"PUNTOS FECHA VENCE", list({"2025/06/13"})},
        {"CUOTA VENCE", list({"2026/06/14", "2026/07/14"})},
        {"METODO PAGO DIAN", list({"Crédito"})},
        // amounts
        {"SUBTOTAL", list({"$412,604.00"})},
        {"INGRESOS DE TERCEROS", list({"$300,000.00"})},
        {"INGRESOS PROPIOS", list({"$112,604.00"})},
        {"SUBTOTAL SIN IMPTOS", list({"$412,154.00"})},
        {"SUBTOTAL NETO", list({"$410,477.96"})},
        {"SUBTOTAL MAS DESCUENTO ITEM", list({"$415,277.96"})},
        {"DESCUENTO PIE MONTO", list({"$4,126.04"})},
        {"VALOR ADICIONAL", list({"$2,000.00"})},
        {"IVA TOTAL", list({"$64,364.40"})},
        {"SALDO FACTURA", list({"$200,000.00"})},
        {"DECRETO 2799", {}},
        {"RETEFUENTE MONTO", list({"$10,315.10"})},
        {"RETENCION IVA MONTO", list({"$9,654.66"})},
        {"RETENCION ICA MONTO", list({"$3,985.75"})},
        {"RETENCION CREE MONTO", list({"$1,650.42"})},
        {"VALOR EXTRA", list({"$1,000.00"})},
        {"TOTAL SIN EXTRA", list({"$475,042.36"})},
        {"ANTICIPO", list({"$50,000.00"})},
        {"RETEGARANTIA", list({"$5,000.00"})},
        {"DESCUENTO FINANCIERO MONTO", list({"$8,252.08"})},
        {"AIU ADMINISTRACION", list({"$1,000.00"})},
        {"AIU IMPREVISTOS", list({"$500.00"})},
        {"AIU UTILIDAD", list({"$1,500.00"})},
        {"TOTAL FACTURA", list({"$476,042.36"})},
        {"TOTAL A PAGAR", list({"$395,436.43"})},
        {"TOTAL NETO", list({"$450,436.43"})},
        {"TOTAL CONSUMO", list({"$450.00"})},
        {"TOTAL IMPUESTO BOLSA", list({"$66.00"})},
        {"BASE INALC", list({"$17,250.00"})},
        {"TOTAL INALC", list({"$200.00"})},
        {"TOTAL IMP BEBIDAS AZUCARADAS", list({"$300.00"})},
        {"TOTAL IMP ULTRAPROCESADOS", list({"$1,500.00"})},
        {"TOTAL AHORRO", list({"$4,800.00"})},
        {"TOTAL BASE", list({"$410,288.00"})},
        {"SUMA DESCUENTOS ITEM", list({"$4,800.00"})},
        {"DESCUENTO 1 ITEM", list({"$912.00"})},
        {"DESCUENTO 2 ITEM", {}},
        {"DESCUENTO 3 ITEM", {}},
        {"TOTAL DESCUENTOS ITEM", list({"$5,712.00"})},
        {"SUMA EXENTOS", list({"$5,000.00"})},
        {"SUMA TARIFA 0", {}},
        {"SUMA TARIFA 1", list({"$5,000.00"})},
        {"SUMA TARIFA 2", list({"$315,000.00"})},
        {"SUMA TARIFA 3", list({"$90,288.00"})},
        {"SUMA TARIFA 4", {}},
        {"SUMA TARIFA 5", {}},
        {"SUMA TARIFA 6", {}},
        {"SUMA TARIFA 7", {}},
        {"SUMA TARIFA 8", {}},
        {"SUMA TARIFA 9", {}},
        {"SUMA TARIFA 10", {}},
        {"SUMA TARIFA 11", {}},
        {"SUMA TARIFA 12", {}},
        {"SUMA TARIFA 13", {}},
        {"SUMA TARIFA 14", {}},
        {"SUMA DESCUENTO 1", list({"$912.00"})},
        {"SUMA DESCUENTO 2", {}},
        {"SUMA DESCUENTO 3", {}},
        {"SUMA DESCUENTOS 123", list({"$912.00"})},
        {"SUMA GRAVADOS", list({"$405,288.00"})},
        {"IVA TARIFA 0", {}},
        {"IVA TARIFA 1", {}},
        {"IVA TARIFA 2", list({"$59,850.00"})},
        {"IVA TARIFA 3", list({"$4,514.40"})},
        {"IVA TARIFA 4", {}},
        {"IVA TARIFA 5", {}},
        {"IVA TARIFA 6", {}},
        {"IVA TARIFA 7", {}},
        {"IVA TARIFA 8", {}},
        {"IVA TARIFA 9", {}},
        {"IVA TARIFA 10", {}},
        {"IVA TARIFA 11", {}},
        {"IVA TARIFA 12", {}},
        {"IVA TARIFA 13", {}},
        {"IVA TARIFA 14", {}},
        {"RECIBIDO", list({"$120,000.00"})},
        {"CAMBIO", list({"$20,000.00"})},
        {"MONTO PAGO 1", list({"$100,000.00"})},
        {"MONTO PAGO 2", list({"$95,436.43"})},
        {"MONTO PAGO 3", list({"$200,000.00"})},
        {"MONTO PAGO 4", {}},
        {"MONTO PAGO 5", {}},
        {"MONTO PAGO 6", {}},
        {"MONTO PAGO EXTRANJERA 1", list({"$25.00"})},
        {"MONTO PAGO EXTRANJERA 2", list({"$23.86"})},
        {"MONTO PAGO EXTRANJERA 3", list({"$50.00"})},
        {"MONTO PAGO EXTRANJERA 4", {}},
        {"MONTO PAGO EXTRANJERA 5", {}},
        {"MONTO PAGO EXTRANJERA 6", {}},
        {"SUBTOTAL MONEDA EXTRANJERA", list({"$103.15"})},
        {"TOTAL MONEDA EXTRANJERA", list({"$119.01"})},
        // prompt-payment discounts: level 2 has no percentage and level 3 no date
        {"DESCUENTO FINANCIERO 0 MONTO", list({"$8,252.08"})},
        {"DESCUENTO FINANCIERO 0 PAGAR", list({"$467,790.28"})},
        {"DESCUENTO FINANCIERO 0 NETO", list({"$443,834.77"})},
        {"DESCUENTO FINANCIERO 0 FECHA",
         list({"Si paga antes de 2026/05/24 descuente 2.0%  Valor a pagar "})},
        {"DESCUENTO FINANCIERO 1 MONTO", list({"$12,378.12"})},
        {"DESCUENTO FINANCIERO 1 PAGAR", list({"$463,664.24"})},
        {"DESCUENTO FINANCIERO 1 NETO", list({"$439,708.73"})},
        {"DESCUENTO FINANCIERO 1 FECHA",
         list({"Si paga antes de 2026/05/20 descuente 3.0%  Valor a pagar "})},
        {"DESCUENTO FINANCIERO 2 MONTO", {}},
        {"DESCUENTO FINANCIERO 2 PAGAR", {}},
        {"DESCUENTO FINANCIERO 2 NETO", {}},
        {"DESCUENTO FINANCIERO 2 FECHA", {}},
        {"DESCUENTO FINANCIERO 3 MONTO", {}},
        {"DESCUENTO FINANCIERO 3 PAGAR", {}},
        {"DESCUENTO FINANCIERO 3 NETO", {}},
        {"DESCUENTO FINANCIERO 3 FECHA", {}},
        // quantities
        {"TRM", list({"4,000.00"})},
        {"DESCUENTO FINANCIERO PORC.", list({"2.00"})},
        {"DESCUENTO FINANCIERO 0 PORC.", list({"2.00"})},
        {"DESCUENTO FINANCIERO 1 PORC.", list({"3.00"})},
        {"DESCUENTO FINANCIERO 2 PORC.", {}},
        {"DESCUENTO FINANCIERO 3 PORC.", list({"4.00"})},
        {"PESO FACTURA", list({"3.20"})},
        {"SUMA CANTIDADES", list({"32.00"})},
        {"SUMA CAJAS", list({"2.00"})},
        {"SUMA PRINCIPALES", list({"32.00"})},
        {"SUMA ALTERNATIVAS", list({"2.00"})},
        {"SUMA PESO", list({"32.20"})},
        {"SUMA VOLUMEN", list({"0.14"})},
        {"CARTERA INICIAL", list({"60,000.00"})},
        {"CARTERA FINAL", list({"230,000.00"})},
        {"ABONOS PERIODO", list({"30,000.00"})},
        {"CARGOS PERIODO", list({"200,000.00"})},
        {"PUNTOS CLIENTE", list({"40.00"})},
        {"PUNTOS ACUMULADOS", list({"125.00"})},
        {"PUNTOS POR VENCER", list({"25.00"})},
        {"NUMERO DE ITEMS", list({"5.00"})}, // the text line is not an item
        {"CUOTA MONTO", list({"100,000.00", "100,000.00"})},
        // percentages
        {"COMISION_PORCENTAJE", list({"1.50%"})},
        {"DESCUENTO PIE PORCENTAJE", list({"1.00%"})},
        {"RETEFUENTE PORCENTAJE", list({"2.50%"})},
        {"RETENCION IVA PORCENTAJE", list({"15.00%"})},
        {"RETENCION ICA PORCENTAJE", list({"0.97%"})},
        {"RETENCION CREE PORCENTAJE", list({"0.40%"})},
        // queries
        {"FECHA DIAN", list({"2026-05-14 10:45:00"})},
        {"NIT ORIGINAL", list({"900123456"})},
        {"DV ORIGINAL", list({"7"})},
        {"CONTACTO SUCURSAL", list({"PEDRO RUIZ"})},
        {"OBSERVACIONES SUCURSAL", list({"PORTERIA 2"})},
        {"TERCERO DIRECCION PRINCIPAL", list({"CRA 7 # 12-34"})},
        {"TERCERO CIUDAD PRINCIPAL", list({"BOGOTA"})},
        {"TERCERO TELEFONO PRINCIPAL", list({"6015551234"})},
        {"TERCERO ACTIVIDAD ECONOMICA", list({"4711"})},
        {"TERCERO RESPONSABILIDADES", list({"O-13;O-15"})},
        {"ORDEN CLIENTE", list({"OC-7788"})}, // order PV000123 looked up by 000123 and the customer
        {"PEDIDO CANAL", list({"TIENDA VIRTUAL"})},
        {"NUMERO ORIGINAL PEDIDO", list({"WEB-55"})},
        {"TERCERO CONDICIONES", list({"ENTREGAR EN HORARIO DE OFICINA"})},
        {"TERCERO CORREO", list({"compras@andina.co"})},
        {"CORREO FACTURA ELECTRONICA", list({"fe@andina.co"})},
        {"CLIENTE OBSERVACIONES", list({"CLIENTE DESDE 2019"})},
        {"CLIENTE ANIVERSARIO", list({"1990/03/15"})},
        {"CLIENTE GRUPO", list({"MAYORISTAS"})},
        {"SUCURSAL GRUPO", list({"SABANA CENTRO"})},
        {"TERCERO CODIGO CIUDAD", list({"11001"})},
        {"SUCURSAL CODIGO CIUDAD", list({"25175"})},
        {"CLIENTE LISTA", list({"PRECIO GENERAL"})},
        {"VENDEDOR TELEFONOS", list({"3105550102"})},
        {"VENDEDOR CORREO", list({"ana@demo.co"})},
        {"VENDEDOR DIRECCION", list({"CALLE 1 # 1-1"})},
        {"TIPO ENTREGA", list({"PUERTA A PUERTA"})},
        {"REFERENCIA CORREO", list({"marta@correo.co"})},
        {"REFERENCIA MIPRES", list({"MP-1"})},
        {"REFERENCIA REGIMEN", list({"CONTRIBUTIVO"})},
        {"REFERENCIA CATEGORIA", list({"A"})},
        {"FECHA INICIO PERIODO", list({"2026/05/01"})},
        {"FECHA FINAL PERIODO", list({"2026/05/31"})},
        {"ID DE ENTREGA", list({"ENT-889"})},
        {"CONVENIO NOMBRE", list({"CONVENIO NOMINA ACME"})},
        {"ORDEN DEL CLIENTE", list({"OC-5566"})},
        {"FORMA PAGO DIAN", list({"Instrumento no definido"})},
        {"FECHA REGISTRO", list({"2026/05/15"})}, // the latest insert record of the invoice
        {"USUARIO REGISTRO", list({"SUPERVISOR"})},
        // the company, the user, the settings
        {"MENSAJE SEGUNDA IMPRESORA", list({"COPIA PARA BODEGA"})},
        {"PROVEEDOR TECNOLOGIGO", list({"SOFTWARE PROPIO - NIT 900555111"})},
        {"NOMBRE USUARIO", list({"CAJERO UNO"})},
        {"CODIGO USUARIO", list({"CAJERO1"})},
        {"NOMBRE COMPANIA", list({"COMERCIALIZADORA DEMO S.A.S."})},
        {"DIR COMPANIA", list({"CALLE 10 # 20-30"})},
        {"TELS COMPANIA", list({"6015550100"})},
        {"NIT COMPANIA", list({"900555111"})},
        {"ENCABEZA COMPANIA", list({"IVA REGIMEN COMUN"})},
        // documents of the invoice
        {"NUMERO AUTORIZACION", list({"18764000001 de 2025/01/01 del FE 1 al FE 5000000 vigencia 24 meses"})},
        {"COTIZACION", list({"CT-77"})},         // no line came from a quotation: the typed one
        {"PEDIDO", list({"PV000123,PV000124"})}, // the orders of the lines, in line order
        {"REMISION", list({"RM000045"})},
        {"NOMBRE COPIA", list({"ORIGINAL"})},
        {"LINK DE PAGO", list({"https://www.kelvaro.com.co/pagos"})},
    };
    // Returned by reference to the single static table, so every caller walks the same entries.
    return cases;
}

// The item codes, printed on the six rows: leche, audífonos, bolsa, the text line, gaseosa, arroz.
const std::vector<CodeCase> &itemCases()
{
    // Each list holds the texts of the rows that print something, in row order, so rows without a
    // value shorten it: ARTICULO CODIGO has five entries because the text line has no article. For
    // the milk line: 24 × 4,000 is SUBTOTAL ITEM SIN DESCUENTO 96,000; less 24 × 200 unit discount
    // is 91,200; less 1%, 912, is SUBTOTAL ITEM 90,288, which is also 24 × PRECIO NETO SIN IVA
    // 3,762; 5% IVA of it is 4,514.40 and their sum TOTAL ITEM 94,802.40.
    static const std::vector<CodeCase> cases = {
        {"ARTICULO CODIGO", list({"7701001", "7702002", "BOLSA", "7703003", "7704004"})},
        {"ARTICULO DESCRIPCION",
         list({"LECHE ENTERA BOLSA 1100 ML", "AUDIFONOS BLUETOOTH X1", "BOLSA PLASTICA",
               "ENTREGAR EN PORTERIA 2", "GASEOSA COLA 1.5 L", "ARROZ BLANCO 500 G"})},
        {"ARTICULO DESCRIPCION CORTA", list({"LECHE ENTERA", "AUDIFONOS X1"})},
        {"UNIDAD", list({"UND", "UND", "UND", "UND", "UND"})},
        {"UNIDAD ALTERNATIVA", list({"PACA"})},
        {"UNIDAD RESALTAR", list({"N"})},
        {"NUMERO ITEM", list({"1", "2", "3", "4", "5", "6"})},
        {"NUMERO RENGLON", list({"1", "2", "3", "4", "5"})}, // the text line has no article
        {"ARTICULO LLEVAR", list({"N", "N", "N", "N", "N", "N"})},
        {"ARTICULO CODIGO BARRAS",
         list({"*7701001000017*", "*7702002*", "*BOLSA*", "**", "*7703003*", "*7704004*"})},
        {"LOTE", list({"L2026-05"})},
        {"LOTE VENCE", list({"2026/08/31"})},
        {"FACTOR CANTIDAD", list({" x 1", " x 1", " x 1", " x 1", " x 1", " x 1"})},
        {"LISTA PRECIOS", list({"1"})},
        {"REFERENCIA ITEM", list({"REF-LECHE"})},
        {"BODEGA ITEM", list({"01", "01", "01", "01", "01"})},
        {"NOMBRE VENDEDOR REMISION", list({"JORGE PEREZ"})},
        {"STAND ITEM", list({"A-12"})},
        {"ARTICULO GRUPO", list({"10"})},
        {"ARTICULO SUBGRUPO", list({"001"})},
        {"ARTICULO MARCA", list({"ALP"})},
        {"ARTICULO FABRICANTE", list({"F01"})},
        {"GRUPO NOMBRE", list({"LACTEOS"})},
        {"SUBGRUPO NOMBRE", list({"LECHES"})},
        {"MARCA NOMBRE", list({"ALPES DEMO"})},
        {"FABRICANTE NOMBRE", list({"LACTEOS DEL NORTE"})},
        {"ARTICULO PESO", list({"1.1", "0", "0", "1.6", "0.5"})},
        {"ARTICULO ANCHO", list({"10", "0", "0", "0", "0"})},
        {"ARTICULO ALTO", list({"30", "0", "0", "0", "0"})},
        {"ARTICULO LARGO", list({"20", "0", "0", "0", "0"})},
        // numbers: zeros print nothing
        {"CANTIDAD", list({"24.00", "2.00", "1.00", "3.00", "2.00"})},
        {"CANTIDAD CAJAS", list({"2.00"})},
        {"CANTIDAD UNIDADES", list({"24.00", "2.00", "1.00", "3.00", "2.00"})},
        {"CAJAS", list({"2.00"})},
        {"PRECIO REFERENCIA", list({"$4,200.00"})},
        {"PRECIO UNITARIO", list({"$4,000.00", "$150,000.00", "$5,000.00", "$2,500.00"})},
        {"DESCUENTO ITEM MONTO", list({"200.00"})},
        {"DESCUENTO ITEM TOTAL", list({"4,800.00"})},
        {"DESCUENTO 1 MONTO", list({"912.00"})},
        {"DESCUENTO 2 MONTO", {}},
        {"DESCUENTO 3 MONTO", {}},
        {"PRECIO NETO", list({"3,800.00", "150,000.00", "5,000.00", "2,500.00"})},
        {"PRECIO SIN IVA", list({"4,000.00", "150,000.00", "5,000.00", "2,500.00"})},
        {"PRECIO NETO SIN IVA", list({"3,762.00", "150,000.00", "66.00", "5,750.00", "2,500.00"})},
        {"PRECIO NETO MAS IVA", list({"3,988.10", "178,500.00", "5,950.00", "2,500.00"})},
        {"PRECIO NETO MAS IMPTOS", list({"3,988.10", "178,500.00", "6,166.67", "2,500.00"})},
        {"BASE ITEM", list({"$90,288.00", "$300,000.00", "$15,000.00", "$5,000.00"})},
        {"IVA ITEM MONTO", list({"$4,514.40", "$57,000.00", "$2,850.00"})},
        {"IMPOCONSUMO UNITARIO", list({"$150.00"})},
        {"IMPOCONSUMO ITEM", list({"$450.00"})},
        {"IMPUESTO BOLSA ITEM", list({"$66.00"})},
        {"IMP BEBIDAS ITEM", list({"$300.00"})},
        {"IMP ULTRAPROCESADOS ITEM", list({"$1,500.00"})},
        {"IMP ULTRAPROCESADOS PORC", list({"10.00"})},
        {"AHORRO ITEM", list({"4,800.00"})},
        {"INALC ITEM", list({"$200.00"})},
        {"SUBTOTAL ITEM SIN DESCUENTO",
         list({"$96,000.00", "$300,000.00", "$66.00", "$17,250.00", "$5,000.00"})},
        {"SUBTOTAL ITEM", list({"$90,288.00", "$300,000.00", "$66.00", "$17,250.00", "$5,000.00"})},
        {"TOTAL ITEM", list({"94,802.40", "357,000.00", "66.00", "20,300.00", "5,000.00"})},
        {"ARTICULO VOLUMEN", list({"0.14"})},
        // percentages
        {"DESCUENTO ITEM PORCENTAJE", list({"5.00%"})},
        {"DESCUENTO 1 PORCENTAJE", list({"1.00%"})},
        {"DESCUENTO 2 PORCENTAJE", {}},
        {"DESCUENTO 3 PORCENTAJE", {}},
        {"PORCENTAJE ITEM", list({"100.00%", "100.00%", "100.00%", "100.00%", "100.00%", "100.00%"})},
        {"IVA ITEM PORCENTAJE", list({"5.00%", "19.00%", "19.00%"})},
        // lookups; the order and delivery-note codes only on the first row of each source
        {"ARTICULO INVIMA", list({"RSA-0001"})},
        {"ARTICULO CUM", list({"CUM-77"})},
        {"ARTICULO IUM", list({"IUM-88"})},
        {"ARTICULO BARRAS", list({"*7701001000017*"})},
        {"URL ARTICULO", list({"*https://demo.co/leche*"})},
        {"MANDANTE ITEM", list({"800111222"})},
        {"MANDANTE ITEM NOMBRE", list({"CONSIGNATARIO LTDA"})},
        {"NOMBRE BODEGA ITEM", list({"PRINCIPAL", "PRINCIPAL", "PRINCIPAL", "PRINCIPAL", "PRINCIPAL"})},
        {"TARIFA IVA", list({"R", "G", "E", "G", "E"})},
        {"PREFIJO PEDIDO ITEM", list({"PV", "PV"})},
        {"PREFIJO REMISION ITEM", list({"RM"})},
        {"NUMERO PEDIDO ITEM", list({"000123", "000124"})},
        {"NUMERO REMISION ITEM", list({"000045"})},
        {"ORDEN PEDIDO ITEM", list({"OC-7788"})},
        {"ORDEN REMISION ITEM", list({"OC-9900"})},
        {"PACIENTE PEDIDO", list({"1020"})},
        {"PACIENTE REMISION", list({"2030"})},
        {"NOMBRE PACIENTE PEDIDO", list({"MARIO LOPEZ"})},
        {"NOMBRE PACIENTE REMISION", list({"SARA DIAZ"})},
        {"NOMBRE VENDEDOR PEDIDO", list({"ANA MARIA RUIZ", "JORGE PEREZ"})},
        // memos and texts
        {"ARTICULO DESC. ADICIONAL", list({"LECHE PASTEURIZADA"})},
        {"CAMBIOS ENSAMBLE", list({"SIN GASEOSA COLA 1.5 L", "CON 2 ARROZ BLANCO 500 G"})},
        {"SERIALES", list({"SN-0001, SN-0002"})},
        {"OBSERVACIONES ITEM", list({"REFRIGERAR"})},
    };
    return cases;
}

// Codes that draw pictures or bars, with what each draws for the fixture (on every row for item codes).
struct PictureCase
{
    CodeSet set;
    const char *code;
    PageItem::Kind kind;
    // Expected number of items of that kind; a negative count marks a barcode, checked only as
    // more than twenty bars since its bar count depends on the encoded value.
    int count;
};

const std::vector<PictureCase> &pictureCases()
{
    // QR ARTICULO draws one picture on each of the six rows, while ARTICULO FOTO draws only for
    // the one article with a photo.
    static const std::vector<PictureCase> cases = {
        {CodeSet::Header, "CODIGO QR", PageItem::Kind::Picture, 1},
        {CodeSet::Header, "LOGO COMPANIA", PageItem::Kind::Picture, 1},
        {CodeSet::Header, "CODIGO RECAUDO", PageItem::Kind::Fill, -1},
        {CodeSet::Header, "CODIGO CUFE", PageItem::Kind::Fill, -1},
        {CodeSet::Item, "QR ARTICULO", PageItem::Kind::Picture, 6},
        {CodeSet::Item, "ARTICULO FOTO", PageItem::Kind::Picture, 1},
    };
    return cases;
}

// Loops over every header case with EXPECT, so all mismatching codes are reported in one run, each
// tagged with its code.
TEST_F(InvoiceCodesTest, EveryHeaderCodePrintsItsValueOfTheFixtureInvoice)
{
    for (const CodeCase &c : headerCases())
        EXPECT_EQ(texts(CodeSet::Header, QString::fromUtf8(c.code)), c.texts) << c.code;
    // Printing must also leave the fixture's error list empty; a code can draw the right text and
    // still have reported a failed query.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Same check over the item table; each code is printed on all six rows of the fixture.
TEST_F(InvoiceCodesTest, EveryItemCodePrintsItsValueOnEachRow)
{
    for (const CodeCase &c : itemCases())
        EXPECT_EQ(texts(CodeSet::Item, QString::fromUtf8(c.code)), c.texts) << c.code;
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Prints each picture or barcode code and counts the drawn page items of the expected kind.
TEST_F(InvoiceCodesTest, PictureAndBarcodeCodesDrawTheirSymbols)
{
    for (const PictureCase &c : pictureCases()) {
        const print::PageDocument doc = draw(c.set, QString::fromUtf8(c.code), fixtureContext());
        const int drawn = countKind(doc, 1, c.kind);
        // Barcodes draw a variable number of fills, so only a lower bound is checked for them.
        if (c.count < 0)
            EXPECT_GT(drawn, 20) << c.code; // the bars of a barcode
        else
            EXPECT_EQ(drawn, c.count) << c.code;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// What a setting, the printer or a change of the stored invoice changes in what a code prints. The
// changes add up, case after case.
TEST_F(InvoiceCodesTest, CodesFollowTheSettingsAndTheStoredInvoice)
{
    // One scenario: an optional SQL change, a context adjustment, the extra-discount flag for
    // loading, and the code with the texts it must then print.
    struct Case
    {
        const char *name;
        const char *change; // run on the invoice first, when not null
        // Edits a fresh fixture context; none leaves it as is.
        std::function<void(InvoicePrintContext &)> adjust;
        // Passed to the loader as its last argument, the same flag the computed-column test calls
        // adicionales.
        bool descuentosAdicionales;
        CodeSet set;
        const char *code;
        QStringList texts;
    };
    // No-op adjustment for cases that only change the database or the loading flag.
    const auto none = [](InvoicePrintContext &) {};
    // The cases check against the header table: with the stored payments deleted the balance
    // becomes the whole TOTAL A PAGAR, 395,436.43, instead of the 200,000 on credit; loading with
    // further item discounts lowers SUBTOTAL NETO from 410,477.96 to 404,765.96, a difference of
    // 5,712, the TOTAL DESCUENTOS ITEM.
    const std::vector<Case> cases = {
        {"a sale settled at once is a cash sale",
         "UPDATE FACTURAS_CONTADO_PAGO SET FOPA_ID = 1 WHERE FCNT_ID = 500 AND FCNP_ITEM = 3", none, false,
         CodeSet::Header, "CONTADO/CREDITO", list({"CONTADO"})},
        {"a credit sale stored without payments owes what is to pay",
         "DELETE FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = 500", none, false, CodeSet::Header,
         "SALDO FACTURA", list({"$395,436.43"})},
        {"an invoice without a salesperson looks none up",
         "UPDATE FACTURAS SET VEND_COD = NULL WHERE FACT_ID = 500",
         none,
         false,
         CodeSet::Header,
         "VENDEDOR TELEFONOS",
         {}},
        {"both discount reasons in one text", "UPDATE FACTURAS SET FACT_1ACOMPRA = 'S' WHERE FACT_ID = 500",
         none, false, CodeSet::Header, "MOTIVO DESCUENTO",
         list({"DESCUENTO CUMPLEAÑOS - DESCUENTO PRIMERA COMPRA"})},
        {"a range of nine digits",
         "UPDATE AUTORIZACIONES SET AUTO_INICIAL = '990000000', AUTO_FINAL = '995000000' WHERE PREF_PRE = "
         "'FE'",
         none, false, CodeSet::Header, "NUMERO AUTORIZACION",
         list({"18764000001 de 2025/01/01 del FE 990000000 al FE 995000000 vigencia 24 meses"})},
        {"without the months of validity", nullptr,
         [](InvoicePrintContext &c) { c.vigencia_autorizacion = false; }, false, CodeSet::Header,
         "NUMERO AUTORIZACION", list({"18764000001 de 2025/01/01 del FE 990000000 al FE 995000000"})},
        {"the first printer's copy has no second-printer message",
         nullptr,
         [](InvoicePrintContext &c) { c.segunda_impresora = false; },
         false,
         CodeSet::Header,
         "MENSAJE SEGUNDA IMPRESORA",
         {}},
        {"instalments print only where credit sales ask for them",
         nullptr,
         [](InvoicePrintContext &c) { c.cuotas_credito = false; },
         false,
         CodeSet::Header,
         "CUOTA MONTO",
         {}},
        {"zero amounts print when the setting says so", nullptr,
         [](InvoicePrintContext &c) { c.imprimir_ceros = QStringLiteral("SI"); }, false, CodeSet::Header,
         "DECRETO 2799", list({"$0.00"})},
        {"with three further item discounts the net subtotal leaves them out", nullptr, none, true,
         CodeSet::Header, "SUBTOTAL NETO", list({"$404,765.96"})},
        {"the additional description as a memo, else the description", nullptr,
         [](InvoicePrintContext &c) { c.descripcion_adicional = QStringLiteral("MEMO"); }, false,
         CodeSet::Item, "ARTICULO DESC. ADICIONAL",
         list({"LECHE PASTEURIZADA", "AUDIFONOS BLUETOOTH X1", "BOLSA PLASTICA", "GASEOSA COLA 1.5 L",
               "ARROZ BLANCO 500 G"})},
        {"serials as a memo", nullptr,
         [](InvoicePrintContext &c) { c.descripcion_adicional = QStringLiteral("MEMO"); }, false,
         CodeSet::Item, "SERIALES", list({"SN-0001, SN-0002"})},
    };
    // For each case the change runs first and the print data is then reloaded, since draw prints
    // whatever rows holds and would otherwise show the previous state.
    for (const Case &c : cases) {
        if (c.change)
            execOrFail(*conn, QString::fromUtf8(c.change));
        // The third argument false keeps amounts in local currency, and the empty fourth argument
        // asks for no ordering.
        std::optional<PrintData> loaded =
            loadInvoicePrintData(*conn, FixtureInvoiceId, false, {}, c.descuentosAdicionales);
        // ASSERT ends the test here, since later cases build on the database state this one
        // leaves.
        ASSERT_TRUE(loaded) << c.name;
        rows = *loaded;
        // A fresh context, so one case's setting does not leak into the next.
        InvoicePrintContext context = fixtureContext();
        c.adjust(context);
        EXPECT_EQ(texts(c.set, QString::fromUtf8(c.code), context), c.texts) << c.name;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The observations as a memo wrap between the item's edges; as a text they are cut to its length.
TEST_F(InvoiceCodesTest, ObservationsWrapAsAMemo)
{
    InvoicePrintContext context = fixtureContext();
    // By default the observations are one drawn text, whole at this item length of 100.
    EXPECT_EQ(texts(CodeSet::Header, QStringLiteral("OBSERVACIONES"), context),
              list({"ENTREGAR EN LA PORTERIA PRINCIPAL"}));
    // Switching this setting to "SI" is what turns the code into a wrapping memo.
    context.observaciones_memo = QStringLiteral("SI");
    const std::vector<DrawnText> lines =
        drawnTexts(draw(CodeSet::Header, QStringLiteral("OBSERVACIONES"), context, 15));
    ASSERT_GT(lines.size(), 1u);
    QStringList words;
    for (size_t i = 0; i < lines.size(); ++i) {
        words << lines[i].text;
        // Every wrapped line starts at the same left edge.
        EXPECT_NEAR(lines[i].x, lines[0].x, 1e-9);
        if (i > 0) {
            // Each line is drawn strictly below the one before it.
            EXPECT_GT(lines[i].y, lines[i - 1].y);
        }
    }
    // Joining the lines with single spaces gives back the sentence, so wrapping breaks only at
    // spaces and drops no word.
    EXPECT_EQ(words.join(QLatin1Char(' ')), QStringLiteral("ENTREGAR EN LA PORTERIA PRINCIPAL"));
}

// A customer marked to stand out prints in italics, and only that item.
TEST_F(InvoiceCodesTest, HighlightedCustomerInItalics)
{
    for (const char *resaltar : {"S", "N"}) {
        // Sets the mark on the customer with the fixture invoice's NIT before printing; rows is
        // not reloaded, so the mark is read while printing.
        execOrFail(*conn,
                   QStringLiteral("UPDATE CLIENTES SET CLIE_RESALTAR = '%1' WHERE TERC_NIT = '900123456'")
                       .arg(QLatin1String(resaltar)));
        Layout layout;
        layout.page = letterPage(20, 40, true);
        // Two items, so the test can tell the customer name's font from another header code on the
        // same page.
        layout.items = {item(QStringLiteral("TERCERO NOMBRE"), 100, 100, 100),
                        item(QStringLiteral("NIT"), 100, 200)};
        InvoiceCodes codes(fixtureContext());
        LayoutPrinter printer(layout, codes.codes());
        printer.datos = &rows;
        printer.conexion = conn.get();
        print::PageCanvas canvas;
        ASSERT_TRUE(printer.imprima(canvas));
        const print::Page &page = canvas.document().page(0);
        // Exactly the two texts: the name and the NIT.
        ASSERT_EQ(page.size(), 2u);
        EXPECT_EQ(page[0].text, QStringLiteral("DISTRIBUIDORA ANDINA S.A.S."));
        EXPECT_EQ(page[0].font.italic(), QLatin1String(resaltar) == QLatin1String("S")) << resaltar;
        // The NIT stays upright even for a highlighted customer.
        EXPECT_FALSE(page[1].font.italic());
    }
}

// The print data in the invoice's currency, of an invoice without lines, of no invoice.
TEST_F(InvoiceCodesTest, PrintDataInForeignCurrencyWithoutLinesAndOfNoInvoice)
{
    // The third argument true converts amounts into the invoice's currency.
    std::optional<PrintData> dollars = loadInvoicePrintData(*conn, FixtureInvoiceId, true, {}, false);
    ASSERT_TRUE(dollars);
    ASSERT_EQ(dollars->rowCount(), 6);
    // Amounts over the exchange rate of 4,000; quantities, percentages and the rate as they are.
    EXPECT_EQ(Money::fromVariant(dollars->value(0, QStringLiteral("SUBTOTAL"))),
              *Money::parse(QStringLiteral("103.151")));
    EXPECT_EQ(Money::fromVariant(dollars->value(0, QStringLiteral("TOTALFAC"))),
              *Money::parse(QStringLiteral("119.0106")));
    // Unit price 4,000 over the rate of 4,000 is 1; row 1's total 357,000 over 4,000 is 89.25.
    EXPECT_EQ(Money::fromVariant(dollars->value(0, QStringLiteral("PRUNIT"))), Money::fromInt(1));
    EXPECT_EQ(Money::fromVariant(dollars->value(1, QStringLiteral("TOTAL"))),
              *Money::parse(QStringLiteral("89.25")));
    EXPECT_EQ(Money::fromVariant(dollars->value(0, QStringLiteral("CANT"))), Money::fromInt(24));
    EXPECT_EQ(Money::fromVariant(dollars->value(0, QStringLiteral("IVAPORC"))), Money::fromInt(5));
    EXPECT_EQ(Money::fromVariant(dollars->value(0, QStringLiteral("TRM"))), Money::fromInt(4000));

    // An invoice without lines still prints its header and totals.
    execOrFail(*conn, QStringLiteral("DELETE FROM FACTURAS_DETALLE WHERE FACT_ID = 500"));
    std::optional<PrintData> header = loadInvoicePrintData(*conn, FixtureInvoiceId, false, {}, false);
    ASSERT_TRUE(header);
    // One row carries the header and totals alone, with no item values.
    ASSERT_EQ(header->rowCount(), 1);
    EXPECT_EQ(header->text(0, QStringLiteral("NUMERO")), QStringLiteral("00000123"));
    EXPECT_TRUE(header->value(0, QStringLiteral("ITEM")).isNull());
    // The SUBTOTAL column of that lone row reads as zero money, yet the TOTAL FACTURA code below
    // still prints the stored invoice total.
    EXPECT_EQ(Money::fromVariant(header->value(0, QStringLiteral("SUBTOTAL"))), Money());
    rows = *header;
    EXPECT_EQ(texts(CodeSet::Header, QStringLiteral("TOTAL FACTURA")), list({"$476,042.36"}));
    // Item codes print nothing when the only row has no item.
    EXPECT_TRUE(texts(CodeSet::Item, QStringLiteral("ARTICULO CODIGO")).isEmpty());

    // An unknown invoice yields print data with no rows rather than no data at all.
    std::optional<PrintData> nothing = loadInvoicePrintData(*conn, 9999, false, {}, false);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->rowCount(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The print data a print window takes from rows handed to it is what it would read: for every ordering
// setting, with and without the ordering by warehouse and group, and with the rows of articles whose code
// begins with four blanks left out or kept, the same rows in the same order of their ordering columns,
// with the same computed columns.
TEST_F(InvoiceCodesTest, RowsHandedOnServeEveryReadOfThePrint)
{
    // A row the electronic dispatch leaves out, and lines that share groups and warehouses.
    execOrFail(*conn, QStringLiteral("INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, FADE_DESC, "
                                     "FADE_CANT) VALUES (500, 7, '    X', 'RENGLON APARTE', 1)"));
    // The raw rows of the invoice, read once and reused as the source for every derived print data
    // below.
    const std::optional<PrintData> leidas = loadInvoiceRows(*conn, FixtureInvoiceId);
    ASSERT_TRUE(leidas);
    ASSERT_EQ(leidas->rowCount(), 7);
    // Joins the named columns of one row with '|' into one string, so whole rows or their ordering
    // keys compare as single values.
    const auto fila = [](const PrintData &d, int r, const QStringList &columnas) {
        QStringList t;
        for (const QString &c : columnas)
            t << PrintData::textOf(d.value(r, c));
        return t.join(QLatin1Char('|'));
    };
    // Each setting and the columns it orders by.
    const std::vector<std::pair<const char *, QStringList>> ordenes = {
        {"", {}},
        {"GRUPO", {QStringLiteral("GRUPO"), QStringLiteral("ARTIDES")}},
        {"STAND", {QStringLiteral("BODITEM"), QStringLiteral("STAND"), QStringLiteral("ARTIDES")}},
        {"BODEGA", {QStringLiteral("BODITEM"), QStringLiteral("ARTIDES")}},
        {"BODEGA+GRUPO", {QStringLiteral("BODITEM"), QStringLiteral("GRUPO"), QStringLiteral("ARTIDES")}},
        {"NOMVENDREM", {QStringLiteral("NOMVENDREM"), QStringLiteral("IDORI")}},
    };
    // Six settings times two blank options times two warehouse-and-group options give 24
    // comparisons.
    for (const auto &[orden, porColumnas] : ordenes) {
        for (const bool sinBlancos : {false, true}) {
            for (const bool bodegaGrupo : {false, true}) {
                // Labels every failure inside this iteration with the combination being checked.
                SCOPED_TRACE(std::string(orden) + (sinBlancos ? " without blank articles" : "") +
                             (bodegaGrupo ? " by warehouse and group" : ""));
                InvoiceRowsQuery q;
                q.skipBlankArticles = sinBlancos;
                q.bodegaGrupoOrder = bodegaGrupo;
                // The reference: the print data read from the database with this combination.
                const std::optional<PrintData> base =
                    loadInvoicePrintData(*conn, FixtureInvoiceId, false, QLatin1String(orden), true, q);
                ASSERT_TRUE(base);
                // The same print data built in memory from the rows read earlier, with no further
                // query.
                const PrintData desde = invoicePrintDataFrom(*leidas, QLatin1String(orden), true, q);
                // Columns and row counts must match before rows are compared, or the per-row
                // comparison would be meaningless.
                ASSERT_EQ(desde.columns(), base->columns());
                ASSERT_EQ(desde.rowCount(), base->rowCount());
                // Left out: the blank article and the text line, which has no article code.
                EXPECT_EQ(base->rowCount(), sinBlancos ? 5 : 7);
                // The ordering columns row by row (rows that tie may come in either order), and every value
                // of every row as a whole. Without ordering (and the warehouse-and-group ordering where it
                // is not wanted) the procedure's own order.
                const bool propio = porColumnas.isEmpty() ||
                                    (!bodegaGrupo && QLatin1String(orden) == QLatin1String("BODEGA+GRUPO"));
                const QStringList claves = propio ? base->columns() : porColumnas;
                QStringList todasBase, todasDesde;
                for (int r = 0; r < base->rowCount(); ++r) {
                    // Row by row only the ordering keys must match, since rows tying on them may
                    // come in either order.
                    EXPECT_EQ(fila(desde, r, claves), fila(*base, r, claves)) << "row " << r;
                    todasBase << fila(*base, r, base->columns());
                    todasDesde << fila(desde, r, base->columns());
                }
                // Sorting the whole-row strings compares the two data sets as collections, so
                // every value of every row matches regardless of tie order.
                todasBase.sort();
                todasDesde.sort();
                EXPECT_EQ(todasDesde, todasBase);
            }
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The computed columns of the print data, in four-decimal fixed point.
TEST(InvoiceComputedColumns, PerRowValuesAndSumsOverTheRows)
{
    // Thirteen line columns followed by seven header columns, matching the order values are
    // appended below.
    const QStringList columns{
        QStringLiteral("CANT"),      QStringLiteral("ANCHO"),      QStringLiteral("ALTO"),
        QStringLiteral("LARGO"),     QStringLiteral("SUBTOTIT"),   QStringLiteral("DTOITMONTO"),
        QStringLiteral("DTOIT1M"),   QStringLiteral("DTOIT2M"),    QStringLiteral("DTOIT3M"),
        QStringLiteral("PRNETO"),    QStringLiteral("IVAITMONTO"), QStringLiteral("CONSUMO"),
        QStringLiteral("INALC"),     QStringLiteral("SUBTOTAL"),   QStringLiteral("DTOMONTO"),
        QStringLiteral("ADICIONAL"), QStringLiteral("TOTCONSUMO"), QStringLiteral("TOTALFAC"),
        QStringLiteral("EXTRA"),     QStringLiteral("PEDIDO")};
    // Header values appended to every line: SUBTOTAL 1000, DTOMONTO 100, ADICIONAL 10, TOTCONSUMO
    // 40, TOTALFAC 1200, EXTRA 50 and PEDIDO PV000123.
    const QString header[] = {QStringLiteral("1000"),    QStringLiteral("100"),  QStringLiteral("10"),
                              QStringLiteral("40"),      QStringLiteral("1200"), QStringLiteral("50"),
                              QStringLiteral("PV000123")};
    // A line of 2 with its dimensions and discounts, and a line of quantity 0 without discounts.
    std::vector<QStringList> values = {
        {QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
         QStringLiteral("100"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("2"),
         QStringLiteral("3"), QStringLiteral("50"), QStringLiteral("19"), QStringLiteral("4"),
         QStringLiteral("2")},
        {QStringLiteral("0"), QString(), QString(), QString(), QStringLiteral("0"), QString(), QString(),
         QString(), QString(), QStringLiteral("30"), QStringLiteral("3"), QStringLiteral("7"), QString()},
    };
    // Each line gets the same header values, as every row of the print data does.
    for (QStringList &r : values)
        for (const QString &h : header)
            r << h;
    // Wraps a parsed Money in a QVariant so expected values compare through the same textOf as
    // computed ones.
    const auto money = [](const char *text) {
        return QVariant::fromValue(*Money::parse(QLatin1String(text)));
    };
    struct Expected
    {
        int row;
        const char *column;
        QVariant value; // null: no value
    };
    for (const bool adicionales : {false, true}) {
        // Rebuilt for each setting so the computed columns of one pass do not remain in the next.
        PrintData d = kelvaro::test::rows(columns, values);
        addInvoiceComputedColumns(d, adicionales);
        // The expected values agree with the header table's arithmetic: SUBTOTALNETO 910 is
        // SUBTOTAL 1000 less DTOMONTO 100 plus ADICIONAL 10, as 412,604 − 4,126.04 + 2,000 is
        // 410,477.96 there, and SUBTMASDTO 920 is that plus SUMDTOIT 10. TOTALSINEXTRA is 1200 −
        // 50, PEDIDO6 keeps the last six characters of PV000123, and the SUM columns hold the same
        // totals on each row.
        const std::vector<Expected> expected = {
            {0, "VOLUMEN", money("0.012")},
            {0, "SUBTOTITLSINDTO", money("116")},
            {0, "CONSUMOUNIT", money("2")},
            {0, "NETOMASIVA", money("59.5")},
            {0, "NETOMASIMPTOS", money("62.5")},
            {1, "CONSUMOUNIT", money("7")}, // a quantity of 0 divides nothing
            {1, "NETOMASIVA", money("30")},
            {1, "NETOMASIMPTOS", money("30")},
            {1, "VOLUMEN", money("0")},
            {1, "TOTALSINCONS", money("960")},
            {1, "TOTALSINEXTRA", money("1150")},
            {1, "PEDIDO6", QStringLiteral("000123")},
            {1, "SUMDTOIT", money("10")},
            {1, "SUMCANT", money("2")},
            {1, "SUMVOLUMEN", money("0.012")},
            {1, "SUMDTOIT3M", money("3")},
            {0, "SUBTMASDTO", money("920")},
            {0, "SUBTOTALNETO", adicionales ? money("894") : money("910")},
        };
        // Compared as text, so a Money and its expected value match by their printed form and a
        // null matches a null.
        for (const Expected &e : expected)
            EXPECT_EQ(PrintData::textOf(d.value(e.row, QLatin1String(e.column))), PrintData::textOf(e.value))
                << e.column << " row " << e.row << (adicionales ? " with further discounts" : "");
    }
    // Without a unit discount anywhere there is no subtotal plus discounts.
    values[0][5] = QString();
    PrintData d = kelvaro::test::rows(columns, values);
    addInvoiceComputedColumns(d, false);
    // With no unit discount the column is null rather than equal to the net subtotal.
    EXPECT_TRUE(d.value(0, QStringLiteral("SUBTMASDTO")).isNull());
    // The net subtotal does not depend on the unit discount, so it stays 910.
    EXPECT_EQ(PrintData::textOf(d.value(0, QStringLiteral("SUBTOTALNETO"))), QStringLiteral("910"));
}

// The tables above name every code of the vocabulary, and the vocabulary every code of the tables.
TEST_F(InvoiceCodesTest, TheTablesCoverTheWholeVocabulary)
{
    const InvoiceCodes codes(fixtureContext());
    for (const CodeSet set : {CodeSet::Header, CodeSet::Item}) {
        QSet<QString> tabled;
        for (const CodeCase &c : set == CodeSet::Header ? headerCases() : itemCases())
            tabled.insert(QString::fromUtf8(c.code));
        for (const PictureCase &c : pictureCases())
            if (c.set == set)
                tabled.insert(QString::fromUtf8(c.code));
        const QStringList known = codes.codes().codes(set);
        // Compared as sets, so order is ignored but a code missing from either side fails the
        // test.
        EXPECT_EQ(QSet<QString>(known.begin(), known.end()), tabled);
    }
}

} // namespace
