#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace kelvaro::print {

enum class BarcodeType { Code39, Code128 };

// A linear barcode as its dark bars, in modules (narrow-bar widths) from the left end.
struct LinearBarcode
{
    struct Bar
    {
        int start = 0;
        int width = 0;
    };
    std::vector<Bar> bars;
    int modules = 0; // total width
    QString error;   // why the text could not be encoded
    bool ok() const { return error.isEmpty() && modules > 0; }
};

// The square module matrix of a QR code, row by row, without the quiet zone.
struct QrMatrix
{
    int size = 0;
    std::vector<bool> dark;
    QString error;
    bool ok() const { return error.isEmpty() && size > 0; }
    bool at(int x, int y) const { return dark[size_t(y) * size_t(size) + size_t(x)]; }
};

// Error correction of a QR symbol: about 7, 15, 25 or 30 % of it can be restored.
enum class QrLevel { L, M, Q, H };

// Code 128 texts longer than the barcode library takes (an electronic invoice's 96-character CUFE) are
// encoded in code set B by encodeCode128B.
LinearBarcode encodeBarcode(BarcodeType type, const QString &text);
// Code 128 in code set B only: printable ASCII of any length.
LinearBarcode encodeCode128B(const QString &text);
// The text as UTF-8. `bytesOnly` keeps the whole text in byte mode; otherwise the encoder picks numeric,
// alphanumeric and byte segments as they make the symbol smallest.
QrMatrix encodeQr(const QString &text, QrLevel level = QrLevel::M, bool bytesOnly = true);

} // namespace kelvaro::print
