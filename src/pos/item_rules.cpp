/*
 * Holds the window-free rules of a ticket line: cutting an article code and quantity from a scale
 * barcode, rounding quantities, the unit-price chain of a sale line, the amount-limit decision and
 * a promotion's free units. The rounding helper works on the raw integer of Money, where four
 * decimals make one unit.
 */
#include "pos/item_rules.h"

#include <cstdlib>

namespace kelvaro::till {

namespace {

// Rounds to `decimales` places (0..4), an exact half going to the even neighbour.
Money redondeo_par(Money m, int decimales)
{
    // paso is 10^(4 - decimales); with 2 decimals it is 100, so raw 12345 (1.2345) gives quotient
    // 123 and remainder 45, which rounds down to 1.23.
    int64_t paso = 1;
    for (int i = decimales; i < 4; ++i)
        paso *= 10;
    const int64_t raw = m.raw();
    // Integer division truncates toward zero, so the remainder's magnitude is compared and a
    // round-up steps away from zero: raw -12350 gives -123 and 50, an exact half on an odd
    // quotient, so -1.24.
    int64_t cociente = raw / paso;
    const int64_t resto = std::llabs(raw % paso);
    const int64_t signo = raw < 0 ? -1 : 1;
    if (resto * 2 > paso || (resto * 2 == paso && cociente % 2 != 0))
        cociente += signo;
    return Money::fromRaw(cociente * paso);
}

const Money kCien = Money::fromInt(100);

} // namespace

std::optional<CodigoCantidad> corte_codigo_cantidad(const QString &texto, const FormatoCodigoCantidad &f)
{
    if (f.tamano <= 0 || !texto.startsWith(f.prefijo))
        return std::nullopt;
    // From the end: check digit, 5 quantity digits, the skipped characters, then the code.
    const qsizetype n = texto.size();
    // Example: 13 characters, tamano 5, separacion 1 gives start 1, so the code is characters 1 to
    // 5, character 6 is skipped, the quantity is 7 to 11 and 12 is the check digit.
    const qsizetype inicio = n - 6 - f.tamano - f.separacion;
    if (inicio < 0 || f.separacion < 0)
        return std::nullopt;
    CodigoCantidad c;
    c.codigo = texto.mid(inicio, f.tamano);
    c.cantidad_texto = texto.mid(n - 6, 5);
    bool digitos = !c.cantidad_texto.isEmpty();
    for (QChar ch : c.cantidad_texto)
        digitos = digitos && ch.isDigit();
    // The quantity stays nullopt unless all five characters are digits; "01250" with a factor of
    // 0.001 gives 1.25.
    if (digitos)
        c.cantidad = Money::fromInt(c.cantidad_texto.toLongLong()).multiplied(f.factor);
    return c;
}

Money redondee_cantidad(Money cantidad, bool decimales, int maximo)
{
    if (!decimales)
        return redondeo_par(cantidad, 0);
    // A maximum of 0 or 4 or more leaves the quantity as it came.
    if (maximo >= 1 && maximo <= 3)
        return redondeo_par(cantidad, maximo);
    return cantidad;
}

PrecioLinea precio_linea(const EntradaPrecio &e)
{
    PrecioLinea r;
    r.iva = e.iva;
    Money precio = e.precio_lista.multiplied(e.factor_recargo_pago);
    if (e.precios_con_cliente) {
        precio = precio.multiplied(Money::fromInt(1) + e.recargo_cliente.divided(kCien));
        precio = precio.multiplied(Money::fromInt(1) - e.descuento_cliente.divided(kCien));
    }
    // An exempt customer on VAT-inclusive prices has the VAT taken out (119 at 19 % gives 100),
    // and the line's VAT is zero either way.
    if (e.cliente_exento) {
        if (e.precios_con_iva)
            precio = precio.divided(Money::fromInt(1) + e.iva.divided(kCien));
        r.iva = Money();
    }
    r.referencia = precio;
    r.descuento_vigente = !e.precio_especial.isZero() || !e.descuento.isZero();
    // A special price replaces the whole chain and ignores the percent discount; otherwise 100 at
    // 10 % gives 90.
    if (!e.precio_especial.isZero())
        precio = e.precio_especial;
    else
        precio = precio.multiplied(kCien - e.descuento).divided(kCien);
    r.precio = precio;
    return r;
}

DecisionTope decision_tope(Money tope, bool en_prefijo_tope, Money monto)
{
    if (tope.isZero())
        return DecisionTope::Nada;
    // The limit is inclusive: an amount equal to it counts as within.
    const bool dentro = tope >= monto;
    if (dentro && en_prefijo_tope)
        return DecisionTope::PreguntarVolver;
    if (dentro || en_prefijo_tope)
        return DecisionTope::Nada;
    return DecisionTope::PreguntarSeguir;
}

Money unidades_gratis(Money pagadas, Money umbral, Money dadas)
{
    // Also keeps the final division from dividing by zero.
    if (umbral <= Money())
        return {};
    const Money ganadas = umbral.multiplied(dadas + Money::fromInt(1));
    if (pagadas < ganadas)
        return {};
    // Whole units only: an integer quotient, never rounded up.
    return Money::fromInt((pagadas - umbral.multiplied(dadas)).raw() / umbral.raw());
}

} // namespace kelvaro::till
