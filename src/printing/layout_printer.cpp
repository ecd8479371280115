/*
 * Draws one document from a layout onto a page canvas. imprima() resets the run's counters,
 * derives scales from the sheet, then runs four passes in order: the header, the optional item
 * rows, one accounting pass per kind, and the totals. A Stopped thrown by stop() unwinds to
 * imprima() and ends the run. Items are drawn by data-code providers, which receive the printer in
 * their context. lineas_pagina and linea_contable set how far rows sit below their layout place.
 * pagina_nueva() starts a page, marks "PASAN" and redraws the header, but refuses to break again
 * when nothing was printed since the last break.
 */
#include "printing/layout_printer.h"

#include <QImage>
#include <algorithm>
#include <cmath>

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/print/page_canvas.h"
#include "printing/accounting_codes.h"
#include "printing/layout_text.h"

namespace kelvaro::printing {

namespace {
// Thrown through the passes to end a print; the message may be empty when the user was already told.
struct Stopped
{
    QString message;
};

// Names a layout in messages by its document type code and prefix, separated by a space.
QString layoutName(const LayoutPage &p)
{
    return QStringLiteral("%1 %2").arg(p.TIDO_COD).arg(p.PREF_PRE);
}
} // namespace

LayoutPrinter::LayoutPrinter(const Layout &layout, const DataCodes &codes, LayoutOptions options)
    : m_layout(layout)
    , m_codes(codes)
    , m_options(std::move(options))
{}

int LayoutPrinter::documentType() const
{
    // A nonzero documentType option overrides the layout's own TIDO_COD; zero keeps the layout's.
    return m_options.documentType ? m_options.documentType : m_layout.page.TIDO_COD;
}

Money LayoutPrinter::scaleX(const QSizeF &sheet)
{
    // Layout x spans 1500 units across the sheet, so ux(1500) lands at the sheet's width; a sheet
    // 8.5 wide gives about 0.00567 per unit.
    return Money::fromDouble(sheet.width() / 1500.0);
}

Money LayoutPrinter::scaleY(const QSizeF &sheet)
{
    // Layout y spans 2000 units down the sheet: an 11-high sheet gives 0.0055 per unit, and
    // uy(2000) is 11.
    return Money::fromDouble(sheet.height() / 2000.0);
}

void LayoutPrinter::stop(const QString &message)
{
    // Unwinds every pass up to imprima(), which stores the message as the error; nothing after the
    // throw runs.
    throw Stopped{message};
}

bool LayoutPrinter::imprima(print::PageCanvas &canvas)
{
    // The canvas is held only for this call and cleared before returning, so the output routines
    // need a running imprima().
    m_canvas = &canvas;
    // Every counter and queue is reset, so one printer can run once per copy with the same
    // results.
    m_error.clear();
    m_avisos.clear();
    m_pendientes.clear();
    m_continuados.clear();
    m_encabezados = 0;
    m_continuando = false;
    // Starts true, so the first page may break even before anything on it counted as progress.
    m_progress = true;
    m_fila = 0;
    pagina = 1;
    lineas_pagina = 0;
    linea_contable = 1;
    const QSizeF sheet(canvas.pageWidth(), canvas.pageHeight());
    // Scales come from this canvas's page, so a different sheet per copy moves every position with
    // it.
    escala_x = scaleX(sheet);
    escala_y = scaleY(sheet);
    bool ok = true;
    try {
        // The header comes first; when it is complete it continues any header memo that did not
        // fit, so the item rows begin after that memo ends.
        imprime_encabezado(0);
        if (m_options.itemPass)
            imprime_detalle();
        for (const QString &kind : m_options.accountingKinds)
            imprime_contabilizacion(kind);
        // Totals come last (pass 1), on whatever page the rows and accounting lines ended on.
        imprime_encabezado(1);
    } catch (const Stopped &s) {
        m_error = s.message;
        ok = false;
    }
    m_canvas = nullptr;
    return ok;
}

void LayoutPrinter::fije_fuente(const QString &name, const std::optional<int> &size)
{
    // An empty name falls back to the layout's font; with neither the item's nor the layout's
    // size, 0 goes to the canvas.
    fuente = name.isEmpty() ? m_layout.page.FORM_FONT : name;
    tamano_fuente = size ? *size : m_layout.page.FORM_FSIZE.value_or(0);
    m_canvas->setFont(fuente, tamano_fuente);
}

// ---- header and totals --------------------------------------------------------------------------

void LayoutPrinter::imprime_encabezado(int pass)
{
    // The void stamp goes first in every pass-0 header, that is on every page, so everything else
    // lies over it.
    if (pass == 0 && anulada)
        dibuje_anulado();
    m_canvas->setPen(m_options.penWidth);
    const LayoutPage &p = m_layout.page;
    // Graphics move down with the rows already on the page: 0 rows on a fresh page, the full row
    // count at the totals.
    dibuje_graficos(pass, double(p.FORM_ENTRELINEA) * lineas_pagina);
    // While this count is positive, overflowing memos are queued instead of breaking the page; the
    // headers of pages started by continue_memos raise it again.
    if (pass == 0)
        ++m_encabezados;
    for (const LayoutItem &item : m_layout.items) {
        // Only printed, once-per-page items whose totals flag matches the pass: pass 0 takes the
        // non-totals items, pass 1 the totals.
        if (!item.prints() || !item.once() || item.totals() != (pass == 1))
            continue;
        // An item whose memo is continuing across pages is left out of later headers, so its memo
        // does not start again.
        if (std::find(m_continuados.begin(), m_continuados.end(), &item) != m_continuados.end())
            continue;
        // Variable items move down with the rows on the page; fixed ones keep their place.
        const int dy = item.variable() ? p.FORM_ENTRELINEA * lineas_pagina : 0;
        fije_fuente(item.DAFO_FONT, item.DAFO_FSIZE);
        // m_fila is the row the item pass is on, so a header redrawn at a break reads the row that
        // opens the new page, and the totals read the last item row.
        dibuje_item(CodeSet::Header, item, ux(item.DAFO_POSX), uy(item.DAFO_POSY + dy), pass, datos, m_fila);
    }
    // Only when the outermost header ends, and not inside continue_memos itself, do the queued
    // header memos continue on the following pages.
    if (pass == 0 && --m_encabezados == 0 && !m_continuando)
        continue_memos();
}

void LayoutPrinter::dibuje_graficos(int pass, double offset)
{
    const LayoutPage &p = m_layout.page;
    // Lines, boxes and pictures first, so that fixed texts lie on top of them.
    for (const LayoutGraphic &g : m_layout.graphics) {
        // Graphics are split between the passes by their totals flag, just like items.
        if (g.totals() != (pass == 1))
            continue;
        // FOLI_X and FOLI_Y are the extent from the start point in layout units, so the end point
        // is the start plus the scaled size.
        const double x = ux(g.FOLI_POSX), y = uy(g.FOLI_POSY + offset);
        const double x2 = x + ux(g.FOLI_X), y2 = y + uy(g.FOLI_Y);
        // Texts and unknown kinds are skipped in this loop.
        if (g.FOLI_TIPO == QLatin1String("L"))
            m_canvas->line(x, y, x2, y2);
        else if (g.FOLI_TIPO == QLatin1String("C"))
            m_canvas->rectangle(x, y, x2, y2);
        else if (g.FOLI_TIPO == QLatin1String("G"))
            imprima_imagen(
                g.picture, QRectF(QPointF(x, y), QPointF(x2, y2)),
                QStringLiteral("del elemento %1 del formato %2").arg(g.FOLI_ITEM).arg(layoutName(p)));
    }
    // Fixed texts ('T') get a second loop and move with the rows by the same offset as the shapes.
    for (const LayoutGraphic &g : m_layout.graphics) {
        if (g.totals() != (pass == 1) || g.FOLI_TIPO != QLatin1String("T"))
            continue;
        fije_fuente(g.FOLI_FONT, g.FOLI_FSIZE);
        m_canvas->printLeft(ux(g.FOLI_POSX), uy(g.FOLI_POSY + offset), g.FOLI_CADENA);
    }
}

void LayoutPrinter::dibuje_anulado()
{
    // A missing or unreadable file gives a null QImage, handled below.
    const QImage stamp(archivo_anulado);
    // Down to the lowest printed item of the document prefix's own layout; another prefix's layout has
    // none there, and then the layout in use gives the depth, or else the whole page.
    int lowest = 0;
    const QString prefijo = prefijo_documento.isEmpty() ? m_layout.page.PREF_PRE : prefijo_documento;
    if (conexion) {
        bool ok = true;
        // MAX over no rows gives null, which toInt reads as 0; the check below treats that as no
        // depth.
        lowest =
            conexion
                ->scalar(QStringLiteral("SELECT MAX(DAFO_POSY) FROM FORMATO_DATOS WHERE TIDO_COD = :tido "
                                        "AND DAFO_IMPRIME = 'S' AND PREF_PRE = :pref"),
                         {{QStringLiteral("tido"), documentType()}, {QStringLiteral("pref"), prefijo}}, &ok)
                .toInt();
        // A failed query ends the print with no message of its own.
        if (!ok)
            stop(QString());
    }
    double bottom = uy(lowest);
    // A bottom at or above the stamp's top at 1 leaves it no height, so the printed items of the
    // layout in use decide instead.
    if (bottom <= 1) {
        lowest = 0;
        for (const LayoutItem &item : m_layout.items)
            if (item.prints())
                lowest = qMax(lowest, item.DAFO_POSY);
        bottom = uy(lowest);
    }
    // With no printed item at all, the stamp reaches the foot of the page.
    if (bottom <= 1)
        bottom = m_canvas->pageHeight();
    if (!stamp.isNull()) {
        // The picture is stretched from (1,1) to the layout's right edge ux(1500) and the chosen
        // bottom.
        m_canvas->picture(1, 1, ux(1500), bottom, stamp);
        return;
    }
    // Without its picture a voided document still must not pass for a valid one: the mark in letters,
    // as wide as most of the stamp's place, across its middle.
    imprima_imagen(stamp, {}, archivo_anulado);
    const QString marca = QStringLiteral("ANULADA");
    const QFont antes = m_canvas->font();
    m_canvas->setFont(QStringLiteral("DejaVu Sans"), 100);
    m_canvas->setBold(true);
    // The mark is measured at 100 points and resized to fill 70% of the width from 1 to the right
    // edge, held within 12 to 200 points: with 7.5 of room and 5 measured, 100 × 7.5 × 0.7 / 5 =
    // 105 points.
    const double ancho = m_canvas->textWidth(marca);
    const double lugar = ux(1500) - 1;
    if (ancho > 0 && lugar > 0)
        m_canvas->setFont(QStringLiteral("DejaVu Sans"), qBound(12.0, 100 * lugar * 0.7 / ancho, 200.0));
    m_canvas->setBold(true);
    m_canvas->setTextColor(QColor(0xc0, 0x00, 0x00));
    // Centered across that width, with the baseline half an ascent below the middle of 1..bottom
    // so the letters sit on the middle.
    m_canvas->printCenter(1 + lugar / 2, (1 + bottom) / 2 + m_canvas->ascent() / 2, marca);
    // The earlier family, size and boldness are restored for the items drawn after the stamp.
    m_canvas->setFont(antes.family(), antes.pointSizeF());
    m_canvas->setBold(antes.bold());
}

// ---- item rows ----------------------------------------------------------------------------------

void LayoutPrinter::imprime_detalle()
{
    const LayoutPage &p = m_layout.page;
    // Rows count from 0 at the start of this pass, whatever the header used.
    lineas_pagina = 0;
    // The started hook runs even when there are no rows.
    if (m_codes.itemHooks.started)
        m_codes.itemHooks.started();
    const int rows = datos ? datos->rowCount() : 0;
    if (rows == 0)
        return;
    // At least one row per page is needed; otherwise every row would break a page without
    // printing.
    if (p.FORM_NROITEMS < 1)
        stop(QStringLiteral("El formato de impresión %1 tiene %2 ítems por página: no cabe ninguna línea del "
                            "documento. Corrija el número de ítems por página del formato.")
                 .arg(layoutName(p))
                 .arg(p.FORM_NROITEMS));
    for (int r = 0; r < rows;) {
        m_fila = r;
        // A page holds FORM_NROITEMS lines, counted by lineas_pagina; a memo in a row can use more
        // than one.
        if (lineas_pagina < p.FORM_NROITEMS) {
            if (m_codes.itemHooks.rowPrinting)
                m_codes.itemHooks.rowPrinting(*datos, r);
            // Only non-totals graphics marked repeated are drawn once per row, at that row's
            // offset; pictures are not drawn here.
            for (const LayoutGraphic &g : m_layout.graphics) {
                if (g.totals() || !g.repeated())
                    continue;
                const double offset = double(p.FORM_ENTRELINEA) * lineas_pagina;
                const double x = ux(g.FOLI_POSX), y = uy(g.FOLI_POSY + offset);
                if (g.FOLI_TIPO == QLatin1String("L")) {
                    m_canvas->line(x, y, x + ux(g.FOLI_X), y + uy(g.FOLI_Y));
                } else if (g.FOLI_TIPO == QLatin1String("C")) {
                    m_canvas->rectangle(x, y, x + ux(g.FOLI_X), y + uy(g.FOLI_Y));
                } else if (g.FOLI_TIPO == QLatin1String("T")) {
                    fije_fuente(g.FOLI_FONT, g.FOLI_FSIZE);
                    m_canvas->printLeft(x, y, g.FOLI_CADENA);
                }
            }
            for (const LayoutItem &item : m_layout.items) {
                // Totals items marked repeated join the rows only with repeatedTotalsOnRows.
                if (!item.prints() || !item.repeated() || (item.totals() && !m_options.repeatedTotalsOnRows))
                    continue;
                // Afresh for every item: a memo before it may have added lines to the row.
                const int dy = p.FORM_ENTRELINEA * lineas_pagina;
                fije_fuente(item.DAFO_FONT, item.DAFO_FSIZE);
                dibuje_item(CodeSet::Item, item, ux(item.DAFO_POSX), uy(item.DAFO_POSY + dy), 2, datos, r);
            }
            // The row takes one line; any memo in it has already added its extra lines.
            ++lineas_pagina;
            progress();
            if (m_codes.itemHooks.rowVisited)
                m_codes.itemHooks.rowVisited(*datos, r);
            ++r;
        } else if (p.continues()) {
            // Page full: r is not advanced, so the hook sees this row here and again after the row
            // prints on the new page.
            if (m_codes.itemHooks.rowVisited)
                m_codes.itemHooks.rowVisited(*datos, r);
            pagina_nueva(Break::ItemRows); // and the same row again, first on the new page
        } else {
            // A layout that does not continue drops the rows past the page, though each still goes
            // to rowVisited.
            if (m_codes.itemHooks.rowVisited)
                m_codes.itemHooks.rowVisited(*datos, r);
            ++r;
        }
    }
}

// ---- accounting lines ---------------------------------------------------------------------------

PrintData LayoutPrinter::lineas_de(const QString &kind)
{
    // A window's own source of lines takes precedence over the database.
    if (lineas_contables)
        return lineas_contables(kind);
    // Without a connection there are no lines, and the pass prints nothing.
    if (!conexion)
        return {};
    data::Dataset ds(conexion);
    ds.setCommandText(QStringLiteral("SELECT * FROM IMPR_CONTABILIZACION(:tido, :id, :clase)"));
    ds.setParam(QStringLiteral("tido"), documentType());
    // toLongLong gives 0 for an id that is not a number.
    ds.setParam(QStringLiteral("id"), id_documento.toLongLong());
    ds.setParam(QStringLiteral("clase"), kind);
    ds.setPacketRecords(0);
    // An open failure ends the print with no message of its own.
    if (!ds.open())
        stop(QString());
    return PrintData::fromDataset(ds);
}

void LayoutPrinter::imprime_contabilizacion(const QString &kind)
{
    const LayoutPage &p = m_layout.page;
    linea_contable = 1;
    std::vector<std::pair<const LayoutItem *, const AccountingCode *>> items;
    // The pass uses items that print, repeat, are not totals, and have a data code naming a column
    // of this kind's accounting lines.
    for (const LayoutItem &item : m_layout.items)
        if (item.prints() && item.repeated() && !item.totals())
            if (const AccountingCode *code = findAccountingCode(kind, item.DAFO_DATO))
                items.emplace_back(&item, code);
    // A layout without codes of this book prints nothing, and must not start pages for lines it never
    // shows; neither can a page that holds no accounting line (one item per page).
    if (items.empty())
        return;
    // Lines are fetched only once some item is known to show them.
    const PrintData lines = lineas_de(kind);
    for (int r = 0; r < lines.rowCount();) {
        if (p.FORM_NROITEMS > linea_contable) {
            const int dy = p.FORM_ENTRELINEA * linea_contable;
            for (const auto &[place, code] : items) {
                const LayoutItem &item = *place;
                fije_fuente(item.DAFO_FONT, item.DAFO_FSIZE);
                const double x = ux(item.DAFO_POSX), y = uy(item.DAFO_POSY + dy);
                // The code names the column in the line data; text columns print as strings, the
                // rest as numbers with the item's DAFO_FORMATO as decimals, never as currency.
                const QString column = QString::fromLatin1(code->column);
                if (code->kind == ValueKind::Text)
                    imprima_cadena(item, lines.text(r, column), x, y);
                else
                    imprima_numero(item, lines.value(r, column), item.DAFO_FORMATO, false, x, y);
            }
            // Accounting lines advance only linea_contable and leave lineas_pagina as the item
            // pass left it.
            ++linea_contable;
            progress();
            ++r;
        } else if (p.continues() && m_options.accountingContinues && p.FORM_NROITEMS > 1) {
            pagina_nueva(Break::Other);
            // pagina_nueva resets linea_contable only for item-row breaks, so it is reset here.
            linea_contable = 1;
        } else {
            // Otherwise each remaining line is dropped.
            ++r;
        }
    }
}

// ---- continuation -------------------------------------------------------------------------------

void LayoutPrinter::pagina_nueva(Break from)
{
    const LayoutPage &p = m_layout.page;
    // A page that took nothing since it began would be followed by another just like it, for ever.
    if (!m_progress)
        stop(QStringLiteral("El formato de impresión %1 no deja espacio en la página para continuar el "
                            "documento. Revise los ítems por página y las posiciones del formato.")
                 .arg(layoutName(p)));
    const LayoutItem *anchor = nullptr;
    // The fallback anchor serves item-row breaks only, and only when the main code is empty or not
    // found in the layout.
    if (!m_options.anchorCode.isEmpty())
        anchor = m_layout.find(m_options.anchorCode);
    if (!anchor && from == Break::ItemRows && !m_options.anchorFallback.isEmpty())
        anchor = m_layout.find(m_options.anchorFallback);
    if (anchor && anchor->prints()) {
        int y = anchor->DAFO_POSY;
        // A variable anchor in the item pass moves to the last printed row: with a spacing of 40
        // and 12 rows on the page, 440 units below its place.
        if (from == Break::ItemRows && m_options.anchorFollowsRows && anchor->variable())
            y += p.FORM_ENTRELINEA * (lineas_pagina - 1);
        // "PASAN" goes through the anchor item's own text rules and is placed 100 units to its
        // left.
        imprima_cadena(*anchor, QStringLiteral("PASAN"), ux(anchor->DAFO_POSX - 100), uy(y));
    }
    m_canvas->newPage();
    ++pagina;
    lineas_pagina = 0;
    // Accounting breaks reset linea_contable themselves.
    if (from == Break::ItemRows)
        linea_contable = 1;
    // Cleared before the new header, so memo lines that header prints count as progress; its other
    // items do not.
    m_progress = false;
    imprime_encabezado(0);
}

// ---- output -------------------------------------------------------------------------------------

void LayoutPrinter::dibuje_item(CodeSet set, const LayoutItem &item, double x, double y, int pass,
                                const PrintData *data, int row)
{
    // An item with no provider for its data code in this set prints nothing.
    const CodeProvider *provider = m_codes.find(set, item.DAFO_DATO);
    if (!provider)
        return;
    (*provider)(CodeContext{*this, item, x, y, pass, data, row});
}

QString LayoutPrinter::texto_item(const LayoutItem &item, const QString &text) const
{
    return m_options.wordRules ? layoutText(text, item) : plainLayoutText(text, item);
}

void LayoutPrinter::imprima_cadena(const LayoutItem &item, const QString &text, double x, double y)
{
    const QString s = texto_item(item, text);
    if (s.isEmpty())
        return;
    // Right alignment needs the word rules and 'D'; x is then the right edge of the text.
    if (m_options.wordRules && item.DAFO_JUSTIFICA == QLatin1String("D"))
        m_canvas->printRight(x, y, s);
    else
        m_canvas->printLeft(x, y, s);
}

std::optional<Money> LayoutPrinter::valor_a_imprimir(const LayoutItem &item, const QVariant &value)
{
    bool ok = true;
    // An empty value gives no amount; a zero prints only with zerosAlways or with imprimir_ceros
    // set to "SI".
    const std::optional<Money> amount = layoutAmount(value, &ok);
    if (!ok)
        stop(QStringLiteral("El dato %1 del formato %2 recibió \"%3\", que no es un número.")
                 .arg(item.DAFO_DATO, layoutName(m_layout.page), PrintData::textOf(value)));
    if (!amount || (amount->isZero() && !m_options.zerosAlways && imprimir_ceros != QLatin1String("SI")))
        return std::nullopt;
    return amount;
}

void LayoutPrinter::imprima_numero(const LayoutItem &item, const QVariant &value, const QString &decimales,
                                   bool moneda, double x, double y)
{
    if (const std::optional<Money> amount = valor_a_imprimir(item, value)) {
        const int d = layoutDecimals(decimales);
        // Numbers print right-aligned at x, as currency only when moneda is set.
        m_canvas->printRight(x, y, moneda ? formato.currency(*amount, d) : formato.number(*amount, d, true));
    }
}

void LayoutPrinter::imprima_porcentaje(const LayoutItem &item, const QVariant &value,
                                       const QString &decimales, double x, double y)
{
    // Same empty, zero and error rules as numbers, with '%' appended.
    if (const std::optional<Money> amount = valor_a_imprimir(item, value))
        m_canvas->printRight(x, y,
                             formato.number(*amount, layoutDecimals(decimales), false) + QLatin1Char('%'));
}

void LayoutPrinter::imprima_imagen(const QImage &image, const QRectF &rect, const QString &what)
{
    if (image.isNull()) {
        const QString aviso = QStringLiteral("No se pudo leer la imagen %1.").arg(what);
        // Each distinct warning is kept once, so a picture missing on every page is reported once.
        if (!m_avisos.contains(aviso))
            m_avisos << aviso;
        return;
    }
    // The picture is drawn over the rectangle's corners.
    m_canvas->picture(rect.left(), rect.top(), rect.right(), rect.bottom(), image);
}

int LayoutPrinter::imprima_lineas(const LayoutItem &item, const QStringList &lines, int from, MemoRule rule,
                                  double x, double y)
{
    const double lh = m_canvas->lineHeight();
    const int remaining = int(lines.size()) - from;
    int room;
    if (rule == MemoRule::LayoutRows) {
        // Under the row rule, the room is the rows left on the page; a negative count means none.
        room = m_layout.page.FORM_NROITEMS - lineas_pagina;
    } else {
        // Baselines one line apart, the last one's descent still on the sheet.
        const double free = m_canvas->pageHeight() - m_canvas->descent() - y;
        // Worked: page 11, descent 0.05, y 10 and line height 0.2 give free 0.95 and room
        // floor(4.75) + 1 = 5, with baselines from 10 to 10.8; the epsilon keeps an exact fit from
        // losing a line.
        room = free < 0 ? 0 : int(std::floor(free / lh + 1e-9)) + 1;
    }
    // A memo that splits adds no rows here; its last part adds them on the page where it ends.
    const int now = qMax(0, qMin(room, remaining));
    for (int k = 0; k < now; ++k)
        m_canvas->printLeft(x, y + k * lh, lines.at(from + k));
    if (now > 0)
        progress();
    // Later items that follow the rows sit below the memo; a memo that never continues takes no rows.
    if (now == remaining && rule != MemoRule::PageLinesOnly)
        lineas_pagina += now - 1;
    return now;
}

void LayoutPrinter::imprima_memo(const LayoutItem &item, const QString &text, MemoRule rule, double x,
                                 double y)
{
    // Blank text, or an item without a positive length, prints nothing.
    if (text.trimmed().isEmpty() || !item.DAFO_LONG || *item.DAFO_LONG <= 0)
        return;
    // The wrap width is DAFO_LONG × 10 layout units: a length of 30 wraps at ux(300).
    const QStringList lines = m_canvas->wrapText(text, ux(*item.DAFO_LONG * 10));
    int done = imprima_lineas(item, lines, 0, rule, x, y);
    // PageLinesOnly memos drop whatever does not fit.
    if (done == lines.size() || rule == MemoRule::PageLinesOnly)
        return;
    // A memo of the page header goes on once that header is complete, so that nothing else of it is
    // left out of the page, and the headers of the following pages do not start it again.
    if (m_encabezados > 0) {
        // The item is marked so that the headers of the pages holding its rest skip it.
        m_continuados.push_back(&item);
        m_pendientes.push_back({&item, lines.mid(done), rule});
        return;
    }
    // Outside headers the rest continues at once, page by page, from the item's own place without
    // a row offset; if a page takes no line, the next break stops the print.
    while (done < lines.size()) {
        pagina_nueva(Break::Other);
        fije_fuente(item.DAFO_FONT, item.DAFO_FSIZE);
        done += imprima_lineas(item, lines, done, rule, x, uy(item.DAFO_POSY));
    }
}

void LayoutPrinter::continue_memos()
{
    // Marks the run so the headers of pages started here do not call this again; memos those
    // headers queue join the same queue.
    m_continuando = true;
    while (!m_pendientes.empty()) {
        // First in, first out: each memo finishes before the next one starts.
        const PendingMemo memo = m_pendientes.front();
        m_pendientes.erase(m_pendientes.begin());
        for (int done = 0; done < memo.lines.size();) {
            pagina_nueva(Break::Other);
            fije_fuente(memo.item->DAFO_FONT, memo.item->DAFO_FSIZE);
            // Each continuation starts at the item's layout place on the new page.
            done += imprima_lineas(*memo.item, memo.lines, done, memo.rule, ux(memo.item->DAFO_POSX),
                                   uy(memo.item->DAFO_POSY));
        }
    }
    m_continuando = false;
}

} // namespace kelvaro::printing
