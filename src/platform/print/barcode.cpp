#include "platform/print/barcode.h"

#include <cmath>
#include <memory>
#include <qrencode.h>
#include <zint.h>

namespace kelvaro::print {

LinearBarcode encodeBarcode(BarcodeType type, const QString &text)
{
    LinearBarcode out;
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) {
        out.error = QStringLiteral("Sin memoria para el código de barras");
        return out;
    }
    symbol->symbology = type == BarcodeType::Code39 ? BARCODE_CODE39 : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->scale = 1.0f;
    const QByteArray utf8 = text.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()), 0);
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0) {
        out.error = QString::fromLatin1(symbol->errtxt);
        if (out.error.isEmpty())
            out.error = QStringLiteral("No se pudo generar el código de barras");
        return out;
    }
    // The vector output measures in its own units; one module is the symbol's width over its module count.
    out.modules = symbol->width;
    const double module = double(symbol->vector->width) / double(symbol->width);
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next) {
        if (r->colour != -1 && r->colour != 7)
            continue;
        out.bars.push_back({int(std::lround(r->x / module)), int(std::lround(r->width / module))});
    }
    return out;
}

QrMatrix encodeQr(const QString &text)
{
    QrMatrix out;
    const QByteArray utf8 = text.toUtf8();
    QRcode *code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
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
