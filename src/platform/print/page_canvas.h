#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "platform/print/barcode.h"
#include "platform/print/page_document.h"

namespace kelvaro::print {

// The surface every print window draws on, page by page, in inches from the top-left corner of the
// whole sheet. A text's y is its baseline. What is drawn is kept in a PageDocument, which then goes
// to the preview, a printer or a PDF file.
class PageCanvas
{
public:
    static constexpr QSizeF Letter{8.5, 11.0};

    explicit PageCanvas(const QSizeF &pageInches = Letter, const QString &title = QString());

    double pageWidth() const { return m_doc.pageSize().width(); }
    double pageHeight() const { return m_doc.pageSize().height(); }
    QString title() const { return m_doc.title(); }
    void setTitle(const QString &t) { m_doc.setTitle(t); }

    // Font by name and size in points. It also turns bold, italic, underline and strike-out off and the
    // colour back to black; a size of 0 or less leaves the font as it was.
    void setFont(const QString &name, double points);
    void setBold(bool on) { m_font.setBold(on); }
    void setItalic(bool on) { m_font.setItalic(on); }
    void setUnderline(bool on) { m_font.setUnderline(on); }
    void setStrikeOut(bool on) { m_font.setStrikeOut(on); }
    void setTextColor(const QColor &c) { m_textColor = c; }
    QFont font() const { return m_font; }

    // Measures of the current font, in inches.
    double textWidth(const QString &text) const;
    double ascent() const;
    double descent() const;
    double lineHeight() const;

    void printLeft(double x, double y, const QString &text);
    void printRight(double x, double y, const QString &text);
    void printCenter(double x, double y, const QString &text);
    // The text in the span from x to x + width, aligned left, right or centred in it; characters that
    // do not fit are cut from the end.
    void printInWidth(double x, double y, double width, const QString &text, Qt::Alignment align);
    // The longest start of the text that fits in the width.
    QString fitText(const QString &text, double width) const;
    // The text broken into lines no wider than the width, at blanks where possible.
    QStringList wrapText(const QString &text, double width) const;

    // Lines and boxes use the pen: solid, width in inches (0 = the thinnest the device draws).
    void setPen(double widthInches, const QColor &color = Qt::black);
    void line(double x1, double y1, double x2, double y2);
    void rectangle(double x1, double y1, double x2, double y2);
    void fillRect(const QRectF &inches, const QColor &color);
    // The picture stretched into the rectangle (x1, y1, x2, y2).
    void picture(double x1, double y1, double x2, double y2, const QImage &image);

    // A Code 39 or Code 128 barcode with its top-left corner at (x, y), each module barWidth wide and
    // the bars height high. False (nothing drawn) when the text cannot be encoded.
    bool barcode(BarcodeType type, double x, double y, double barWidth, double height, const QString &text);
    // A QR code filling the square of the given side at (x, y), quiet zone included.
    bool qrCode(double x, double y, double side, const QString &text);

    void newPage();
    int pageNumber() const { return m_doc.pageCount(); } // 1-based: the page being drawn

    const PageDocument &document() const { return m_doc; }
    PageDocument takeDocument();

private:
    void text(double x, double y, const QString &text);

    PageDocument m_doc;
    QFont m_font;
    QColor m_textColor = Qt::black;
    double m_penWidth = 0.01;
    QColor m_penColor = Qt::black;
};

} // namespace kelvaro::print
