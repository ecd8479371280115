/*
 * Reads the print layout of a document type and prefix from three tables into one Layout value.
 * FORMATOS gives the page, FORMATO_DATOS the items and FORMATO_LINEAS the graphics. All three
 * queries go through openAll, which binds the same :tido and :pref and reads every row at once.
 * Text columns are trimmed, except the fixed texts; null or blank sizes become nullopt. Pictures
 * are decoded once at the end, and a failed query drops the whole layout.
 */
#include "printing/layout.h"

#include "platform/data/connection.h"
#include "platform/data/dataset.h"

namespace kelvaro::printing {

namespace {
std::optional<int> optionalInt(const QVariant &v)
{
    // A blank text counts as missing, like null, so a stored size of blanks is not read as 0.
    // Example: "  " gives nullopt, "12" gives 12.
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    return v.toInt();
}

QString text(const data::Dataset &ds, const char *field)
{
    // CHAR columns come padded; a flag or a font name never ends in blanks of its own.
    return ds.text(QLatin1String(field)).trimmed();
}

// The amount columns of the paper arrive as decimals; their text is what the set-up tests.
QString paperText(const QVariant &v)
{
    // Null gives the empty text, which the page reads as the printer's own paper.
    return v.isNull() ? QString() : v.toString().trimmed();
}

bool openAll(data::Dataset &ds, const QString &sql, int tido, const QString &prefijo)
{
    ds.setCommandText(sql);
    ds.setParam(QStringLiteral("tido"), tido);
    ds.setParam(QStringLiteral("pref"), prefijo);
    ds.setPacketRecords(0);
    return ds.open();
}
} // namespace

const LayoutItem *Layout::find(const QString &code) const
{
    // A linear scan where the first match wins, so a repeated code resolves to the earliest item
    // in the order the layout was read.
    for (const LayoutItem &item : items)
        if (item.DAFO_DATO == code)
            return &item;
    return nullptr;
}

void Layout::decodePictures()
{
    // Only 'G' rows with bytes and no picture yet are decoded, so a second call does not decode
    // again; bytes that cannot be read leave the picture null.
    for (LayoutGraphic &g : graphics)
        if (g.FOLI_TIPO == QLatin1String("G") && g.picture.isNull() && !g.FOLI_IMAGEN.isEmpty())
            g.picture = QImage::fromData(g.FOLI_IMAGEN);
}

std::optional<Layout> loadLayout(data::Connection &db, int tido, const QString &prefijo, ItemOrder order)
{
    Layout layout;
    data::Dataset page(&db);
    // No page row means no layout, even when items or graphics exist for the key.
    if (!openAll(page, QStringLiteral("SELECT * FROM FORMATOS WHERE TIDO_COD = :tido AND PREF_PRE = :pref"),
                 tido, prefijo) ||
        page.isEmpty())
        return std::nullopt;
    LayoutPage &p = layout.page;
    p.TIDO_COD = page.integer(QStringLiteral("TIDO_COD"));
    p.PREF_PRE = text(page, "PREF_PRE");
    p.FORM_IMPRE = text(page, "FORM_IMPRE");
    p.FORM_NROITEMS = page.integer(QStringLiteral("FORM_NROITEMS"));
    p.FORM_PAGINAS = text(page, "FORM_PAGINAS");
    p.FORM_ENTRELINEA = page.integer(QStringLiteral("FORM_ENTRELINEA"));
    p.FORM_FONT = text(page, "FORM_FONT");
    p.FORM_FSIZE = optionalInt(page.value(QStringLiteral("FORM_FSIZE")));
    p.FORM_PAPELAN = paperText(page.value(QStringLiteral("FORM_PAPELAN")));
    p.FORM_PAPELAL = paperText(page.value(QStringLiteral("FORM_PAPELAL")));
    p.FORM_PREFITE = text(page, "FORM_PREFITE");
    p.FORM_PREFFE = text(page, "FORM_PREFFE");
    p.FORM_HORIZ = text(page, "FORM_HORIZ");

    // Items in the order of their pass or of their place; equal keys keep the order they were typed in.
    data::Dataset items(&db);
    // DAFO_ITEM is the second key, so items with the same pass or place keep their typed order.
    const QString orderBy = order == ItemOrder::ByPass ? QStringLiteral(" ORDER BY DAFO_LIQUIDA, DAFO_ITEM")
                                                       : QStringLiteral(" ORDER BY DAFO_POSY, DAFO_ITEM");
    if (!openAll(items,
                 QStringLiteral("SELECT * FROM FORMATO_DATOS WHERE TIDO_COD = :tido AND PREF_PRE = :pref") +
                     orderBy,
                 tido, prefijo))
        return std::nullopt;
    layout.items.reserve(size_t(items.recordCount()));
    // The loop stops when first() or next() report false, or at eof; an empty result leaves the
    // list empty.
    for (bool more = items.first(); more && !items.eof(); more = items.next()) {
        LayoutItem it;
        it.DAFO_ITEM = items.integer(QStringLiteral("DAFO_ITEM"));
        it.DAFO_DATO = text(items, "DAFO_DATO");
        it.DAFO_IMPRIME = text(items, "DAFO_IMPRIME");
        it.DAFO_POSX = items.integer(QStringLiteral("DAFO_POSX"));
        it.DAFO_POSY = items.integer(QStringLiteral("DAFO_POSY"));
        it.DAFO_POSYVAR = text(items, "DAFO_POSYVAR");
        it.DAFO_REPITE = text(items, "DAFO_REPITE");
        it.DAFO_LIQUIDA = text(items, "DAFO_LIQUIDA");
        it.DAFO_LONG = optionalInt(items.value(QStringLiteral("DAFO_LONG")));
        it.DAFO_INI = items.integer(QStringLiteral("DAFO_INI"));
        it.DAFO_CORTARPALABRAS = text(items, "DAFO_CORTARPALABRAS");
        it.DAFO_JUSTIFICA = text(items, "DAFO_JUSTIFICA");
        it.DAFO_FORMATO = text(items, "DAFO_FORMATO");
        it.DAFO_FONT = text(items, "DAFO_FONT");
        it.DAFO_FSIZE = optionalInt(items.value(QStringLiteral("DAFO_FSIZE")));
        layout.items.push_back(std::move(it));
    }

    data::Dataset lines(&db);
    if (!openAll(lines,
                 QStringLiteral("SELECT * FROM FORMATO_LINEAS WHERE TIDO_COD = :tido AND PREF_PRE = :pref "
                                "ORDER BY FOLI_ITEM"),
                 tido, prefijo))
        return std::nullopt;
    layout.graphics.reserve(size_t(lines.recordCount()));
    for (bool more = lines.first(); more && !lines.eof(); more = lines.next()) {
        LayoutGraphic g;
        g.FOLI_ITEM = lines.integer(QStringLiteral("FOLI_ITEM"));
        g.FOLI_TIPO = text(lines, "FOLI_TIPO");
        g.FOLI_POSX = lines.integer(QStringLiteral("FOLI_POSX"));
        g.FOLI_POSY = lines.integer(QStringLiteral("FOLI_POSY"));
        g.FOLI_X = lines.integer(QStringLiteral("FOLI_X"));
        g.FOLI_Y = lines.integer(QStringLiteral("FOLI_Y"));
        // A fixed text keeps its blanks: designers align columns with them.
        g.FOLI_CADENA = lines.text(QStringLiteral("FOLI_CADENA"));
        g.FOLI_FONT = text(lines, "FOLI_FONT");
        g.FOLI_FSIZE = optionalInt(lines.value(QStringLiteral("FOLI_FSIZE")));
        g.FOLI_LIQUIDA = text(lines, "FOLI_LIQUIDA");
        // The raw bytes are kept as read; decodePictures turns them into an image after every row
        // is read.
        g.FOLI_IMAGEN = lines.value(QStringLiteral("FOLI_IMAGEN")).toByteArray();
        g.FOLI_REPITE = text(lines, "FOLI_REPITE");
        layout.graphics.push_back(std::move(g));
    }
    layout.decodePictures();
    return layout;
}

} // namespace kelvaro::printing
