#pragma once

#include <QString>
#include <optional>

#include "platform/types/money.h"

// The rules of a ticket line that need no window: the barcode that carries a quantity, the limits of a
// quantity and a price, the rounding of quantities, the price chain of a sale line, the amount limit of
// a POS ticket and the free units of a promotion.
namespace kelvaro::till {

// Barcodes that carry an article code and a quantity (a scale's label): the prefix, how many characters
// the code takes, how many are skipped between code and quantity, and the factor of the 5-digit
// quantity.
struct FormatoCodigoCantidad
{
    QString prefijo;
    int tamano = 0; // 0 switches the expansion off
    int separacion = 0;
    Money factor;
};

struct CodigoCantidad
{
    QString codigo;
    QString cantidad_texto;        // the five digits as scanned
    std::optional<Money> cantidad; // nullopt when they are not a number
};

// The code and the quantity cut from the end of the scanned text (the last character is a check digit):
// nullopt when the expansion is off, the prefix does not match or the text is too short to hold them.
std::optional<CodigoCantidad> corte_codigo_cantidad(const QString &texto, const FormatoCodigoCantidad &f);

// The largest quantity and unit price a line takes.
constexpr Money kCantidadMaxima = Money::fromInt(999999);
constexpr Money kPrecioMaximo = Money::fromInt(9999999);

// A quantity as the line keeps it: with decimals allowed, more than `maximo` decimals (1, 2 or 3) are
// rounded to that many, an exact half to even; other maxima leave it. Without decimals it is rounded to
// a whole number, an exact half to even.
Money redondee_cantidad(Money cantidad, bool decimales, int maximo);

// The unit price of a sale line, each step working on the one before.
struct EntradaPrecio
{
    Money precio_lista;        // price of the moment for the unit and quantity
    Money factor_recargo_pago; // 1 + surcharge of the ticket's payment method
    bool precios_con_cliente = false;
    Money recargo_cliente;   // percent
    Money descuento_cliente; // percent
    bool cliente_exento = false;
    bool precios_con_iva = true; // FACT_IVAINC "S"
    Money iva;                   // FADE_IVAPORC
    Money precio_especial;       // PRECIO of the discount lookup; 0 = none
    Money descuento;             // DTOP of the discount lookup, percent
};

struct PrecioLinea
{
    Money precio;     // FADE_PRUNIT
    Money referencia; // FADE_PRECIOREF: before special prices and discounts
    Money iva;        // FADE_IVAPORC (0 for an exempt customer)
    bool descuento_vigente = false;
};

PrecioLinea precio_linea(const EntradaPrecio &e);

// What the amount limit of POS tickets asks when a line takes the ticket's amount before VAT to `monto`.
enum class DecisionTope {
    Nada,
    PreguntarVolver, // within the limit again on the limit's prefix: back to a POS ticket?
    PreguntarSeguir, // over the limit: go on as an electronic invoice?
};
DecisionTope decision_tope(Money tope, bool en_prefijo_tope, Money monto);

// The line limit of the prefix's authorisation: 0 means none.
inline bool limite_items_alcanzado(int items_autorizados, int lineas)
{
    return items_autorizados > 0 && lineas >= items_autorizados;
}

// Free units now due for `pagadas` paid units (base units) when every `umbral` earns one and `dadas`
// were given already; 0 when none is due. A threshold of 0 or less earns nothing.
Money unidades_gratis(Money pagadas, Money umbral, Money dadas);

} // namespace kelvaro::till
