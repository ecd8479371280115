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

LinearBarcode encodeBarcode(BarcodeType type, const QString &text);
QrMatrix encodeQr(const QString &text);

} // namespace kelvaro::print
