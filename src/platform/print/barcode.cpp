/*
 * Turns text into module patterns for printing. encodeBarcode hands Code 39 and Code 128 to the
 * zint library and reads the bars back from its vector output. When zint refuses a Code 128 text
 * as too long, encodeCode128B builds code set B from its own width table instead. encodeQr asks
 * libqrencode for a QR matrix and copies its dark modules out. Each result is a plain value whose
 * error, when set, holds a Spanish message for the user, and no library object outlives the call.
 */
#include "platform/print/barcode.h"

#include <cmath>
#include <memory>
#include <qrencode.h>
#include <zint.h>

namespace kelvaro::print {

LinearBarcode encodeBarcode(BarcodeType type, const QString &text)
{
    LinearBarcode out;
    // The unique_ptr frees the zint symbol on every return, the early ones included.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) {
        out.error = QStringLiteral("Sin memoria para el código de barras");
        return out;
    }
    // Any type but Code39 is encoded as Code 128. The human-readable text and side whitespace are
    // turned off, so the vector holds only the symbol's bars.
    symbol->symbology = type == BarcodeType::Code39 ? BARCODE_CODE39 : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->scale = 1.0f;
    const QByteArray utf8 = text.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()), 0);
    // Only Code 128 has this fallback; a Code 39 text that is too long fails below like any other
    // error.
    if (rc == ZINT_ERROR_TOO_LONG && type == BarcodeType::Code128)
        return encodeCode128B(text);
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0) {
        // zint's own message is kept when it gives one, else a generic one.
        out.error = QString::fromLatin1(symbol->errtxt);
        if (out.error.isEmpty())
            out.error = QStringLiteral("No se pudo generar el código de barras");
        return out;
    }
    // The vector output measures in its own units; one module is the symbol's width over its module count.
    out.modules = symbol->width;
    // For example, a vector 200 units wide over 100 modules gives a module of 2, so a rectangle at
    // x 10 that is 4 wide becomes a bar starting at module 5, 2 modules wide.
    const double module = double(symbol->vector->width) / double(symbol->width);
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next) {
        // Only rectangles whose colour is -1 or 7 are taken as bars; every other rectangle is
        // skipped.
        if (r->colour != -1 && r->colour != 7)
            continue;
        out.bars.push_back({int(std::lround(r->x / module)), int(std::lround(r->width / module))});
    }
    return out;
}

LinearBarcode encodeCode128B(const QString &text)
{
    // Bar and space widths of the symbol characters 0..105, then the stop.
    static const char *const Patterns[] = {
        "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
        "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
        "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
        "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
        "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
        "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
        "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
        "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
        "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
        "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
        "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
    constexpr int StartB = 104, Stop = 106;
    LinearBarcode out;
    if (text.isEmpty()) {
        out.error = QStringLiteral("No hay texto para el código de barras");
        return out;
    }
    // The check value starts with the start character's value and adds each data value times its
    // 1-based position. For "AB" that is 104 + 1·33 + 2·34 = 205, and 205 % 103 = 102.
    std::vector<int> values{StartB};
    int check = StartB;
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        // Set B holds only printable ASCII, so any character outside 32..126 ends the encoding
        // with no bars kept.
        if (c < 32 || c > 126) {
            out.error = QStringLiteral("El código de barras solo admite caracteres ASCII imprimibles");
            return out;
        }
        values.push_back(c - 32);
        check += (i + 1) * (c - 32);
    }
    values.push_back(check % 103);
    values.push_back(Stop);
    int x = 0;
    for (const int v : values) {
        bool bar = true;
        // Each pattern alternates bar and space, starting with a bar. x advances over both, but
        // only bars are recorded.
        for (const char *w = Patterns[v]; *w; ++w, bar = !bar) {
            const int width = *w - '0';
            if (bar)
                out.bars.push_back({x, width});
            x += width;
        }
    }
    // No quiet zone is added; modules is the sum of every width, which is where the last pattern
    // ends.
    out.modules = x;
    return out;
}

QrMatrix encodeQr(const QString &text, QrLevel level, bool bytesOnly)
{
    QrMatrix out;
    const QByteArray utf8 = text.toUtf8();
    static const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    // The array follows the declaration order of QrLevel, so the enum's value indexes it directly.
    const QRecLevel ec = levels[int(level)];
    // Version 0: the smallest symbol that holds the text.
    QRcode *code = bytesOnly ? QRcode_encodeString8bit(utf8.constData(), 0, ec)
                             : QRcode_encodeString(utf8.constData(), 0, ec, QR_MODE_8, 1);
    if (!code) {
        out.error = QStringLiteral("No se pudo generar el código QR");
        return out;
    }
    out.size = code->width;
    out.dark.resize(size_t(out.size) * size_t(out.size));
    for (size_t i = 0; i < out.dark.size(); ++i)
        out.dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return out;
}

} // namespace kelvaro::print
