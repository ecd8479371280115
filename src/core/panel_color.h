#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <optional>

namespace kelvaro::core {

// A colour as the settings give it: a number in blue-green-red byte order, decimal or "$" hexadecimal
// (as the original stored them), one of the classic "cl" names, or a web name or #rrggbb; none for
// anything else.
inline std::optional<QColor> color_configurado(const QString &texto)
{
    const QString t = texto.trimmed();
    bool ok = false;
    const uint n = t.startsWith(QLatin1Char('$')) ? t.mid(1).toUInt(&ok, 16) : t.toUInt(&ok);
    if (ok)
        return QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF);
    struct Nombre
    {
        const char *nombre;
        QRgb rgb;
    };
    static const Nombre nombres[] = {
        {"clBlack", 0x000000},      {"clMaroon", 0x800000},  {"clGreen", 0x008000},   {"clOlive", 0x808000},
        {"clNavy", 0x000080},       {"clPurple", 0x800080},  {"clTeal", 0x008080},    {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},     {"clRed", 0xFF0000},     {"clLime", 0x00FF00},    {"clYellow", 0xFFFF00},
        {"clBlue", 0x0000FF},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},    {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0},   {"clInfoBk", 0xFFFFE1},
        {"clBtnFace", 0xF0F0F0},    {"clWindow", 0xFFFFFF},  {"clMedGray", 0xA4A0A0},
    };
    for (const Nombre &c : nombres)
        if (t.compare(QLatin1String(c.nombre), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(c.rgb);
    const QColor web = QColor::fromString(t);
    if (!t.isEmpty() && web.isValid())
        return web;
    return std::nullopt;
}

// Paints a panel with a configured colour (see color_configurado); anything else leaves it as it is.
inline void pinte_panel(QWidget *panel, const QString &color)
{
    const auto c = color_configurado(color);
    if (!c)
        return;
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, *c);
    panel->setPalette(pal);
}

} // namespace kelvaro::core
