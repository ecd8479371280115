/*
 * Holds pages of recorded items and replays one page onto a QPainter, scaling inches by a
 * resolution, or onto a white image the size of the page.
 */
#include "platform/print/page_document.h"

#include <QPainter>

namespace kelvaro::print {

Page &PageDocument::addPage()
{
    m_pages.emplace_back();
    return m_pages.back();
}

void PageDocument::render(QPainter &painter, int index, double dpi) const
{
    const auto px = [dpi](const QPointF &p) { return QPointF(p.x() * dpi, p.y() * dpi); };
    const auto pxRect = [dpi](const QRectF &r) {
        return QRectF(r.x() * dpi, r.y() * dpi, r.width() * dpi, r.height() * dpi);
    };
    // save and restore leave the caller's painter as it was. Shapes are drawn without antialiasing
    // for sharp edges; text keeps it.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Items are drawn in the order they were added, so later ones cover earlier ones.
    for (const PageItem &item : page(index)) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            painter.setFont(item.font);
            painter.setPen(item.color);
            painter.drawText(px(item.from), item.text);
            break;
        case PageItem::Kind::Line:
        case PageItem::Kind::Box: {
            QPen pen(item.color);
            // At 300 dpi a 0.01 inch pen is 3 pixels; a width of 0 stays 0, which Qt draws as its
            // thinnest cosmetic line.
            pen.setWidthF(item.penWidth * dpi);
            pen.setCapStyle(Qt::SquareCap);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (item.kind == PageItem::Kind::Line)
                painter.drawLine(px(item.from), px(item.to));
            else
                painter.drawRect(pxRect(item.rect));
            break;
        }
        case PageItem::Kind::Fill:
            painter.fillRect(pxRect(item.rect), item.color);
            break;
        case PageItem::Kind::Picture:
            painter.drawImage(pxRect(item.rect), item.image);
            break;
        }
    }
    painter.restore();
}

QImage PageDocument::pageImage(int index, double dpi) const
{
    // A Letter page at 96 dpi gives 816 × 1056 pixels; qMax keeps at least one pixel each way.
    QImage img(qMax(1, int(m_size.width() * dpi + 0.5)), qMax(1, int(m_size.height() * dpi + 0.5)),
               QImage::Format_RGB32);
    // The image carries the same resolution, so fonts sized in points come out in step with the
    // inch scaling.
    const int dpm = int(dpi / 0.0254 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    render(p, index, dpi);
    return img;
}

} // namespace kelvaro::print
