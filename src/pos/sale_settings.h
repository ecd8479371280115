#pragma once

#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "platform/types/money.h"

namespace kelvaro::till {

// The settings the sale window reads once, when it is created, each already turned into what it means.
struct ConfiguracionVenta
{
    // Item entry and prices.
    bool minimo_sin_descuento_hora = false; // skip the minimum-price check under a day-and-hour discount
    bool ensamble_por_componentes = false;  // an assembly is sold as its components
    bool actualizar_precios_al_grabar = false;
    bool sumar_repetidos = false;     // a repeated item adds to the last line
    bool precios_con_cliente = false; // the customer's surcharge and discount change prices
    QString grupo_precios_variables;  // articles of this group have their price typed
    QString grupo_gratis;             // free units
    QString subgrupo_gratis;
    // Barcodes that carry code and quantity.
    QString prefijo_codigo_cantidad;
    int tamano_codigo = 0;
    int separacion_codigo = 0;
    Money factor_peso;
    // Amounts.
    int digito_redondeo = 0; // totals go to a multiple of 10^d
    bool redondear_por_item = false;
    bool impoconsumo_en_base_iva = true; // prices with VAT: the consumption tax stays in the VAT base
    bool impoconsumo_en_precio_base = false;
    bool impuesto_nacional_consumo = false; // shows the national consumption tax boxes
    bool descontar_2799 = false;            // shows the decree-2799 boxes
    bool impoconsumo_en_base_rtefte = false;
    QString base_cree;
    Money porcentaje_propina; // not 0: the tip box and its label show
    // Payment.
    QString codigo_bolsa; // not empty: payment asks for bags first
    int factor_puntos_bolsa = 0;
    bool redondeo_50 = false; // cash payments round the total down to a multiple of 50
    bool boletas_sorteo = false;
    bool preguntar_forma_pago = false;  // the payment method box and "Forma pago:" show
    bool preguntar_tasa_cambio = false; // shows "F5:Moneda Ex"
    // Footer discount.
    bool descuento_pie_en_pesos = false;
    Money descuento_maximo;            // not 0: the percentage can be typed and "S+F7:Dto" shows
    bool descuento_como_extra = false; // the footer amount box edits FACT_EXTRA
    QString validar_descuento_cliente;
    // Customer and salesperson.
    bool vendedor_del_cliente = false;
    bool digitar_nombre_cliente = false;
    bool vendedor_solo_lectura = false;
    QString accion_cupo; // "PROHIBIR" refuses a sale over the credit limit
    // Amount limit of the prefix: from this date ("yyyy/mm/dd"; empty = always).
    QString fecha_inicio_tope;
    // Keys and display.
    bool tecla_f7 = false;            // F7 opens the quantity panel
    bool consulta_precios_f8 = false; // F8 opens the price check
    QString color_descripcion;
};

// How the text of a setting turns into its value. A switch "EsSi" is on only for exactly "SI", "EsNo"
// only for exactly "NO", "NoSi" whenever the value is not exactly "SI"; numbers must be present and
// numeric.
enum class Lectura { EsSi, EsNo, NoSi, Texto, Entero, Moneda };

struct AjusteVenta
{
    const char *modulo;
    const char *categoria;
    const char *propiedad;
    Lectura lectura;
    std::variant<bool ConfiguracionVenta::*, QString ConfiguracionVenta::*, int ConfiguracionVenta::*,
                 Money ConfiguracionVenta::*>
        campo;
};

// Every setting the sale window reads at creation, in the order it reads them.
const std::vector<AjusteVenta> &ajustes_venta();

// Reads them all through the configuration of the logged-in company. A number that is empty or not
// numeric is a conversion error: reported to the error handler, and nothing is returned.
std::optional<ConfiguracionVenta> lea_configuracion_venta();

} // namespace kelvaro::till
