/*
 * Builds the codes a type-33 return layout can print and runs that layout over one return.
 * `returnCodes` maps layout code names to columns of the `IMPR_DEVOLUCION` rows, each with the
 * kind its value prints as. It adds a base and a VAT code for each rate 0 to 14, the company
 * block, and three codes worked out at print time: the note's CUDE, the DIAN date and the QR.
 * `imprima_devolucion` opens the rows, picks the layout through the prefix, builds those codes
 * with the return's CUDE and hands rows, connection and options to a `LayoutPrinter`. It reports
 * success only when the run ends as `Printed`.
 */
#include "returns/return_print.h"

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/print/report_system.h"
#include "printing/dian_qr.h"
#include "printing/layout.h"
#include "printing/layout_printer.h"
#include "printing/layout_report.h"
#include "printing/print_data.h"

namespace kelvaro::returns {

using printing::CodeSet;
using printing::ColumnCode;
using printing::ValueKind;

namespace {

// Each entry is a code name as the layout writes it, the column of the `IMPR_DEVOLUCION` row it
// prints, and the kind that sets its format. These are added to the header set, so they print the
// document's values, not one line's.
const ColumnCode HeaderColumns[] = {
    {"PREFIJO", "PREF", ValueKind::Text},
    {"NUMERO", "NUMERO", ValueKind::Text},
    {"FECHA", "FECHA", ValueKind::Text},
    {"NIT", "NIT", ValueKind::Text},
    {"DV", "DV", ValueKind::Text},
    {"TERCERO NOMBRE", "NOMTERCERO", ValueKind::Text},
    {"TERCERO DIRECCION", "DIRECCION", ValueKind::Text},
    {"CLIENTE SUCURSAL", "SUCUR", ValueKind::Text},
    {"TERCERO CIUDAD", "CIUDAD", ValueKind::Text},
    {"TERCERO TELEFONO", "TELEFONO", ValueKind::Text},
    {"TERCERO CONTACTO", "CONTACTO", ValueKind::Text},
    {"TERCERO FAX", "FAX", ValueKind::Text},
    {"TERCERO CELULAR", "CEL", ValueKind::Text},
    {"CLIENTE CODIGO", "CODIGOCL", ValueKind::Text},
    {"ZONA CODIGO", "ZONACOD", ValueKind::Text},
    {"ZONA NOMBRE", "ZONANOM", ValueKind::Text},
    {"VENDEDOR", "VENDEDOR", ValueKind::Text},
    {"NOMBRE VENDEDOR", "NOMVENDEDOR", ValueKind::Text},
    {"REFERENCIA CLIENTE", "PACIENTE", ValueKind::Text},
    {"REFERENCIA NOMBRE", "NOMPACIENTE", ValueKind::Text},
    {"PUNTO DE VENTA", "PUNTOVTA", ValueKind::Text},
    {"NOMBRE PUNTO VENTA", "NOMPUNTOVTA", ValueKind::Text},
    {"BODEGA", "CODBODEGA", ValueKind::Text},
    {"NOMBRE BODEGA", "NOMBODEGA", ValueKind::Text},
    {"VEHICULO", "VEHICULO", ValueKind::Text},
    {"FACTURA", "FACTURA", ValueKind::Text},
    {"CUFE", "CUFE", ValueKind::Text},
    {"FECHA FACTURA", "FECFACDIAN", ValueKind::Text},
    {"REMISION", "REMISION", ValueKind::Text},
    {"MOTIVO DEVOLUCION", "MOTIVO", ValueKind::Text},
    {"PAGINAS TOTALES", "PAGTOTAL", ValueKind::Text},
    {"VALOR FLETE", "VRFLETE", ValueKind::Amount},
    {"SUBTOTAL", "SUBTOTAL", ValueKind::Amount},
    {"DESCUENTO PIE MONTO", "DTOMONTO", ValueKind::Amount},
    {"VALOR ADICIONAL", "ADICIONAL", ValueKind::Amount},
    {"IVA TOTAL", "IVAMONTO", ValueKind::Amount},
    {"DECRETO 2799", "DEC2799", ValueKind::Amount},
    {"RETEFUENTE MONTO", "RTEFTEMONTO", ValueKind::Amount},
    {"RETENCION IVA MONTO", "RTEIVAMONTO", ValueKind::Amount},
    {"RETENCION ICA MONTO", "RTEICAMONTO", ValueKind::Amount},
    {"RETENCION CREE MONTO", "RTECREEM", ValueKind::Amount},
    {"COMISION_MONTO", "COMIMONTO", ValueKind::Amount},
    {"VALOR EXTRA", "EXTRA", ValueKind::Amount},
    {"TOTAL FACTURA", "TOTALFAC", ValueKind::Amount},
    {"TOTAL A PAGAR", "TOTALPAGAR", ValueKind::Amount},
    {"TOTAL CONSUMO", "TOTCONSUMO", ValueKind::Amount},
    {"BASE INALC", "SUMAINALC", ValueKind::Amount},
    {"TOTAL INALC", "TOTINALC", ValueKind::Amount},
    {"TOTAL IMP BEBIDAS AZUCARADAS", "TOTIMPBA", ValueKind::Amount},
    {"TOTAL IMP ULTRAPROCESADOS", "TOTIMPUP", ValueKind::Amount},
    {"SUMA EXENTOS", "SUMAEX", ValueKind::Amount},
    {"SUMA GRAVADOS", "SUMAGR", ValueKind::Amount},
    {"TRM", "TRM", ValueKind::Quantity},
    {"NUMERO DE ITEMS", "NUMITEMS", ValueKind::Quantity},
    {"COMISION_PORCENTAJE", "COMIPORC", ValueKind::Percent},
    {"DESCUENTO PIE PORCENTAJE", "DTOPORC", ValueKind::Percent},
    {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", ValueKind::Percent},
    {"RETENCION IVA PORCENTAJE", "RTEIVAPORC", ValueKind::Percent},
    {"RETENCION ICA PORCENTAJE", "RTEICAPORC", ValueKind::Percent},
    {"RETENCION CREE PORCENTAJE", "RTECREEP", ValueKind::Percent},
};

// The per-line codes, added to the item set, so each prints the value of the row being printed.
const ColumnCode ItemColumns[] = {
    {"ARTICULO CODIGO", "ARTICULO", ValueKind::Text},
    {"ARTICULO DESCRIPCION", "ARTIDES", ValueKind::Text},
    {"NUMERO ITEM", "ITEM", ValueKind::Text},
    {"ARTICULO CODIGO BARRAS", "CODBAR", ValueKind::Text},
    {"LOTE", "LOTE", ValueKind::Text},
    {"UNIDAD", "UNIDAD", ValueKind::Text},
    {"FACTOR CANTIDAD", "FACTOR", ValueKind::Text},
    {"REFERENCIA ITEM", "REFITEM", ValueKind::Text},
    {"BODEGA ITEM", "BODITEM", ValueKind::Text},
    {"ARTICULO GRUPO", "GRUPO", ValueKind::Text},
    {"ARTICULO SUBGRUPO", "SUBGRUPO", ValueKind::Text},
    {"ARTICULO MARCA", "MARCA", ValueKind::Text},
    {"ARTICULO FABRICANTE", "FABR", ValueKind::Text},
    {"GRUPO NOMBRE", "NOMGRUPO", ValueKind::Text},
    {"SUBGRUPO NOMBRE", "NOMSUBG", ValueKind::Text},
    {"MARCA NOMBRE", "NOMMARCA", ValueKind::Text},
    {"FABRICANTE NOMBRE", "NOMFABR", ValueKind::Text},
    {"ARTICULO PESO", "PESO", ValueKind::Text},
    {"ARTICULO ANCHO", "ANCHO", ValueKind::Text},
    {"ARTICULO ALTO", "ALTO", ValueKind::Text},
    {"ARTICULO LARGO", "LARGO", ValueKind::Text},
    {"PRECIO UNITARIO", "PRUNIT", ValueKind::Amount},
    {"DESCUENTO ITEM MONTO", "DTOITMONTO", ValueKind::Amount},
    {"PRECIO NETO", "PRNETO", ValueKind::Amount},
    {"PRECIO NETO SIN IVA", "PRNETOSINIVA", ValueKind::Amount},
    {"IVA ITEM MONTO", "IVAITMONTO", ValueKind::Amount},
    {"IMPOCONSUMO ITEM", "CONSUMO", ValueKind::Amount},
    {"INALC ITEM", "INALC", ValueKind::Amount},
    {"TOTAL ITEM", "TOTAL", ValueKind::Amount},
    {"CANTIDAD", "CANT", ValueKind::Quantity},
    {"CANTIDAD CAJAS", "ALTERNATIVAS", ValueKind::Quantity},
    {"CANTIDAD UNIDADES", "PRINCIPALES", ValueKind::Quantity},
    {"IMP BEBIDAS ITEM", "ITIMPBA", ValueKind::Quantity},
    {"IMP ULTRAPROCESADOS ITEM", "ITIMPUPM", ValueKind::Quantity},
    {"IMP ULTRAPROCESADOS PORC", "ITIMPUPP", ValueKind::Quantity},
    {"SUBTOTAL ITEM", "SUBTOTIT", ValueKind::Quantity},
    {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", ValueKind::Percent},
    {"IVA ITEM PORCENTAJE", "IVAPORC", ValueKind::Percent},
};

} // namespace

printing::DataCodes returnCodes(const printing::CompanyBlock &empresa, const QString &cude)
{
    printing::DataCodes codes;
    codes.addColumns(CodeSet::Header, HeaderColumns);
    codes.addColumns(CodeSet::Item, ItemColumns);
    // "SUMA TARIFA n" and "IVA TARIFA n": base and VAT of the VAT rate whose code is n.
    static const std::vector<QByteArray> names = [] {
        // Built in groups of four per rate, in a fixed order: code, column, code, column. For n =
        // 3 the group is "SUMA TARIFA 3", "SUMA3", "IVA TARIFA 3", "IVA3". That gives 60 strings
        // and 30 codes for rates 0 to 14.
        std::vector<QByteArray> v;
        for (int n = 0; n <= 14; ++n)
            for (const char *f : {"SUMA TARIFA %1", "SUMA%1", "IVA TARIFA %1", "IVA%1"})
                v.push_back(QString::fromLatin1(f).arg(n).toLatin1());
        return v;
    }();
    std::vector<ColumnCode> tarifas;
    // Steps by two so each pair is (code, column). i = 0 gives "SUMA TARIFA 0" on "SUMA0", and i =
    // 2 gives "IVA TARIFA 0" on "IVA0". The pointers come from the static strings above, which
    // live for the whole run.
    for (size_t i = 0; i < names.size(); i += 2)
        tarifas.push_back({names[i].constData(), names[i + 1].constData(), ValueKind::Amount});
    codes.addColumns(CodeSet::Header, tarifas);
    printing::addCompanyCodes(codes, empresa);

    // The CUDE is captured by value when the codes are built, so every page of this print shows
    // the same text.
    codes.add(CodeSet::Header, QStringLiteral("CUFE NOTA"),
              [cude](const printing::CodeContext &c) { c.printText(cude); });
    // The date is queried each time the code prints rather than taken from the rows. An empty
    // result prints nothing, so the field stays blank until the date is recorded.
    codes.add(CodeSet::Header, QStringLiteral("FECHA DIAN"), [](const printing::CodeContext &c) {
        const QString fecha =
            c.lookup(QStringLiteral("SELECT DEVT_FECHADIAN FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = :ID"))
                .toString();
        if (!fecha.isEmpty())
            c.printText(fecha);
    });
    // Copied into a local so the QR lambda holds its own value and does not depend on `empresa`
    // still existing when the codes run.
    const QString nit = empresa.nit_compania;
    codes.add(CodeSet::Header, QStringLiteral("CODIGO QR"), [cude, nit](const printing::CodeContext &c) {
        // With no rows there is nothing to build the QR from, so the code prints nothing.
        if (!c.data || c.data->rowCount() == 0)
            return;
        // The DIAN's QR of a credit note carries its own CUDE where an invoice's carries its CUFE.
        printing::PrintData fila = *c.data;
        // A negative row is read as row 0, so -1 uses the first row's values.
        const int row = std::max(c.row, 0);
        // `fila` is a copy, so putting the CUDE into its CUFE column changes only what
        // `dianQrText` reads; the other codes still see the real CUFE.
        fila.setValue(row, QStringLiteral("CUFE"), cude);
        QString error;
        const std::optional<QString> text = printing::dianQrText(fila, row, nit, &error);
        // When no text could be built, the print is stopped with the error `dianQrText` reported.
        if (!text) {
            c.printer.stop(error);
        }
        // The QR is placed at the code's own position in a 1.5 by 1.5 box, with "código QR" as its
        // label.
        c.printPicture(printing::qrPicture(*text), QRectF(c.x, c.y, 1.5, 1.5), QStringLiteral("código QR"));
    });
    return codes;
}

bool imprima_devolucion(data::Connection &db, const ReturnPrint &p, const printing::CompanyBlock &empresa)
{
    data::Dataset filas(&db);
    // `ORDER BY` is appended only when `orden_grupo` is set; otherwise the rows come in the
    // procedure's own order.
    filas.setCommandText(QStringLiteral("SELECT * FROM IMPR_DEVOLUCION(:id, :ext)") +
                         (p.orden_grupo ? QStringLiteral(" ORDER BY GRUPO, ARTIDES") : QString()));
    filas.setParam(QStringLiteral("id"), p.id);
    // The procedure takes the currency choice as "S" or "N" rather than a boolean.
    filas.setParam(QStringLiteral("ext"), p.extranjera ? QStringLiteral("S") : QStringLiteral("N"));
    filas.setPacketRecords(0);
    // A failed open or a return with no rows ends here with false, before any layout is read.
    if (!filas.open() || filas.isEmpty())
        return false;
    const printing::PrintData datos = printing::PrintData::fromDataset(filas);
    // The prefix comes from the first row, and everything after it (layout lookup, printer, title)
    // uses that one value.
    const QString prefijo = datos.text(0, QStringLiteral("PREF"));
    // The electronic layout of the prefix, when one names it, else the prefix's own.
    const QString electronico =
        db.scalar(QStringLiteral(
                      "SELECT FIRST 1 PREF_PRE FROM FORMATOS WHERE TIDO_COD = 33 AND FORM_PREFFE = :p"),
                  {{QStringLiteral("p"), prefijo}})
            .toString();
    // `FIRST 1` keeps one match when several layouts name this electronic prefix. With no match
    // the text is empty and the return's own prefix is used.
    const std::optional<printing::Layout> layout =
        printing::loadLayout(db, 33, electronico.isEmpty() ? prefijo : electronico);
    if (!layout)
        return false;
    // The codes are rebuilt on every print so they carry this return's CUDE.
    const printing::DataCodes codes = returnCodes(empresa, p.cude);
    printing::LayoutOptions opciones;
    opciones.wordRules = false;
    opciones.accountingKinds = {QStringLiteral("C"), QStringLiteral("N")};
    opciones.accountingContinues = false;
    opciones.documentType = 33;
    printing::LayoutPrinter printer(*layout, codes, opciones);
    // The printer holds the addresses of `datos` and `db`. Both stay alive only until this
    // function returns, which is after `ejecute_formato` has finished.
    printer.datos = &datos;
    printer.conexion = &db;
    printer.id_documento = QString::number(p.id);
    printer.prefijo_documento = prefijo;
    // The print is marked voided only when `DEVT_ANULADO` is exactly "S". Any other value,
    // including none, prints as not voided.
    printer.anulada =
        db.scalar(QStringLiteral("SELECT DEVT_ANULADO FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = :id"),
                  {{QStringLiteral("id"), p.id}})
            .toString() == QLatin1String("S");
    printer.archivo_anulado = p.archivo_anulado;
    printer.imprimir_ceros = p.imprimir_ceros;

    printing::LayoutJob job;
    job.setup.impresora_fe = p.impresora_fe;
    job.setup.impresora_efactura = p.impresora_efactura;
    job.setup.previsualizar = p.previsualizar;
    job.rules.efacturaIsName = true;
    // Prefix and number are joined with no separator: prefix "DV" and number "120" give
    // "Devolución en venta No. DV120".
    job.titulo =
        QStringLiteral("Devolución en venta No. ") + prefijo + datos.text(0, QStringLiteral("NUMERO"));
    job.archivo_pdf = p.archivo_pdf;
    print::ReportSystem report;
    // The options dialog appears only when no PDF file is named and `previsualizar` is exactly
    // "SI".
    report.showSetup = p.archivo_pdf.isEmpty() && p.previsualizar == QLatin1String("SI");
    if (report.showSetup)
        report.setupTitle = QStringLiteral("Opciones");
    // Every run result other than `Printed` returns false, including one the user cancels.
    return printing::ejecute_formato(report, printer, job) == printing::LayoutRun::Printed;
}

} // namespace kelvaro::returns
