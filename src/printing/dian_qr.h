#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace kelvaro::printing {

class PrintData;

// The DIAN's document search, followed by the CUFE.
inline constexpr const char *DianSearchAddress =
    "https://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey=";

// The QR text of a printed electronic sales invoice from a row of its print data: ten "key=value" lines
// ending in CR LF (number, date, time, issuer's and buyer's tax ids, subtotal, VAT, other taxes, total,
// CUFE), then the DIAN search address of the CUFE. Amounts with two decimals and a point. Nothing, with
// `error` set, when the invoice number is not a whole number.
std::optional<QString> dianQrText(const PrintData &data, int row, const QString &nitCompania,
                                  QString *error = nullptr);

// A QR symbol (level L, modes chosen by the text, 4 modules of quiet zone) as the layouts draw it: a
// white 250 x 270 picture with the symbol stretched over its top 250 x 250 pixels, module by module.
// Null when the text cannot be encoded.
QImage qrPicture(const QString &text);

} // namespace kelvaro::printing
