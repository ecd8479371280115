// The item-row codes of the sales invoice layouts.

#include <QImage>

#include "printing/dian_qr.h"
#include "printing/invoice_codes.h"
#include "printing/layout.h"
#include "printing/layout_printer.h"
#include "printing/print_data.h"

namespace kelvaro::printing {

namespace {

// Registers the item-row print codes of the sales invoice layouts in the shared code table.
// Columns maps each layout code to a column of the item row and a value kind, and Lookups maps
// codes to one-value queries run per row; addItemCodes registers both tables and then writes out
// the codes that compute, choose or draw. Item hooks keep a running row number and the source
// document of the previous row, and "NUMERO RENGLON" and the per-source lookups read both. So
// rowPrinting must run before a row's codes and rowVisited after them, or the numbers lag and
// every row matches its own source.
constexpr ColumnCode Columns[] = {
    {"ARTICULO CODIGO", "ARTICULO", ValueKind::Text},
    {"ARTICULO DESCRIPCION", "ARTIDES", ValueKind::Text},
    {"ARTICULO DESCRIPCION CORTA", "DESCORTA", ValueKind::Text},
    {"UNIDAD", "UNIDAD", ValueKind::Text},
    {"UNIDAD ALTERNATIVA", "UNIALTERNA", ValueKind::Text},
    {"UNIDAD RESALTAR", "UNDRESALTAR", ValueKind::Text},
    {"NUMERO ITEM", "ITEM", ValueKind::Text},
    {"ARTICULO LLEVAR", "LLEVAR", ValueKind::Text},
    {"LOTE", "LOTE", ValueKind::Text},
    {"LOTE VENCE", "VLOTE", ValueKind::Text},
    {"LISTA PRECIOS", "LISTAPR", ValueKind::Text},
    {"REFERENCIA ITEM", "REFITEM", ValueKind::Text},
    {"BODEGA ITEM", "BODITEM", ValueKind::Text},
    {"NOMBRE VENDEDOR REMISION", "NOMVENDREM", ValueKind::Text},
    {"STAND ITEM", "STAND", ValueKind::Text},
    {"ARTICULO GRUPO", "GRUPO", ValueKind::Text},
    {"ARTICULO SUBGRUPO", "SUBGRUPO", ValueKind::Text},
    {"ARTICULO MARCA", "MARCA", ValueKind::Text},
    {"ARTICULO FABRICANTE", "FABR", ValueKind::Text},
    {"GRUPO NOMBRE", "NOMGRUPO", ValueKind::Text},
    {"SUBGRUPO NOMBRE", "NOMSUBG", ValueKind::Text},
    {"MARCA NOMBRE", "NOMMARCA", ValueKind::Text},
    {"FABRICANTE NOMBRE", "NOMFABR", ValueKind::Text},

    {"CANTIDAD", "CANT", ValueKind::Quantity},
    {"CANTIDAD CAJAS", "ALTERNATIVAS", ValueKind::Quantity},
    {"CANTIDAD UNIDADES", "PRINCIPALES", ValueKind::Quantity},
    {"CAJAS", "CAJAS", ValueKind::Quantity},
    {"PRECIO REFERENCIA", "PRECIOREF", ValueKind::Amount},
    {"PRECIO UNITARIO", "PRUNIT", ValueKind::Amount},
    {"DESCUENTO ITEM MONTO", "DTOITMONTO", ValueKind::Quantity},
    {"DESCUENTO 1 MONTO", "DTOIT1M", ValueKind::Quantity},
    {"DESCUENTO 2 MONTO", "DTOIT2M", ValueKind::Quantity},
    {"DESCUENTO 3 MONTO", "DTOIT3M", ValueKind::Quantity},
    {"PRECIO NETO", "PRNETO", ValueKind::Quantity},
    {"PRECIO SIN IVA", "PRSINIVA", ValueKind::Quantity},
    {"PRECIO NETO SIN IVA", "PRNETOSINIVA", ValueKind::Quantity},
    {"PRECIO NETO MAS IVA", "NETOMASIVA", ValueKind::Quantity},
    {"PRECIO NETO MAS IMPTOS", "NETOMASIMPTOS", ValueKind::Quantity},
    {"BASE ITEM", "BASE", ValueKind::Amount},
    {"IVA ITEM MONTO", "IVAITMONTO", ValueKind::Amount},
    {"IMPOCONSUMO UNITARIO", "CONSUMOUNIT", ValueKind::Amount},
    {"IMPOCONSUMO ITEM", "CONSUMO", ValueKind::Amount},
    {"IMPUESTO BOLSA ITEM", "IMPBOLSA", ValueKind::Amount},
    {"IMP BEBIDAS ITEM", "ITIMPBA", ValueKind::Amount},
    {"IMP ULTRAPROCESADOS ITEM", "ITIMPUPM", ValueKind::Amount},
    {"IMP ULTRAPROCESADOS PORC", "ITIMPUPP", ValueKind::Quantity},
    {"AHORRO ITEM", "AHORRO", ValueKind::Quantity},
    {"INALC ITEM", "INALC", ValueKind::Amount},
    {"SUBTOTAL ITEM SIN DESCUENTO", "SUBTOTITLSINDTO", ValueKind::Amount},
    {"SUBTOTAL ITEM", "SUBTOTIT", ValueKind::Amount},
    {"TOTAL ITEM", "TOTAL", ValueKind::Quantity},
    {"ARTICULO VOLUMEN", "VOLUMEN", ValueKind::Quantity},

    {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", ValueKind::Percent},
    {"DESCUENTO 1 PORCENTAJE", "DTOIT1", ValueKind::Percent},
    {"DESCUENTO 2 PORCENTAJE", "DTOIT2", ValueKind::Percent},
    {"DESCUENTO 3 PORCENTAJE", "DTOIT3", ValueKind::Percent},
    {"PORCENTAJE ITEM", "PORCBASE", ValueKind::Percent},
    {"IVA ITEM PORCENTAJE", "IVAPORC", ValueKind::Percent},
};

// A lookup of the item rows, made only on rows where the column `needs` has a value (a row without an
// article, a source document or a line number finds nothing, and an empty number makes no statement).
// `barcode` prints the value between asterisks (for a barcode font); `perSource` prints only on the first
// row of a run of rows from one order or delivery note.
struct ItemLookup
{
    // The layout code this lookup is registered under in the Item code set.
    const char *code;
    const char *needs;
    // Named parameters (:ARTICULO, :UNIDAD, :ID, :ITEM, :BODITEM, :IDORI) are bound by ctx.lookup,
    // and the result is read as one value.
    const char *sql;
    bool barcode = false;
    bool perSource = false;
};

// Each entry becomes its own provider in addItemCodes. Every entry that needs IDORI is perSource.
// The order (PEDIDOS) and delivery note (REMISIONES_VENTA) queries share :IDORI, so a layout can
// place both, and the empty-result check prints only the one whose table yields a value.
constexpr ItemLookup Lookups[] = {
    {"ARTICULO INVIMA", "ARTICULO", "SELECT ARTI_INVIMA FROM ARTICULO WHERE ARTI_COD = :ARTICULO"},
    {"ARTICULO CUM", "ARTICULO", "SELECT ARTI_CUM FROM ARTICULO WHERE ARTI_COD = :ARTICULO"},
    {"ARTICULO IUM", "ARTICULO", "SELECT ARTI_IUM FROM ARTICULO WHERE ARTI_COD = :ARTICULO"},
    {"ARTICULO BARRAS", "ARTICULO",
     "SELECT FIRST 1 COBA_COD FROM BARRAS_ARTICULO WHERE COBA_ACTIVO = 'S' AND ARTI_COD = :ARTICULO "
     "AND COBA_UNIDAD = :UNIDAD",
     true},
    {"URL ARTICULO", "ARTICULO", "SELECT ARTI_URL FROM ARTICULO WHERE ARTI_COD = :ARTICULO", true},
    {"MANDANTE ITEM", "ITEM",
     "SELECT FADE_MANDANTE FROM FACTURAS_DETALLE WHERE FACT_ID = :ID AND FADE_ITEM = :ITEM"},
    {"MANDANTE ITEM NOMBRE", "ITEM",
     "SELECT T.TERC_NOM FROM FACTURAS_DETALLE FD, TERCEROS T WHERE FD.FACT_ID = :ID AND FD.FADE_ITEM = :ITEM "
     "AND FD.FADE_MANDANTE = T.TERC_NIT"},
    {"NOMBRE BODEGA ITEM", "BODITEM", "SELECT BODE_NOM FROM BODEGA WHERE BODE_COD = :BODITEM"},
    {"TARIFA IVA", "ITEM",
     "SELECT T.TAIV_CODNOM FROM TARIFA_IVA T, FACTURAS_DETALLE FD WHERE T.TAIV_COD = FD.FADE_TIVA "
     "AND FD.FADE_ITEM = :ITEM AND FD.FACT_ID = :ID"},
    {"PREFIJO PEDIDO ITEM", "IDORI", "SELECT PREF_PRE FROM PEDIDOS WHERE PEDI_ID = :IDORI", false, true},
    {"PREFIJO REMISION ITEM", "IDORI", "SELECT PREF_PRE FROM REMISIONES_VENTA WHERE REVT_ID = :IDORI", false,
     true},
    {"NUMERO PEDIDO ITEM", "IDORI", "SELECT PEDI_NUMERO FROM PEDIDOS WHERE PEDI_ID = :IDORI", false, true},
    {"NUMERO REMISION ITEM", "IDORI", "SELECT REVT_NUMERO FROM REMISIONES_VENTA WHERE REVT_ID = :IDORI",
     false, true},
    {"ORDEN PEDIDO ITEM", "IDORI", "SELECT PEDI_ORDENC FROM PEDIDOS WHERE PEDI_ID = :IDORI", false, true},
    {"ORDEN REMISION ITEM", "IDORI", "SELECT REVT_ORDENCLI FROM REMISIONES_VENTA WHERE REVT_ID = :IDORI",
     false, true},
    {"PACIENTE PEDIDO", "IDORI", "SELECT PEDI_DETCLI FROM PEDIDOS WHERE PEDI_ID = :IDORI", false, true},
    {"PACIENTE REMISION", "IDORI", "SELECT REVT_DETCLI FROM REMISIONES_VENTA WHERE REVT_ID = :IDORI", false,
     true},
    {"NOMBRE PACIENTE PEDIDO", "IDORI", "SELECT PEDI_DETCLINOM FROM PEDIDOS WHERE PEDI_ID = :IDORI", false,
     true},
    {"NOMBRE PACIENTE REMISION", "IDORI",
     "SELECT REVT_DETCLINOM FROM REMISIONES_VENTA WHERE REVT_ID = :IDORI", false, true},
    {"NOMBRE VENDEDOR PEDIDO", "IDORI",
     "SELECT V.VEND_NOMBRE FROM PEDIDOS P, VENDEDORES V WHERE P.VEND_COD = V.VEND_COD AND P.PEDI_ID = :IDORI",
     false, true},
};

// A number column as plain text ("12", "0.5"), whatever form the database gave it.
QString plainNumber(const QVariant &v)
{
    // Null is caught before Money, so a missing value prints as empty text.
    return v.isNull() ? QString() : Money::fromVariant(v).toPlainString();
}

// QVariant::toLongLong yields 0 for a null or non-numeric IDORI, the same value the started hook
// resets to.
qint64 sourceOf(const PrintData &data, int row)
{
    return data.value(row, QStringLiteral("IDORI")).toLongLong();
}

} // namespace

void InvoiceCodes::addItemCodes()
{
    DataCodes &c = m_codes;
    const CodeSet I = CodeSet::Item;
    // Registers the whole Columns table in one call, so those codes need no provider here.
    c.addColumns(I, Columns);
    // Every code below goes into the Item set through this wrapper.
    const auto add = [&c, I](const char *code, CodeProvider provider) {
        c.add(I, QString::fromUtf8(code), std::move(provider));
    };
    // A pointer, not a copy, so the memo codes read the layout options when they print, not when
    // they are registered.
    const InvoicePrintContext *ctxt = &m_context;

    // The pass numbers the rows that carry an article, and remembers where the previous row came from.
    c.itemHooks.started = [this] {
        m_renglon = 0;
        m_origenAnterior = 0;
    };
    c.itemHooks.rowPrinting = [this](const PrintData &data, int row) {
        // Rows without an article do not advance the count: rows with an article, without one,
        // with one are numbered 1, nothing, 2.
        if (!data.text(row, QStringLiteral("ARTICULO")).isEmpty())
            ++m_renglon;
    };
    c.itemHooks.rowVisited = [this](const PrintData &data, int row) {
        // Records the row's source only after its codes ran, so the perSource check compares
        // against the row above.
        m_origenAnterior = sourceOf(data, row);
    };

    // Prints the count rowPrinting has already advanced for this row, and nothing on rows without
    // an article, matching the hook's skip.
    add("NUMERO RENGLON", [this](const CodeContext &ctx) {
        if (!ctx.text(QStringLiteral("ARTICULO")).isEmpty())
            ctx.printText(QString::number(m_renglon));
    });
    // Unlike the barcode lookups, this prints even when CODBAR is empty, as "**".
    add("ARTICULO CODIGO BARRAS", [](const CodeContext &ctx) {
        ctx.printText(QLatin1Char('*') + ctx.text(QStringLiteral("CODBAR")) + QLatin1Char('*'));
    });
    add("FACTOR CANTIDAD", [](const CodeContext &ctx) {
        // The " x " prefix always prints: FACTOR 12 gives " x 12", a null FACTOR gives " x ".
        ctx.printText(QStringLiteral(" x ") + plainNumber(ctx.column(QStringLiteral("FACTOR"))));
    });
    for (const auto &[code, column] :
         {std::pair{"ARTICULO PESO", "PESO"}, std::pair{"ARTICULO ANCHO", "ANCHO"},
          std::pair{"ARTICULO ALTO", "ALTO"}, std::pair{"ARTICULO LARGO", "LARGO"}}) {
        // Copied into a QString so each provider owns its column name after the loop ends.
        const QString col = QLatin1String(column);
        add(code, [col](const CodeContext &ctx) { ctx.printText(plainNumber(ctx.column(col))); });
    }
    // The per-unit discount times the quantity: CANT 3 and DTOITMONTO 1500 print 4500. If either
    // column is null, nothing prints.
    add("DESCUENTO ITEM TOTAL", [](const CodeContext &ctx) {
        const QVariant cant = ctx.column(QStringLiteral("CANT"));
        const QVariant dto = ctx.column(QStringLiteral("DTOITMONTO"));
        if (!cant.isNull() && !dto.isNull())
            ctx.printNumber(QVariant::fromValue(Money::fromVariant(cant).multiplied(Money::fromVariant(dto))),
                            false);
    });

    for (const ItemLookup &l : Lookups) {
        // Converted once at registration, not on every row.
        const QString sql = QString::fromLatin1(l.sql), needs = QLatin1String(l.needs);
        const bool barcode = l.barcode, perSource = l.perSource;
        add(l.code, [this, sql, needs, barcode, perSource](const CodeContext &ctx) {
            // Rows lacking the needed column are skipped before any query runs. For perSource
            // codes, rows from orders 55, 55, 60 print on the first and third rows only.
            if (ctx.text(needs).isEmpty() || (perSource && sourceOf(*ctx.data, ctx.row) == m_origenAnterior))
                return;
            // An empty result prints nothing, so the barcode asterisks never wrap an empty value.
            const QString value = PrintData::textOf(ctx.lookup(sql));
            if (!value.isEmpty())
                ctx.printText(barcode ? QLatin1Char('*') + value + QLatin1Char('*') : value);
        });
    }

    // ---- memos ----
    add("ARTICULO DESC. ADICIONAL", [ctxt](const CodeContext &ctx) {
        // Without the MEMO option, the notes print as plain text and there is no fallback to the
        // description.
        if (ctxt->descripcion_adicional != QLatin1String("MEMO")) {
            ctx.printText(PrintData::textOf(
                ctx.lookup(QStringLiteral("SELECT ARTI_OBS FROM ARTICULO WHERE ARTI_COD = :ARTICULO"))));
            return;
        }
        // The article's notes, or else its description.
        QString memo = PrintData::textOf(ctx.lookup(QStringLiteral(
            "SELECT CAST(ARTI_OBS AS BLOB SUB_TYPE TEXT) FROM ARTICULO WHERE ARTI_COD = :ARTICULO")));
        // The description is queried only when the notes come back empty.
        if (memo.isEmpty())
            memo = PrintData::textOf(ctx.lookup(QStringLiteral(
                "SELECT CAST(ARTI_DES AS BLOB SUB_TYPE TEXT) FROM ARTICULO WHERE ARTI_COD = :ARTICULO")));
        ctx.printMemo(memo, MemoRule::PageLines);
    });
    add("CAMBIOS ENSAMBLE", [](const CodeContext &ctx) {
        // The assembly changes come from a stored procedure keyed by invoice id and item number,
        // and are printed as a memo.
        ctx.printMemo(PrintData::textOf(ctx.lookup(
                          QStringLiteral("SELECT CAMBIOS FROM CAMBIOS_ITEM_FACTURA2(:ID, :ITEM)"))),
                      MemoRule::PageLines);
    });
    // With the MEMO option, the serials come from a procedure keyed by invoice id and item;
    // otherwise the row's own SERIALES column prints as text.
    add("SERIALES", [ctxt](const CodeContext &ctx) {
        if (ctxt->descripcion_adicional == QLatin1String("MEMO"))
            ctx.printMemo(
                PrintData::textOf(ctx.lookup(QStringLiteral("SELECT CAST(SERIALES AS BLOB SUB_TYPE TEXT) "
                                                            "FROM SERIALES_ITEM_DOCUMENTO(31, :ID, :ITEM)"))),
                MemoRule::LayoutRows);
        else
            ctx.printText(ctx.text(QStringLiteral("SERIALES")));
    });
    add("OBSERVACIONES ITEM", [ctxt](const CodeContext &ctx) {
        // Both branches print the OBSITEM column; the option only chooses memo or plain text.
        if (ctxt->observaciones_memo == QLatin1String("SI"))
            ctx.printMemo(ctx.text(QStringLiteral("OBSITEM")), MemoRule::LayoutRows);
        else
            ctx.printText(ctx.text(QStringLiteral("OBSITEM")));
    });

    // ---- pictures: DAFO_LONG layout x units wide, DAFO_FSIZE layout y units high ----
    const auto box = [](const CodeContext &ctx) {
        // Missing sizes become 0, giving an empty box. ux and uy turn layout units into printer
        // units, and the box's top-left corner is the code's position.
        const double w = ctx.item.DAFO_LONG.value_or(0), h = ctx.item.DAFO_FSIZE.value_or(0);
        return QRectF(QPointF(ctx.x, ctx.y), QPointF(ctx.x + ctx.printer.ux(w), ctx.y + ctx.printer.uy(h)));
    };
    add("QR ARTICULO", [box](const CodeContext &ctx) {
        // Each field goes in as "key=value" plus CRLF, for example "Codigo=A1\r\nDescripcion=...",
        // and the article URL is appended last, with no key or line end.
        const QString crlf = QStringLiteral("\r\n");
        QString text;
        for (const auto &[key, column] :
             {std::pair{"Codigo=", "ARTICULO"}, std::pair{"Descripcion=", "ARTIDES"},
              std::pair{"Unidad=", "UNIDAD"}, std::pair{"Barras=", "CODBAR"}, std::pair{"Grupo=", "NOMGRUPO"},
              std::pair{"Marca=", "NOMMARCA"}, std::pair{"Valor=", "PRUNIT"}, std::pair{"Fecha=", "FECHA"},
              std::pair{"Observaciones=", "REFITEM"}}) {
            const QVariant v = ctx.column(QLatin1String(column));
            // Only PRUNIT goes through plainNumber, so the price is written as a bare number;
            // every other field is written as text.
            text +=
                QLatin1String(key) +
                (QLatin1String(column) == QLatin1String("PRUNIT") ? plainNumber(v) : PrintData::textOf(v)) +
                crlf;
        }
        text += PrintData::textOf(
            ctx.lookup(QStringLiteral("SELECT ARTI_URL FROM ARTICULO WHERE ARTI_COD = :ARTICULO")));
        ctx.printPicture(
            qrPicture(text), box(ctx),
            QStringLiteral("del código QR del artículo %1").arg(ctx.text(QStringLiteral("ARTICULO"))));
    });
    add("ARTICULO FOTO", [box](const CodeContext &ctx) {
        const QVariant foto = ctx.lookup(QStringLiteral(
            "SELECT FIRST 1 FTAR_IMAGEN FROM FOTOS_ARTICULO WHERE ARTI_COD = :ARTICULO ORDER BY FTAR_ITEM"));
        // An article with no photo prints nothing. FIRST 1 with ORDER BY FTAR_ITEM picks the photo
        // with the lowest item number.
        if (foto.isNull())
            return;
        // JPEG, a bitmap, or any other format the image readers know.
        ctx.printPicture(
            QImage::fromData(foto.toByteArray()), box(ctx),
            QStringLiteral("de la foto del artículo %1").arg(ctx.text(QStringLiteral("ARTICULO"))));
    });
}

} // namespace kelvaro::printing
