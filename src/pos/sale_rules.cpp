/*
 * Decisions of the sale window that need no widget: where a new sale window is placed, the amount
 * limit of the prefix, and the blinking cash-register warning with the text sent to the
 * administrator.
 */
#include "pos/sale_rules.h"

namespace kelvaro::till {

QRect geometria_venta(const QSize &area, int n)
{
    // Each open document window moves the new one 2n right and 6n down and makes it n smaller. For
    // example, a 1000×700 area with n = 3 gives x 6, y 18, width 927 and height 597.
    return {2 * n, 6 * n, area.width() - n - 70, area.height() - n - 100};
}

Money tope_ventas(const QString &hoy, const QString &inicio, const QVariant &auto_topefe)
{
    if (hoy < inicio || auto_topefe.isNull())
        return {};
    return Money::fromVariant(auto_topefe);
}

AlertaCaja alerta_caja(Money alerta, Money saldo, const QString &color_actual, MomentoAlerta momento)
{
    AlertaCaja a;
    // A zero alert amount means no alert. A balance equal to the alert amount also gives none,
    // because only a balance strictly above it counts.
    if (alerta.isZero() || !(alerta < saldo))
        return a;
    a.visible = true;
    const bool rojo = color_actual == QLatin1String("red");
    const bool morado = color_actual == QLatin1String("purple");
    // The colour swaps between red and purple at each check, and only one direction sends. On
    // creation the swap from purple to red sends; after a sale the swap from red to purple sends.
    // For example, creation with current purple gives red and enviar true.
    if (momento == MomentoAlerta::Creacion) {
        a.color = morado ? QStringLiteral("red") : QStringLiteral("purple");
        a.enviar = morado;
    } else {
        a.color = rojo ? QStringLiteral("purple") : QStringLiteral("red");
        a.enviar = rojo;
    }
    return a;
}

QString mensaje_alerta_caja(const QString &caja, Money saldo)
{
    return QStringLiteral("El acumulado en caja ") + caja + QStringLiteral(" llegó a ") +
           saldo.toPlainString() + QStringLiteral(" favor hacer traslado.");
}

} // namespace kelvaro::till
