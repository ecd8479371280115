#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

namespace kelvaro::data {
class Connection;
}

namespace kelvaro::printing {

// A print layout as the printer reads it: one FORMATOS row with its FORMATO_DATOS items and its
// FORMATO_LINEAS graphics, keyed by document type and prefix. Flags keep their stored text, because
// every rule tests one value ('S', 'N', 'D', ...) and any other counts as the other case.

// FORMATOS: the page.
struct LayoutPage
{
    int TIDO_COD = 0;
    QString PREF_PRE;
    QString FORM_IMPRE;            // printer key of impresoras.cfg
    int FORM_NROITEMS = 0;         // item lines per page
    QString FORM_PAGINAS;          // 'S' = continue on further pages
    int FORM_ENTRELINEA = 0;       // line spacing in layout y units
    QString FORM_FONT;             // default font
    std::optional<int> FORM_FSIZE; // default size in points
    QString FORM_PAPELAN;          // paper width in inches, as text ("" = the printer's paper)
    QString FORM_PAPELAL;          // paper height in inches, as text
    QString FORM_PREFITE;
    QString FORM_PREFFE;
    QString FORM_HORIZ; // 'S' = landscape

    bool continues() const { return FORM_PAGINAS == QLatin1String("S"); }
    bool landscape() const { return FORM_HORIZ == QLatin1String("S"); }
};

// FORMATO_DATOS: one datum printed at a place.
struct LayoutItem
{
    int DAFO_ITEM = 0;
    QString DAFO_DATO;    // data code
    QString DAFO_IMPRIME; // 'S' = printed
    int DAFO_POSX = 0;
    int DAFO_POSY = 0;
    QString DAFO_POSYVAR;         // 'S' = moves down with the item lines of the page
    QString DAFO_REPITE;          // 'N' once per page, 'S' per item or accounting line
    QString DAFO_LIQUIDA;         // 'S' = totals pass
    std::optional<int> DAFO_LONG; // characters of a text; memo width in tens of x units
    int DAFO_INI = 0;             // first character, 1-based
    QString DAFO_CORTARPALABRAS;  // 'N' = do not split words
    QString DAFO_JUSTIFICA;       // 'D' right, 'A' widened, else left
    QString DAFO_FORMATO;         // decimals of a number
    QString DAFO_FONT;
    std::optional<int> DAFO_FSIZE;

    bool prints() const { return DAFO_IMPRIME == QLatin1String("S"); }
    bool variable() const { return DAFO_POSYVAR == QLatin1String("S"); }
    bool once() const { return DAFO_REPITE == QLatin1String("N"); }
    bool repeated() const { return DAFO_REPITE == QLatin1String("S"); }
    bool totals() const { return DAFO_LIQUIDA == QLatin1String("S"); }
};

// FORMATO_LINEAS: a fixed text, line, box or picture.
struct LayoutGraphic
{
    int FOLI_ITEM = 0;
    QString FOLI_TIPO; // 'T' text, 'L' line, 'C' box, 'G' picture
    int FOLI_POSX = 0;
    int FOLI_POSY = 0;
    int FOLI_X = 0;
    int FOLI_Y = 0;
    QString FOLI_CADENA;
    QString FOLI_FONT;
    std::optional<int> FOLI_FSIZE;
    QString FOLI_LIQUIDA; // 'S' = totals pass
    QByteArray FOLI_IMAGEN;
    QString FOLI_REPITE; // 'S' = repeated on every item line

    // The picture of a 'G' row, decoded once when the layout is read; null when it cannot be read.
    QImage picture;

    bool totals() const { return FOLI_LIQUIDA == QLatin1String("S"); }
    bool repeated() const { return FOLI_REPITE == QLatin1String("S"); }
};

struct Layout
{
    LayoutPage page;
    std::vector<LayoutItem> items;       // in the order the passes walk them
    std::vector<LayoutGraphic> graphics; // in stored order

    // The first item with this data code, or null.
    const LayoutItem *find(const QString &code) const;
    // Decodes the pictures of the 'G' rows (Windows bitmaps, or any format the image readers know).
    void decodePictures();
};

// Order of the items: by their vertical place (the print button) or by pass (totals last).
enum class ItemOrder { ByPosition, ByPass };

// Reads the layout of a document type and prefix; nullopt when there is no FORMATOS row (or the
// database refused, which its error handler has reported).
std::optional<Layout> loadLayout(data::Connection &db, int tido, const QString &prefijo,
                                 ItemOrder order = ItemOrder::ByPosition);

} // namespace kelvaro::printing
