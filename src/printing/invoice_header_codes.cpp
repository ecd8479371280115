// The header and totals codes of the sales invoice layouts.

#include <QDate>
#include <cmath>

#include "platform/print/barcode.h"
#include "platform/print/page_canvas.h"
#include "printing/dian_qr.h"
#include "printing/invoice_codes.h"
#include "printing/layout.h"
#include "printing/layout_printer.h"
#include "printing/layout_text.h"
#include "printing/print_data.h"

namespace kelvaro::printing {

namespace {

// Codes that print a column of the current row as its text, cut and aligned by the item.
constexpr ColumnCode Texts[] = {
    {"PREFIJO", "PREF", ValueKind::Text},
    {"NUMERO", "NUMERO", ValueKind::Text},
    {"FECHA", "FECHA", ValueKind::Text},
    {"VENCE", "VENCE", ValueKind::Text},
    {"DIAS VENCE", "DIASVENCE", ValueKind::Text},
    {"CONTADO CREDITO", "CONTCRED", ValueKind::Text},
    {"FECHA ENTREGA", "ENTREGA", ValueKind::Text},
    {"NIT", "NIT", ValueKind::Text},
    {"CLIENTE NOMBRE", "NOMCLIENTE", ValueKind::Text},
    {"CLIENTE SUCURSAL", "SUCUR", ValueKind::Text},
    {"DV", "DV", ValueKind::Text},
    {"TERCERO DIRECCION", "DIRECCION", ValueKind::Text},
    {"TERCERO CIUDAD", "CIUDAD", ValueKind::Text},
    {"TERCERO TELEFONO", "TELEFONO", ValueKind::Text},
    {"TERCERO CONTACTO", "CONTACTO", ValueKind::Text},
    {"TERCERO FAX", "FAX", ValueKind::Text},
    {"TERCERO CELULAR", "CEL", ValueKind::Text},
    {"CLIENTE CODIGO", "CODIGOCL", ValueKind::Text},
    {"ZONA CODIGO", "ZONACOD", ValueKind::Text},
    {"ZONA NOMBRE", "ZONANOM", ValueKind::Text},
    {"VALE", "VALE", ValueKind::Text},
    {"FACTURAS MARCA", "FACMAR", ValueKind::Text},
    {"VENDEDOR", "VENDEDOR", ValueKind::Text},
    {"NOMBRE VENDEDOR", "NOMVENDEDOR", ValueKind::Text},
    {"PUNTO DE VENTA", "PUNTOVTA", ValueKind::Text},
    {"NOMBRE PUNTO VENTA", "NOMPUNTOVTA", ValueKind::Text},
    {"BODEGA", "CODBODEGA", ValueKind::Text},
    {"NOMBRE BODEGA", "NOMBODEGA", ValueKind::Text},
    {"REFERENCIA CLIENTE", "PACIENTE", ValueKind::Text},
    {"REFERENCIA NOMBRE", "NOMPACIENTE", ValueKind::Text},
    {"REFERENCIA DIRECCION", "DIRPACIENTE", ValueKind::Text},
    {"REFERENCIA CIUDAD", "CIUPACIENTE", ValueKind::Text},
    {"REFERENCIA TELEFONO", "TELPACIENTE", ValueKind::Text},
    {"REFERENCIA TRANSACCION", "TRPACIENTE", ValueKind::Text},
    {"DESPACHAR A", "DESPACHO", ValueKind::Text},
    {"TRANSPORTADOR", "TRANSPORTADOR", ValueKind::Text},
    {"CONVENIO", "CONVENIO", ValueKind::Text},
    {"MONEDA", "MONEDA", ValueKind::Text},
    {"DESCUENTO FINANCIERO FECHA", "FECHADTO", ValueKind::Text},
    {"CODIGO RECAUDO LEE", "CODRECAUDOR", ValueKind::Text},
    {"CUFE", "CUFE", ValueKind::Text},
    {"FECHA INICIAL", "FECINI", ValueKind::Text},
    {"FECHA FINAL", "FECFIN", ValueKind::Text},
    {"HORA REGISTRO", "HORA", ValueKind::Text},
    {"FORMA PAGO", "FORMAP", ValueKind::Text},
    {"FORMA PAGO 1", "FORMAPAGO1", ValueKind::Text},
    {"FORMA PAGO 2", "FORMAPAGO2", ValueKind::Text},
    {"FORMA PAGO 3", "FORMAPAGO3", ValueKind::Text},
    {"FORMA PAGO 4", "FORMAPAGO4", ValueKind::Text},
    {"FORMA PAGO 5", "FORMAPAGO5", ValueKind::Text},
    {"FORMA PAGO 6", "FORMAPAGO6", ValueKind::Text},
};

// Codes that print a column as a currency amount, with the decimals set by the item's
// DAFO_FORMATO.
constexpr ColumnCode Amounts[] = {
    {"SUBTOTAL", "SUBTOTAL", ValueKind::Amount},
    {"INGRESOS DE TERCEROS", "INGTERCEROS", ValueKind::Amount},
    {"INGRESOS PROPIOS", "INGPROPIOS", ValueKind::Amount},
    {"SUBTOTAL SIN IMPTOS", "TOTALSINCONS", ValueKind::Amount},
    {"SUBTOTAL NETO", "SUBTOTALNETO", ValueKind::Amount},
    {"SUBTOTAL MAS DESCUENTO ITEM", "SUBTMASDTO", ValueKind::Amount},
    {"DESCUENTO PIE MONTO", "DTOMONTO", ValueKind::Amount},
    {"VALOR ADICIONAL", "ADICIONAL", ValueKind::Amount},
    {"IVA TOTAL", "IVAMONTO", ValueKind::Amount},
    {"SALDO FACTURA", "CREDITO", ValueKind::Amount},
    {"DECRETO 2799", "DEC2799", ValueKind::Amount},
    {"RETEFUENTE MONTO", "RTEFTEMONTO", ValueKind::Amount},
    {"RETENCION IVA MONTO", "RTEIVAMONTO", ValueKind::Amount},
    {"RETENCION ICA MONTO", "RTEICAMONTO", ValueKind::Amount},
    {"RETENCION CREE MONTO", "RTECREEM", ValueKind::Amount},
    {"VALOR EXTRA", "EXTRA", ValueKind::Amount},
    {"TOTAL SIN EXTRA", "TOTALSINEXTRA", ValueKind::Amount},
    {"ANTICIPO", "ANTICIPO", ValueKind::Amount},
    {"RETEGARANTIA", "RETGARANTIA", ValueKind::Amount},
    {"DESCUENTO FINANCIERO MONTO", "DTOFMONTO", ValueKind::Amount},
    {"AIU ADMINISTRACION", "AIUADMON", ValueKind::Amount},
    {"AIU IMPREVISTOS", "AIUIMPRE", ValueKind::Amount},
    {"AIU UTILIDAD", "AIUUTIL", ValueKind::Amount},
    {"TOTAL FACTURA", "TOTALFAC", ValueKind::Amount},
    {"TOTAL A PAGAR", "TOTALPAGAR", ValueKind::Amount},
    {"TOTAL NETO", "TOTALNETO", ValueKind::Amount},
    {"TOTAL CONSUMO", "TOTCONSUMO", ValueKind::Amount},
    {"TOTAL IMPUESTO BOLSA", "TOTIMPBOLSA", ValueKind::Amount},
    {"BASE INALC", "SUMAINALC", ValueKind::Amount},
    {"TOTAL INALC", "TOTINALC", ValueKind::Amount},
    {"TOTAL IMP BEBIDAS AZUCARADAS", "TOTIMPBA", ValueKind::Amount},
    {"TOTAL IMP ULTRAPROCESADOS", "TOTIMPUP", ValueKind::Amount},
    {"TOTAL AHORRO", "TOTAHORRO", ValueKind::Amount},
    {"TOTAL BASE", "TOTBASE", ValueKind::Amount},
    {"SUMA DESCUENTOS ITEM", "SUMDTOIT", ValueKind::Amount},
    {"DESCUENTO 1 ITEM", "DTOITEM1", ValueKind::Amount},
    {"DESCUENTO 2 ITEM", "DTOITEM2", ValueKind::Amount},
    {"DESCUENTO 3 ITEM", "DTOITEM3", ValueKind::Amount},
    {"TOTAL DESCUENTOS ITEM", "TOTDESCITEM", ValueKind::Amount},
    {"SUMA EXENTOS", "SUMAEX", ValueKind::Amount},
    {"SUMA TARIFA 0", "SUMA0", ValueKind::Amount},
    {"SUMA TARIFA 1", "SUMA1", ValueKind::Amount},
    {"SUMA TARIFA 2", "SUMA2", ValueKind::Amount},
    {"SUMA TARIFA 3", "SUMA3", ValueKind::Amount},
    {"SUMA TARIFA 4", "SUMA4", ValueKind::Amount},
    {"SUMA TARIFA 5", "SUMA5", ValueKind::Amount},
    {"SUMA TARIFA 6", "SUMA6", ValueKind::Amount},
    {"SUMA TARIFA 7", "SUMA7", ValueKind::Amount},
    {"SUMA TARIFA 8", "SUMA8", ValueKind::Amount},
    {"SUMA TARIFA 9", "SUMA9", ValueKind::Amount},
    {"SUMA TARIFA 10", "SUMA10", ValueKind::Amount},
    {"SUMA TARIFA 11", "SUMA11", ValueKind::Amount},
    {"SUMA TARIFA 12", "SUMA12", ValueKind::Amount},
    {"SUMA TARIFA 13", "SUMA13", ValueKind::Amount},
    {"SUMA TARIFA 14", "SUMA14", ValueKind::Amount},
    // The sums of the three further discounts over the rows (the rows' own amounts are item codes).
    {"SUMA DESCUENTO 1", "SUMDTOIT1M", ValueKind::Amount},
    {"SUMA DESCUENTO 2", "SUMDTOIT2M", ValueKind::Amount},
    {"SUMA DESCUENTO 3", "SUMDTOIT3M", ValueKind::Amount},
    {"SUMA DESCUENTOS 123", "SUMDTOS", ValueKind::Amount},
    {"SUMA GRAVADOS", "SUMAGR", ValueKind::Amount},
    {"IVA TARIFA 0", "IVA0", ValueKind::Amount},
    {"IVA TARIFA 1", "IVA1", ValueKind::Amount},
    {"IVA TARIFA 2", "IVA2", ValueKind::Amount},
    {"IVA TARIFA 3", "IVA3", ValueKind::Amount},
    {"IVA TARIFA 4", "IVA4", ValueKind::Amount},
    {"IVA TARIFA 5", "IVA5", ValueKind::Amount},
    {"IVA TARIFA 6", "IVA6", ValueKind::Amount},
    {"IVA TARIFA 7", "IVA7", ValueKind::Amount},
    {"IVA TARIFA 8", "IVA8", ValueKind::Amount},
    {"IVA TARIFA 9", "IVA9", ValueKind::Amount},
    {"IVA TARIFA 10", "IVA10", ValueKind::Amount},
    {"IVA TARIFA 11", "IVA11", ValueKind::Amount},
    {"IVA TARIFA 12", "IVA12", ValueKind::Amount},
    {"IVA TARIFA 13", "IVA13", ValueKind::Amount},
    {"IVA TARIFA 14", "IVA14", ValueKind::Amount},
    {"RECIBIDO", "RECIBIDO", ValueKind::Amount},
    {"CAMBIO", "CAMBIO", ValueKind::Amount},
    {"MONTO PAGO 1", "MONTOPAGO1", ValueKind::Amount},
    {"MONTO PAGO 2", "MONTOPAGO2", ValueKind::Amount},
    {"MONTO PAGO 3", "MONTOPAGO3", ValueKind::Amount},
    {"MONTO PAGO 4", "MONTOPAGO4", ValueKind::Amount},
    {"MONTO PAGO 5", "MONTOPAGO5", ValueKind::Amount},
    {"MONTO PAGO 6", "MONTOPAGO6", ValueKind::Amount},
    {"MONTO PAGO EXTRANJERA 1", "MONTOPAGOE1", ValueKind::Amount},
    {"MONTO PAGO EXTRANJERA 2", "MONTOPAGOE2", ValueKind::Amount},
    {"MONTO PAGO EXTRANJERA 3", "MONTOPAGOE3", ValueKind::Amount},
    {"MONTO PAGO EXTRANJERA 4", "MONTOPAGOE4", ValueKind::Amount},
    {"MONTO PAGO EXTRANJERA 5", "MONTOPAGOE5", ValueKind::Amount},
    {"MONTO PAGO EXTRANJERA 6", "MONTOPAGOE6", ValueKind::Amount},
};

// Numbers printed without a currency symbol. "DESCUENTO FINANCIERO PORC." and "DESCUENTO
// FINANCIERO 0 PORC." both print DTOFPORC, the level-0 percentage of DiscountLevels.
constexpr ColumnCode Quantities[] = {
    {"TRM", "TRM", ValueKind::Quantity},
    {"DESCUENTO FINANCIERO PORC.", "DTOFPORC", ValueKind::Quantity},
    {"DESCUENTO FINANCIERO 0 PORC.", "DTOFPORC", ValueKind::Quantity},
    {"DESCUENTO FINANCIERO 1 PORC.", "DTOF1P", ValueKind::Quantity},
    {"DESCUENTO FINANCIERO 2 PORC.", "DTOF2P", ValueKind::Quantity},
    {"DESCUENTO FINANCIERO 3 PORC.", "DTOF3P", ValueKind::Quantity},
    {"PESO FACTURA", "SUMPESO", ValueKind::Quantity},
    {"SUMA CANTIDADES", "SUMCANT", ValueKind::Quantity},
    {"SUMA CAJAS", "TOTCAJAS", ValueKind::Quantity},
    {"SUMA PRINCIPALES", "SUMPRINC", ValueKind::Quantity},
    {"SUMA ALTERNATIVAS", "SUMALTER", ValueKind::Quantity},
    {"SUMA PESO", "PESOTOT", ValueKind::Quantity},
    {"SUMA VOLUMEN", "SUMVOLUMEN", ValueKind::Quantity},
    {"CARTERA INICIAL", "CARTINI", ValueKind::Quantity},
    {"CARTERA FINAL", "CARTFIN", ValueKind::Quantity},
    {"ABONOS PERIODO", "ABONOS", ValueKind::Quantity},
    {"CARGOS PERIODO", "CARGOS", ValueKind::Quantity},
    {"PUNTOS CLIENTE", "PUNTOS", ValueKind::Quantity},
    {"PUNTOS ACUMULADOS", "PUNTOSACUM", ValueKind::Quantity},
    {"PUNTOS POR VENCER", "PUNTOSVENC", ValueKind::Quantity},
};

// Percentages printed with fixed decimals and a trailing "%".
constexpr ColumnCode Percentages[] = {
    {"COMISION_PORCENTAJE", "COMIPORC", ValueKind::Percent},
    {"DESCUENTO PIE PORCENTAJE", "DTOPORC", ValueKind::Percent},
    {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", ValueKind::Percent},
    {"RETENCION IVA PORCENTAJE", "RTEIVAPORC", ValueKind::Percent},
    {"RETENCION ICA PORCENTAJE", "RTEICAPORC", ValueKind::Percent},
    {"RETENCION CREE PORCENTAJE", "RTECREEP", ValueKind::Percent},
};

// :ID is the invoice, any other :NAME that column of the print data.
constexpr LookupCode Queries[] = {
    {"FECHA DIAN", "SELECT FACT_FECHADIAN FROM FACTURAS WHERE FACT_ID = :ID"},
    {"NIT ORIGINAL", "SELECT TERC_NIT FROM FACTURAS WHERE FACT_ID = :ID"},
    {"DV ORIGINAL",
     "SELECT T.TERC_DV FROM FACTURAS F, TERCEROS T WHERE F.FACT_ID = :ID AND F.TERC_NIT = T.TERC_NIT"},
    {"CONTACTO SUCURSAL",
     "SELECT CLSU_CONTACTO FROM CLIENTE_SUCURSALES WHERE TERC_NIT = :NIT AND CLCU_COD = :SUCUR"},
    {"OBSERVACIONES SUCURSAL",
     "SELECT CLSU_OBS FROM CLIENTE_SUCURSALES WHERE TERC_NIT = :NIT AND CLCU_COD = :SUCUR"},
    {"TERCERO DIRECCION PRINCIPAL", "SELECT TERC_DIR FROM TERCEROS WHERE TERC_NIT = :NIT"},
    {"TERCERO CIUDAD PRINCIPAL", "SELECT TERC_CIU FROM TERCEROS WHERE TERC_NIT = :NIT"},
    {"TERCERO TELEFONO PRINCIPAL", "SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = :NIT"},
    {"TERCERO ACTIVIDAD ECONOMICA", "SELECT TERC_ACTIVIDAD FROM TERCEROS WHERE TERC_NIT = :NIT"},
    {"TERCERO RESPONSABILIDADES", "SELECT TERC_RESPRUT FROM TERCEROS WHERE TERC_NIT = :NIT"},
    // The order by the last six characters of the invoice's order number, for the invoice's customer.
    {"ORDEN CLIENTE", "SELECT PEDI_ORDENC FROM PEDIDOS WHERE PEDI_NUMERO = :PEDIDO6 AND TERC_NIT = :NIT",
     "PEDIDO"},
    {"PEDIDO CANAL",
     "SELECT C.CANA_NOM FROM PEDIDOS P, CANAL C WHERE P.PEDI_CANAL = C.CANA_ID AND P.PEDI_NUMERO = :PEDIDO6 "
     "AND P.TERC_NIT = :NIT",
     "PEDIDO"},
    {"NUMERO ORIGINAL PEDIDO",
     "SELECT PEDI_NROORI FROM PEDIDOS WHERE PEDI_NUMERO = :PEDIDO6 AND TERC_NIT = :NIT", "PEDIDO"},
    {"TERCERO CONDICIONES", "SELECT CLIE_INSTRUCCIONES FROM CLIENTES WHERE TERC_NIT = :NIT"},
    {"TERCERO CORREO", "SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = :NIT"},
    {"CORREO FACTURA ELECTRONICA", "SELECT TERC_EMAILFE FROM TERCEROS WHERE TERC_NIT = :NIT"},
    {"CLIENTE OBSERVACIONES", "SELECT TERC_OBS FROM TERCEROS WHERE TERC_NIT = :NIT"},
    {"CLIENTE ANIVERSARIO", "SELECT TERC_ANIV FROM TERCEROS WHERE TERC_NIT = :NIT"},
    {"CLIENTE GRUPO", "SELECT G.GRCA_NOMBRE FROM GRUPO_CARTERA G, CLIENTES C WHERE C.GRCA_COD = G.GRCA_COD "
                      "AND C.TERC_NIT = :NIT"},
    {"SUCURSAL GRUPO",
     "SELECT G.GRCA_NOMBRE FROM GRUPO_CARTERA G, CLIENTE_SUCURSALES C WHERE C.GRCA_COD = G.GRCA_COD "
     "AND C.TERC_NIT = :NIT AND C.CLCU_COD = :SUCUR"},
    {"TERCERO CODIGO CIUDAD", "SELECT CIUD_COD FROM TERCEROS WHERE TERC_NIT = :NIT"},
    {"SUCURSAL CODIGO CIUDAD",
     "SELECT CIUD_COD FROM CLIENTE_SUCURSALES WHERE TERC_NIT = :NIT AND CLCU_COD = :SUCUR"},
    {"CLIENTE LISTA", "SELECT L.LIPR_NOM FROM LISTA_PRECIOS L, CLIENTES C WHERE C.LIPR_COD = L.LIPR_COD AND "
                      "C.TERC_NIT = :NIT"},
    // An invoice without a salesperson has nothing to look up (its number would make no statement).
    {"VENDEDOR TELEFONOS", "SELECT VEND_TELEFONOS FROM VENDEDORES WHERE VEND_COD = :VENDEDOR", "VENDEDOR"},
    {"VENDEDOR CORREO", "SELECT VEND_EMAIL FROM VENDEDORES WHERE VEND_COD = :VENDEDOR", "VENDEDOR"},
    {"VENDEDOR DIRECCION", "SELECT VEND_DIRECCION FROM VENDEDORES WHERE VEND_COD = :VENDEDOR", "VENDEDOR"},
    {"TIPO ENTREGA",
     "SELECT T.TEEN_NOM FROM FACTURAS F, TERMINOS_ENTREGA T WHERE F.FACT_TIPOENTREGA = T.TEEN_ID "
     "AND F.FACT_ID = :ID"},
    {"REFERENCIA CORREO", "SELECT FACT_DETEMAIL FROM FACTURAS WHERE FACT_ID = :ID"},
    {"REFERENCIA MIPRES", "SELECT FACT_DETCLIMIPRES FROM FACTURAS WHERE FACT_ID = :ID"},
    {"REFERENCIA REGIMEN", "SELECT FACT_DETCLIREGIMEN FROM FACTURAS WHERE FACT_ID = :ID"},
    {"REFERENCIA CATEGORIA", "SELECT FACT_DETCLICATEGORIA FROM FACTURAS WHERE FACT_ID = :ID"},
    {"FECHA INICIO PERIODO", "SELECT FASS_FECINI FROM FACTURAS_SALUD WHERE FACT_ID = :ID"},
    {"FECHA FINAL PERIODO", "SELECT FASS_FECFIN FROM FACTURAS_SALUD WHERE FACT_ID = :ID"},
    {"ID DE ENTREGA", "SELECT FASS_IDENTREGA FROM FACTURAS_SALUD WHERE FACT_ID = :ID"},
    {"CONVENIO NOMBRE", "SELECT CNCV_NOMBRE FROM CONVENIOS_CARTERA WHERE CNVC_ID = :CONVENIO", "CONVENIO"},
    {"ORDEN DEL CLIENTE", "SELECT FACT_ORDENCLI FROM FACTURAS WHERE FACT_ID = :ID"},
    {"FORMA PAGO DIAN",
     "SELECT M.MEPA_NOMBRE FROM MEDIOS_PAGO_DIAN M, FORMAS_PAGO F WHERE F.FOPA_NOM = :FORMAP "
     "AND F.FOPA_CODDIAN = M.MEPA_ID",
     "FORMAP"},
    // The latest insert recorded for the invoice.
    {"FECHA REGISTRO",
     "SELECT FIRST 1 AUDI_FECHA FROM AUDITORIA WHERE TIDO_COD = 31 AND AUDI_OPER = 'I' AND AUDI_IDDOC = :ID "
     "ORDER BY AUDI_ID DESC"},
    {"USUARIO REGISTRO", "SELECT FIRST 1 AUDI_USUARIO FROM AUDITORIA WHERE TIDO_COD = 31 AND AUDI_OPER = 'I' "
                         "AND AUDI_IDDOC = :ID "
                         "ORDER BY AUDI_ID DESC"},
};

// The financial-discount columns of a level: percentage, amount, date.
struct DiscountLevel
{
    const char *percent;
    const char *amount;
    const char *date;
};
// The index is the level: 0 uses the columns of the plain financial discount, and 1 to 3 use their
// own numbered columns.
constexpr DiscountLevel DiscountLevels[] = {
    {"DTOFPORC", "DTOFMONTO", "FECHADTO"},
    {"DTOF1P", "DTOF1M", "DTOF1F"},
    {"DTOF2P", "DTOF2M", "DTOF2F"},
    {"DTOF3P", "DTOF3M", "DTOF3F"},
};

// A column of the current row as Money, for the arithmetic of the computed codes.
Money amount(const CodeContext &ctx, const char *column)
{
    return Money::fromVariant(ctx.column(QLatin1String(column)));
}

// The item's own position plus k lines of the layout.
CodeContext lineBelow(const CodeContext &ctx, int k)
{
    // Moves down k lines of FORM_ENTRELINEA layout units, converted to inches: with an interline
    // of 15 and k = 2, y moves down by uy(30). Only y changes; the item and row stay the same.
    CodeContext c = ctx;
    c.y = ctx.y + ctx.printer.uy(double(ctx.printer.layout().page.FORM_ENTRELINEA) * k);
    return c;
}

} // namespace

// The tables go in first, so any single code added after them would replace a table code of the
// same name.
void InvoiceCodes::addHeaderCodes()
{
    DataCodes &c = m_codes;
    const CodeSet H = CodeSet::Header;
    c.addColumns(H, Texts);
    c.addColumns(H, Amounts);
    c.addColumns(H, Quantities);
    c.addColumns(H, Percentages);
    c.addLookups(H, Queries);
    const auto add = [&c, H](const char *code, CodeProvider provider) {
        c.add(H, QString::fromUtf8(code), std::move(provider));
    };
    // Providers keep this pointer, so they read the context as it is at print time, not a copy
    // taken now.
    const InvoicePrintContext *ctxt = &m_context;

    // ---- texts made from the row ----
    add("TERCERO NOMBRE", [](const CodeContext &ctx) {
        // A customer marked to stand out prints in italics.
        const bool resaltar =
            ctx.lookup(QStringLiteral("SELECT CLIE_RESALTAR FROM CLIENTES WHERE TERC_NIT = :NIT"))
                .toString() == QLatin1String("S");
        // The CLIE_RESALTAR lookup runs each time this item prints; any value other than "S", or
        // no customer row, prints upright. Italic is switched off again right after, so it does
        // not carry into the items drawn next.
        ctx.printer.canvas().setItalic(resaltar);
        ctx.printText(ctx.text(QStringLiteral("NOMTERCERO")));
        ctx.printer.canvas().setItalic(false);
    });
    add("OBSERVACIONES", [ctxt](const CodeContext &ctx) {
        const QString obs = ctx.text(QStringLiteral("OBS"));
        // Only "SI" prints a memo, continued on the lines left on the sheet; any other setting
        // prints one line cut by the item.
        if (ctxt->observaciones_memo == QLatin1String("SI"))
            ctx.printMemo(obs, MemoRule::PageLines);
        else
            ctx.printText(obs);
    });
    add("COMISION_MONTO", [](const CodeContext &ctx) {
        // The stored amount as it is, four decimals, no grouping.
        const QVariant v = ctx.column(QStringLiteral("COMIMONTO"));
        // A null amount prints nothing.
        if (!v.isNull())
            ctx.printText(Money::fromVariant(v).toString(4));
    });
    // Any balance above zero prints CREDITO; zero or a negative balance prints CONTADO.
    add("CONTADO/CREDITO", [](const CodeContext &ctx) {
        // A balance left owed makes a credit sale.
        ctx.printText(amount(ctx, "CREDITO") > Money() ? QStringLiteral("CREDITO")
                                                       : QStringLiteral("CONTADO"));
    });
    // The number between asterisks: 123 prints as *123*.
    add("NUMERO BARRAS", [](const CodeContext &ctx) {
        ctx.printText(QLatin1Char('*') + ctx.text(QStringLiteral("NUMERO")) + QLatin1Char('*'));
    });
    add("NIT BARRAS", [](const CodeContext &ctx) {
        ctx.printText(QLatin1Char('*') + ctx.text(QStringLiteral("NIT")) + QLatin1Char('*'));
    });
    add("NUMERO COMPLETO BARRAS", [](const CodeContext &ctx) {
        const QString numero = ctx.text(QStringLiteral("NUMERO"));
        // The number is padded with zeros to eight digits but never cut. Prefix FV with number 123
        // gives *FV00000123*, while a ten-digit number stays whole.
        ctx.printText(QLatin1Char('*') + ctx.text(QStringLiteral("PREF")) +
                      numero.rightJustified(8, QLatin1Char('0')) + QLatin1Char('*'));
    });
    add("MOTIVO DESCUENTO", [](const CodeContext &ctx) {
        QStringList motivos;
        // Each motive counts only when its column is exactly "S"; with neither, an empty text is
        // printed.
        if (ctx.text(QStringLiteral("CUMPLE")) == QLatin1String("S"))
            motivos << QStringLiteral("DESCUENTO CUMPLEAÑOS");
        if (ctx.text(QStringLiteral("COMPRA1")) == QLatin1String("S"))
            motivos << QStringLiteral("DESCUENTO PRIMERA COMPRA");
        // Both in one text: two texts at one place would print over each other.
        ctx.printText(motivos.join(QStringLiteral(" - ")));
    });
    for (const auto &[code, column] : {std::pair{"FECHA LETRAS", "FECHA"}, std::pair{"VENCE LETRAS", "VENCE"},
                                       std::pair{"ENTREGA LETRAS", "ENTREGA"}}) {
        const QString col = QLatin1String(column);
        // The three dates print in words through dateInWords, which reads the column's value
        // rather than its text; each code gets its own column name copied in.
        add(code, [col](const CodeContext &ctx) { ctx.printText(dateInWords(ctx.column(col))); });
    }
    for (const auto &[code, column] :
         {std::pair{"TOTAL FACTURA LETRAS", "TOTALFAC"}, std::pair{"TOTAL A PAGAR LETRAS", "TOTALPAGAR"},
          std::pair{"TOTAL NETO LETRAS", "TOTALNETO"}}) {
        const char *col = column;
        // col points at a string literal that lives for the whole program, so capturing the
        // pointer is enough. Without a numero_a_letras function, nothing prints.
        add(code, [ctxt, col](const CodeContext &ctx) {
            if (ctxt->numero_a_letras)
                ctx.printText(ctxt->numero_a_letras(amount(ctx, col)));
        });
    }
    add("METODO PAGO DIAN", [](const CodeContext &ctx) {
        const QVariant contado =
            ctx.lookup(QStringLiteral("SELECT FACT_CONTADO FROM FACTURAS WHERE FACT_ID = :ID"));
        // Only "S" means cash; any other value, or no invoice row, prints "Crédito".
        ctx.printText(contado.toString() == QLatin1String("S") ? QStringLiteral("Contado")
                                                               : QStringLiteral("Crédito"));
    });
    add("PUNTOS FECHA VENCE", [](const CodeContext &ctx) {
        const QDate fecha = ctx.column(QStringLiteral("FECHA")).toDate();
        // Prints the invoice date moved back 335 days, as date text; an empty or invalid date
        // prints nothing.
        if (fecha.isValid())
            ctx.printText(PrintData::textOf(fecha.addDays(-335)));
    });
    for (const auto &[code, column] : {std::pair{"SUBTOTAL MONEDA EXTRANJERA", "SUBTOTAL"},
                                       std::pair{"TOTAL MONEDA EXTRANJERA", "TOTALFAC"}}) {
        const char *col = column;
        add(code, [col](const CodeContext &ctx) {
            // Without an exchange rate there is no amount in another currency.
            const Money trm = amount(ctx, "TRM");
            // A rate of zero or less prints nothing. Otherwise SUBTOTAL 4,000,000 with TRM 4,000
            // prints 1,000 in the currency format.
            if (trm > Money())
                ctx.printNumber(QVariant::fromValue(amount(ctx, col).divided(trm)), true);
        });
    }

    // ---- the page and the copy ----
    add("NUMERO PAGINA", [](const CodeContext &ctx) { ctx.printText(QString::number(ctx.printer.pagina)); });
    add("PAGINAS TOTALES", [](const CodeContext &ctx) {
        const int porPagina =
            ctx.lookup(QStringLiteral(
                           "SELECT FORM_NROITEMS FROM FORMATOS WHERE TIDO_COD = 31 AND PREF_PRE = :PREF"))
                .toInt();
        // Pages are rounded up: 23 rows at 10 items a page gives (23 + 9) / 10 = 3. With no format
        // row for the prefix the value reads as 0, nothing prints, and the division by zero is
        // never reached.
        if (porPagina != 0 && ctx.data)
            ctx.printText(QString::number((ctx.data->rowCount() + porPagina - 1) / porPagina));
    });
    add("NUMERO DE ITEMS", [](const CodeContext &ctx) {
        // Text lines (article ".t...") are not items.
        const QVariant n =
            ctx.lookup(QStringLiteral("SELECT COUNT(FADE_ITEM) FROM FACTURAS_DETALLE WHERE "
                                      "SUBSTRING(ARTI_COD FROM 1 FOR 2) <> '.t' AND FACT_ID = :ID"));
        // A count of zero prints nothing.
        if (n.toInt() != 0)
            ctx.printNumber(n, false);
    });
    add("NOMBRE COPIA", [](const CodeContext &ctx) {
        ctx.printText(PrintData::textOf(ctx.lookup(QStringLiteral("SELECT COPIA FROM NRO_COPIA(31, :ID)"))));
    });

    // ---- documents of the invoice ----
    add("NUMERO AUTORIZACION", [ctxt](const CodeContext &ctx) {
        // An invoice without an authorisation number prints nothing and runs no statement.
        if (ctx.text(QStringLiteral("AUTORIZACION")).isEmpty())
            return;
        // Range ends as whole numbers of any length: a range of nine digits must not stop the print.
        QString sql = QStringLiteral("SELECT AUTO_NUMERO || ' de ' || REPLACE(CAST(AUTO_FECHA AS "
                                     "VARCHAR(10)), '-', '/') || ' del ' || "
                                     "PREF_PRE || ' ' || CAST(CAST(AUTO_INICIAL AS BIGINT) AS VARCHAR(20)) "
                                     "|| ' al ' || PREF_PRE || ' ' || "
                                     "CAST(CAST(AUTO_FINAL AS BIGINT) AS VARCHAR(20))");
        // With the setting on, the text ends with the authorisation's life in 30-day months: 360
        // days between AUTO_FECHA and AUTO_VENCE gives " vigencia 12 meses".
        if (ctxt->vigencia_autorizacion)
            sql += QStringLiteral(
                " || ' vigencia ' || CAST((AUTO_VENCE - AUTO_FECHA) / 30 AS INTEGER) || ' meses'");
        // :PREF and :AUTORIZACION are bound from the row's columns of those names.
        sql +=
            QStringLiteral(" FROM AUTORIZACIONES WHERE TIDO_COD = 31 AND PREF_PRE = :PREF AND AUTO_NUMERO = "
                           ":AUTORIZACION");
        ctx.printText(PrintData::textOf(ctx.lookup(sql)));
    });
    for (const auto &[code, tipo, column] :
         {std::tuple{"COTIZACION", 35, "COTIZACION"}, std::tuple{"PEDIDO", 34, "PEDIDO"},
          std::tuple{"REMISION", 32, "REMISION"}}) {
        // The document type is written into the statement once, at registration; only :ID is bound
        // at print time.
        const QString sql = QStringLiteral("SELECT PREFIJO || NUMERO FROM CRUCES_DOCUMENTOS(31, :ID, 'S') "
                                           "WHERE TIPODES = %1")
                                .arg(tipo);
        const QString col = QLatin1String(column);
        add(code, [sql, col](const CodeContext &ctx) {
            QStringList documentos;
            for (const QVariantList &row : ctx.rows(sql))
                documentos << PrintData::textOf(row.value(0));
            // Several crossed documents print joined by commas; with none, the row's own column
            // prints instead.
            ctx.printText(documentos.isEmpty() ? ctx.text(col) : documentos.join(QLatin1Char(',')));
        });
    }
    add("CUOTA VENCE", [ctxt](const CodeContext &ctx) {
        // When instalments are not stored, nothing is looked up.
        if (!ctxt->cuotas_credito)
            return;
        const auto cuotas = ctx.rows(QStringLiteral("SELECT CC.CRCC_VENCE FROM CREDITO_CARTERA_CUOTAS CC, "
                                                    "CREDITO_CARTERA C WHERE C.CRCA_ID = CC.CRCA_ID "
                                                    "AND C.CRCA_ANULADO = 'N' AND C.CRCA_TIPODOC = 31 AND "
                                                    "C.CRCA_IDDOC = :ID ORDER BY CC.CRCC_VENCE"));
        // Instalment k prints k lines below the item. CUOTA MONTO runs the same statement in the
        // same order, so each amount lands on the line of its due date.
        for (int k = 0; k < int(cuotas.size()); ++k)
            lineBelow(ctx, k).printText(PrintData::textOf(cuotas[size_t(k)].value(0)));
    });
    add("CUOTA MONTO", [ctxt](const CodeContext &ctx) {
        if (!ctxt->cuotas_credito)
            return;
        const auto cuotas = ctx.rows(QStringLiteral("SELECT CC.CRCC_MONTO FROM CREDITO_CARTERA_CUOTAS CC, "
                                                    "CREDITO_CARTERA C WHERE C.CRCA_ID = CC.CRCA_ID "
                                                    "AND C.CRCA_ANULADO = 'N' AND C.CRCA_TIPODOC = 31 AND "
                                                    "C.CRCA_IDDOC = :ID ORDER BY CC.CRCC_VENCE"));
        for (int k = 0; k < int(cuotas.size()); ++k)
            lineBelow(ctx, k).printNumber(cuotas[size_t(k)].value(0), false);
    });

    // ---- prompt-payment discounts of levels 0 to 3 ----
    for (int level = 0; level < 4; ++level) {
        // Levels 0 to 3 map to DiscountLevels in order. Each level gets four codes named from this
        // prefix, such as "DESCUENTO FINANCIERO 2 PAGAR".
        const DiscountLevel l = DiscountLevels[level];
        const QString prefix = QStringLiteral("DESCUENTO FINANCIERO %1 ").arg(level);
        // The amounts and the text print only for a level with a date and a percentage.
        const auto applies = [l](const CodeContext &ctx) {
            // A level applies only when it has a date text and a non-zero percentage; otherwise
            // all four of its codes print nothing.
            return !ctx.text(QLatin1String(l.date)).isEmpty() && !amount(ctx, l.percent).isZero();
        };
        // Registered through m_codes directly, since the add helper only takes a literal code.
        m_codes.add(H, prefix + QStringLiteral("MONTO"), [l, applies](const CodeContext &ctx) {
            if (applies(ctx))
                ctx.printNumber(ctx.column(QLatin1String(l.amount)), true);
        });
        m_codes.add(H, prefix + QStringLiteral("PAGAR"), [l, applies](const CodeContext &ctx) {
            // The total less the level's discount: TOTALFAC 1,000,000 with a discount amount of
            // 20,000 prints 980,000.
            if (applies(ctx))
                ctx.printNumber(QVariant::fromValue(amount(ctx, "TOTALFAC") - amount(ctx, l.amount)), true);
        });
        m_codes.add(H, prefix + QStringLiteral("NETO"), [l, applies](const CodeContext &ctx) {
            // This also subtracts the withholdings at source, on VAT and on ICA, but not CREE.
            // With RTEFTEMONTO 25,000, RTEIVAMONTO 0 and RTEICAMONTO 4,140, the example above
            // prints 950,860.
            if (applies(ctx))
                ctx.printNumber(QVariant::fromValue(amount(ctx, "TOTALFAC") - amount(ctx, "RTEFTEMONTO") -
                                                    amount(ctx, "RTEIVAMONTO") - amount(ctx, "RTEICAMONTO") -
                                                    amount(ctx, l.amount)),
                                true);
        });
        m_codes.add(H, prefix + QStringLiteral("FECHA"), [l, applies](const CodeContext &ctx) {
            // The percentage prints with one decimal in the printer's number format, so 2 prints
            // as 2.0 with the format's separator. The text ends in "Valor a pagar " with no amount
            // of its own.
            if (applies(ctx))
                ctx.printText(QStringLiteral("Si paga antes de ") + ctx.text(QLatin1String(l.date)) +
                              QStringLiteral(" descuente ") +
                              ctx.printer.formato.number(amount(ctx, l.percent), 1) +
                              QStringLiteral("%  Valor a pagar "));
        });
    }

    // ---- the company, the user, the settings ----
    const auto fixed = [&add, ctxt](const char *code, QString InvoicePrintContext::*field) {
        // The field is read through the member pointer each time the code prints.
        add(code, [ctxt, field](const CodeContext &ctx) { ctx.printText(ctxt->*field); });
    };
    // The company and user codes are built from the context's company fields.
    addCompanyCodes(c, m_context);
    fixed("PROVEEDOR TECNOLOGIGO", &InvoicePrintContext::proveedor_tecnologico);
    add("MENSAJE SEGUNDA IMPRESORA", [ctxt](const CodeContext &ctx) {
        // This is read at print time, so setSegundaImpresora between copies decides which copies
        // carry the message.
        if (ctxt->segunda_impresora)
            ctx.printText(ctxt->mensaje_segunda_impresora);
    });
    add("LINK DE PAGO", [](const CodeContext &ctx) {
        // A fixed address printed as a wrapped memo that does not continue on a new page: only the
        // lines that fit are printed.
        ctx.printMemo(QStringLiteral("https://www.kelvaro.com.co/pagos"), MemoRule::PageLinesOnly);
    });

    // ---- pictures and barcodes ----
    add("CODIGO QR", [ctxt](const CodeContext &ctx) {
        // Without print data there is no row to build the text from.
        if (!ctx.data)
            return;
        QString error;
        // The QR text takes the current row's columns and the issuer's tax id from the context. An
        // invoice number that is not a whole number yields the message passed to stop.
        const std::optional<QString> text = dianQrText(*ctx.data, ctx.row, ctxt->nit_compania, &error);
        if (!text)
            ctx.printer.stop(error);
        // The 250 x 270 picture is stretched into 1.5 x 1.5 in. The symbol therefore covers the
        // full width and 250/270 of the height, about 1.39 in.
        ctx.printPicture(qrPicture(*text), QRectF(ctx.x, ctx.y, 1.5, 1.5), QStringLiteral("del código QR"));
    });
    add("CODIGO RECAUDO", [](const CodeContext &ctx) {
        // Bars 0.013 in wide and half an inch high, centred on the item, without text.
        const QString codigo = ctx.text(QStringLiteral("CODRECAUDO"));
        const print::LinearBarcode bars = print::encodeBarcode(print::BarcodeType::Code128, codigo);
        // An empty code, or one that Code 128 cannot encode, prints nothing.
        if (codigo.isEmpty() || !bars.ok())
            return;
        const double bar = 0.013;
        // Starting half the symbol's width left of x centres the bars: 100 modules at 0.013 in
        // make 1.3 in, drawn from x - 0.65.
        ctx.printer.canvas().barcode(print::BarcodeType::Code128, ctx.x - bars.modules * bar / 2, ctx.y, bar,
                                     0.5, codigo);
    });
    add("CODIGO CUFE", [](const CodeContext &ctx) {
        // The symbol with a margin of ten modules all round, stretched over 6 x 0.5 inches.
        const QString cufe = ctx.text(QStringLiteral("CUFE"));
        const print::LinearBarcode bars = print::encodeBarcode(print::BarcodeType::Code128, cufe);
        if (cufe.isEmpty() || !bars.ok())
            return;
        constexpr double Margin = 10, Height = 25;
        // Bar width and height unit are chosen so that symbol plus margins fill 6 x 0.5 in. For
        // example, 300 modules give 6 / 320 = 0.01875 in per bar, and the unit is 0.5 / 45 ≈
        // 0.0111 in, so the bars stand 25 units, about 0.28 in, high.
        const double bar = 6.0 / (bars.modules + 2 * Margin);
        const double unit = 0.5 / (Height + 2 * Margin);
        // The drawing starts one margin in from the item's place on each axis.
        ctx.printer.canvas().barcode(print::BarcodeType::Code128, ctx.x + Margin * bar, ctx.y + Margin * unit,
                                     bar, Height * unit, cufe);
    });
}

} // namespace kelvaro::printing
