#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;

namespace kelvaro::print {

// What was drawn on one page, in inches from the top-left corner of the sheet. Keeping the drawing as
// data lets one rendering go to the preview at any zoom, to a printer and to a PDF file alike.
struct PageItem
{
    enum class Kind { Text, Line, Box, Fill, Picture };
    Kind kind = Kind::Text;
    QPointF from; // text: left end of the baseline; line: start
    QPointF to;   // line: end
    QRectF rect;  // box, fill, picture
    QString text;
    QFont font; // point size in font.pointSizeF()
    QColor color = Qt::black;
    double penWidth = 0; // inches; 0 draws the thinnest line the device has
    QImage image;
};

using Page = std::vector<PageItem>;

class PageDocument
{
public:
    PageDocument() = default;
    PageDocument(const QSizeF &inches, const QString &title)
        : m_size(inches)
        , m_title(title)
    {}

    QSizeF pageSize() const { return m_size; } // inches, portrait or landscape as drawn
    void setPageSize(const QSizeF &inches) { m_size = inches; }
    QString title() const { return m_title; }
    void setTitle(const QString &t) { m_title = t; }

    int pageCount() const { return int(m_pages.size()); }
    const Page &page(int index) const { return m_pages.at(size_t(index)); }
    Page &addPage();
    Page &lastPage() { return m_pages.back(); }
    bool isEmpty() const { return m_pages.empty(); }

    // Draws page `index` (0-based) on a painter whose device has `dpi` dots per inch both ways and whose
    // logical resolution is that same dpi, so that font point sizes come out at their true size.
    void render(QPainter &painter, int index, double dpi) const;

    // A page as a picture at the given resolution, white paper.
    QImage pageImage(int index, double dpi) const;

private:
    QSizeF m_size{8.5, 11.0};
    QString m_title;
    std::vector<Page> m_pages;
};

} // namespace kelvaro::print
