/*
 * Builds the text of the DIAN QR symbol of an electronic invoice from one row of its print data,
 * and draws such a text as a picture. dianQrText reads the invoice's columns and joins them as
 * key=value lines. qrPicture encodes the text and scales the modules, quiet zone included, onto a
 * fixed-size white picture that the layouts stretch.
 */
#include "printing/dian_qr.h"

#include <QPainter>

#include "platform/print/barcode.h"
#include "platform/types/money.h"
#include "printing/print_data.h"

namespace kelvaro::printing {

namespace {
QString amountText(const QVariant &v)
{
    // A null amount leaves nothing after "=", rather than 0.00.
    return v.isNull() ? QString() : Money::fromVariant(v).toString(2);
}
} // namespace

std::optional<QString> dianQrText(const PrintData &data, int row, const QString &nitCompania, QString *error)
{
    const QString numero = data.text(row, QStringLiteral("NUMERO")).trimmed();
    bool ok = false;
    // The number is read as an integer, so leading zeros drop: "00123" with prefix "FE" gives
    // NumFac=FE123.
    const qint64 n = numero.toLongLong(&ok);
    if (!ok) {
        if (error)
            *error =
                QStringLiteral("El número de la factura \"%1\" no es un número entero: no se puede generar "
                               "su código QR.")
                    .arg(numero);
        return std::nullopt;
    }
    // Every tax other than VAT that the invoice charges.
    std::optional<Money> otros;
    // When all five columns are null, other taxes stay absent and ValOtroIm is left empty.
    // Otherwise they are summed: TOTCONSUMO 1000 and TOTIMPBOLSA 50 give 1050.00.
    for (const char *column : {"TOTCONSUMO", "TOTIMPBOLSA", "TOTINALC", "TOTIMPBA", "TOTIMPUP"}) {
        const QVariant v = data.value(row, QLatin1String(column));
        if (!v.isNull())
            otros = otros.value_or(Money()) + Money::fromVariant(v);
    }
    const QString cufe = data.text(row, QStringLiteral("CUFE"));
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    text += QStringLiteral("NumFac=") + data.text(row, QStringLiteral("PREF")) + QString::number(n) + crlf;
    text += QStringLiteral("FecFac=") + data.text(row, QStringLiteral("FECHA")) + crlf;
    text += QStringLiteral("HorFac=") + data.text(row, QStringLiteral("HORA")) + crlf;
    text += QStringLiteral("NitFac=") + nitCompania + crlf;
    text += QStringLiteral("DocAdq=") + data.text(row, QStringLiteral("NIT")) + crlf;
    text += QStringLiteral("ValFac=") + amountText(data.value(row, QStringLiteral("SUBTOTAL"))) + crlf;
    text += QStringLiteral("ValIva=") + amountText(data.value(row, QStringLiteral("IVAMONTO"))) + crlf;
    text += QStringLiteral("ValOtroIm=") + (otros ? otros->toString(2) : QString()) + crlf;
    text += QStringLiteral("ValTotFac=") + amountText(data.value(row, QStringLiteral("TOTALFAC"))) + crlf;
    text += QStringLiteral("CUFE=") + cufe + crlf;
    text += QLatin1String(DianSearchAddress) + cufe;
    return text;
}

QImage qrPicture(const QString &text)
{
    const print::QrMatrix qr = print::encodeQr(text, print::QrLevel::L, false);
    if (!qr.ok())
        return {};
    // One pixel per module, quiet zone included.
    const int side = qr.size + 8;
    QImage modules(side, side, QImage::Format_RGB32);
    modules.fill(Qt::white);
    for (int y = 0; y < qr.size; ++y)
        for (int x = 0; x < qr.size; ++x)
            if (qr.at(x, y))
                modules.setPixel(x + 4, y + 4, qRgb(0, 0, 0));
    QImage picture(250, 270, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    // Nearest neighbour: modules stay black and white, a pixel more or less wide.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // For the square image the height works out to 250, leaving the bottom 20 rows white.
    // Twenty-nine modules over 250 pixels come to about 8.6 pixels each.
    p.drawImage(QRect(0, 0, 250, modules.height() * 250 / modules.width()), modules);
    p.end();
    return picture;
}

} // namespace kelvaro::printing
