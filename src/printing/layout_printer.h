#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/types/money.h"
#include "platform/types/number_format.h"
#include "printing/data_codes.h"
#include "printing/layout.h"
#include "printing/print_data.h"

namespace kelvaro::data {
class Connection;
}
namespace kelvaro::print {
class PageCanvas;
}

namespace kelvaro::printing {

// Where the print windows of the system differ while drawing a layout. The defaults are the sales
// invoice's.
struct LayoutOptions
{
    // Texts follow the item's word rule and alignment; off: the plain cut of DAFO_LONG characters from
    // DAFO_INI, left-aligned (returns, stock documents).
    bool wordRules = true;
    // With the plain cut, an item without a length prints its whole text (the day reports of a point, cash
    // counts); off: nothing, as with the word rules.
    bool wholeTextWithoutLength = false;
    // Zero amounts print only with "IMPRIMIR CANTIDADES Y PRECIOS EN CERO" = "SI"; on: always.
    bool zerosAlways = false;
    // The passes between the header and the totals: item rows, then one accounting pass per kind
    // ("A" the invoice, "C" and "N" the local and NIIF books of returns and stock documents).
    bool itemPass = true;
    QStringList accountingKinds{QStringLiteral("A")};
    // Accounting lines that do not fit continue on a new page (with FORM_PAGINAS 'S'); off: dropped.
    bool accountingContinues = true;
    // The item whose place, 100 layout units to the left, carries "PASAN" at a page break; empty: no
    // "PASAN". The fallback serves the item-row pass when the layout has no such item at all.
    QString anchorCode = QStringLiteral("TOTAL FACTURA");
    QString anchorFallback = QStringLiteral("TOTAL A PAGAR");
    // In the item-row pass a variable anchor follows the rows of the page (one row less than the
    // totals will).
    bool anchorFollowsRows = true;
    // Repeated items of the totals pass (DAFO_LIQUIDA 'S') print on item rows too.
    bool repeatedTotalsOnRows = false;
    // The kinds of FORMATO_LINEAS rows repeated on every item row (FOLI_REPITE 'S'): "L" lines, "C" boxes,
    // "T" texts; the day reports of a point repeat texts only, or nothing.
    QString rowGraphics = QStringLiteral("LCT");
    // Pictures of FORMATO_LINEAS ('G') are drawn in the header and totals passes.
    bool graphicPictures = true;
    // After the last item row the line count steps back by one, so that the totals that follow the rows
    // (DAFO_POSYVAR 'S') sit on the last printed line's place rather than below it.
    bool lastRowStepsBack = false;
    // Pen of lines and boxes, in inches (two dots of a receipt printer).
    double penWidth = 0.01;
    // Document type of the accounting lines and of the void stamp's lowest item; 0 = the layout's.
    int documentType = 0;
    // The void stamp: stretched over the page down to the lowest item, on every page; or in its own size
    // at one inch from the top-left corner, on the first page only.
    enum class VoidStamp { Stretched, OwnSizeFirstPage };
    VoidStamp voidStamp = VoidStamp::Stretched;
};

// The layout printer: draws one document from its layout on a page canvas, pass by pass, continuing on
// new pages as the layout says. A print window fills the inputs, then calls imprima() once per copy
// (or ejecute_formato(), which sets the report up around it). The layout and the codes are not copied:
// they must outlive the printer.
class LayoutPrinter
{
public:
    LayoutPrinter(const Layout &layout, const DataCodes &codes, LayoutOptions options = {});

    // ---- inputs ----
    // The rows the header, item and totals passes print from (not owned; may be null: no rows).
    const PrintData *datos = nullptr;
    // Statements of lookup codes, of the accounting lines and of the void stamp (may be null).
    data::Connection *conexion = nullptr;
    QString id_documento;      // id of the printed document, as text
    QString prefijo_documento; // its prefix: the void stamp reaches the lowest item of that layout
    bool anulada = false;
    QString archivo_anulado; // the void stamp picture
    QString imprimir_ceros;  // "SI": zero amounts print
    NumberFormat formato = NumberFormat::system();
    // The accounting lines of a kind; by default impr_contabilizacion(type, id, kind).
    std::function<PrintData(const QString &kind)> lineas_contables;

    // ---- state of one execution ----
    Money escala_x; // inches per layout x unit, four decimals
    Money escala_y;
    int pagina = 1;
    int lineas_pagina = 0;
    int linea_contable = 1;
    QString fuente;
    int tamano_fuente = 0;

    // One execution: scales from the canvas, header pass, item rows, accounting lines, totals. False
    // when the print had to stop; error() says why and nothing of it should be output.
    bool imprima(print::PageCanvas &canvas);
    QString error() const { return m_error; }
    // Pictures that could not be drawn (the rest of the page was printed), one line each.
    QStringList avisos() const { return m_avisos; }

    // The passes and output routines, for data codes and windows that compose their own order.
    void imprime_encabezado(int pass);
    void imprime_detalle();
    void imprime_contabilizacion(const QString &kind);
    void imprima_cadena(const LayoutItem &item, const QString &text, double x, double y);
    void imprima_numero(const LayoutItem &item, const QVariant &value, const QString &decimales, bool moneda,
                        double x, double y);
    void imprima_porcentaje(const LayoutItem &item, const QVariant &value, const QString &decimales, double x,
                            double y);
    void imprima_memo(const LayoutItem &item, const QString &text, MemoRule rule, double x, double y);
    void imprima_imagen(const QImage &image, const QRectF &rect, const QString &what);
    // Sets the font of an item or fixed text by the layout's rule and remembers it.
    void fije_fuente(const QString &name, const std::optional<int> &size);

    const Layout &layout() const { return m_layout; }
    const LayoutOptions &options() const { return m_options; }
    print::PageCanvas &canvas() { return *m_canvas; }
    int documentType() const;
    // A layout position in inches.
    double ux(double units) const { return units * double(escala_x.raw()) / double(Money::Scale); }
    double uy(double units) const { return units * double(escala_y.raw()) / double(Money::Scale); }

    // The report units per layout unit of a sheet: width / 1500 and height / 2000, to four decimals.
    static Money scaleX(const QSizeF &sheet);
    static Money scaleY(const QSizeF &sheet);

    // Ends the running print with a message (thrown through the passes to imprima()).
    [[noreturn]] void stop(const QString &message);
    // Marks that something of a pass was printed on the current page.
    void progress() { m_progress = true; }

private:
    enum class Break { ItemRows, Other };
    void pagina_nueva(Break from);
    void dibuje_graficos(int pass, double offsetUnits);
    void dibuje_item(CodeSet set, const LayoutItem &item, double x, double y, int pass, const PrintData *data,
                     int row);
    void dibuje_anulado();
    QString texto_item(const LayoutItem &item, const QString &text) const;
    // The amount a number item prints: none for an empty value or a zero that must not print; a value
    // that is not a number stops the print.
    std::optional<Money> valor_a_imprimir(const LayoutItem &item, const QVariant &value);
    PrintData lineas_de(const QString &kind);
    int imprima_lineas(const LayoutItem &item, const QStringList &lines, int from, MemoRule rule, double x,
                       double y);
    void continue_memos();

    const Layout &m_layout;
    const DataCodes &m_codes;
    LayoutOptions m_options;
    print::PageCanvas *m_canvas = nullptr;
    int m_fila = 0; // current row of the print data for the header and totals passes
    bool m_progress = true;
    // Memos of the header that went on to later pages: those pages' headers do not start them again.
    // Their rest waits until the first page's header is complete.
    struct PendingMemo
    {
        const LayoutItem *item;
        QStringList lines;
        MemoRule rule;
    };
    std::vector<PendingMemo> m_pendientes;
    std::vector<const LayoutItem *> m_continuados;
    int m_encabezados = 0; // page headers being drawn (one inside another while a page breaks)
    bool m_continuando = false;
    QString m_error;
    QStringList m_avisos;
};

} // namespace kelvaro::printing
