/*
 * Lists every sale-window setting in one table, giving module, category, property name, how its
 * text is read and the ConfiguracionVenta member it fills. It then reads the rows in order into a
 * fresh ConfiguracionVenta. The Lectura of a row selects which std::variant alternative is pulled
 * with std::get. A row whose Lectura does not match its member's type would therefore throw
 * std::bad_variant_access when read. Any Entero or Moneda value that fails to convert stops the
 * whole read.
 */
#include "pos/sale_settings.h"

#include "core/tfdm.h"

namespace kelvaro::till {

namespace {
using C = ConfiguracionVenta;
} // namespace

// Several rows invert their property. tecla_f7 is true only when "INACTIVAR TECLA F7…" is exactly
// "NO". vendedor_solo_lectura is true only when "PREGUNTAR VENDEDOR…" is exactly "NO".
// minimo_sin_descuento_hora is true only when "VALIDAR PRECIO MENOR…" is exactly "NO".
// impoconsumo_en_base_iva stays true unless "DESCONTAR IMPOCONSUMO…" is exactly "SI".
const std::vector<AjusteVenta> &ajustes_venta()
{
    // A function-local static, built on the first call and shared by every later one. Its row
    // order is the order in which lea_configuracion_venta queries the configuration and the order
    // in which conversion errors are met.
    static const std::vector<AjusteVenta> tabla = {
        {"FACTURACION", "FACTURAS", "VALIDAR PRECIO MENOR QUE EL MINIMO SI DESCUENTOS POR DIA Y HORA",
         Lectura::EsNo, &C::minimo_sin_descuento_hora},
        {"FACTURACION", "FACTURAS", "FACTURAR ITEMS INDIVIDUALES DEL ENSAMBLE CON PRECIO DEL ENSAMBLE",
         Lectura::EsSi, &C::ensamble_por_componentes},
        {"CARTERA", "SALDOS", "CALCULAR RETENCION DEL CREE A PARTIR DE LA BASE DE RETENCION EN LA FUENTE",
         Lectura::Texto, &C::base_cree},
        {"FACTURACION", "POS", "ACTUALIZAR PRECIOS CON DESCUENTOS AL GRABAR FACTURA", Lectura::EsSi,
         &C::actualizar_precios_al_grabar},
        {"FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR", Lectura::Texto,
         &C::codigo_bolsa},
        {"FACTURACION", "FACTURAS", "FACTOR DE MULTIPLICACION DE PUNTOS SI CLIENTE TRAE BOLSA DE EMPAQUE",
         Lectura::Entero, &C::factor_puntos_bolsa},
        {"FACTURACION", "POS", "REDONDEO POR DEFECTO AL MULTIPLO DE 50 MAS CERCANO EN TOTAL FACTURA",
         Lectura::EsSi, &C::redondeo_50},
        {"FACTURACION", "FACTURAS", "GENERAR BOLETAS DE SORTEO POR COMPRAS", Lectura::EsSi,
         &C::boletas_sorteo},
        {"FACTURACION", "FACTURAS", "INCLUIR IMPOCONSUMO EN BASE DE LA RETENCION EN LA FUENTE", Lectura::EsSi,
         &C::impoconsumo_en_base_rtefte},
        {"FACTURACION", "DOCUMENTOS", "REDONDEAR SUBTOTAL E IVA POR ITEM", Lectura::EsSi,
         &C::redondear_por_item},
        {"FACTURACION", "POS", "INACTIVAR TECLA F7 PARA CANTIDADES DIFERENTES A 1", Lectura::EsNo,
         &C::tecla_f7},
        {"FACTURACION", "POS", "PERMITIR CONSULTA DE PRECIOS CON F8", Lectura::EsSi, &C::consulta_precios_f8},
        {"FACTURACION", "DOCUMENTOS", "PERMITIR DESCUENTO DE PIE DE DOCUMENTO EN PESOS", Lectura::EsSi,
         &C::descuento_pie_en_pesos},
        {"FACTURACION", "POS", "DESCUENTO MAXIMO PERMITIDO EN FACTURAS POS EN PORCENTAJE", Lectura::Moneda,
         &C::descuento_maximo},
        {"FACTURACION", "POS", "DESCUENTO DE PIE DE FACTURA COMO VALOR EXTRA DESPUES DE IVA", Lectura::EsSi,
         &C::descuento_como_extra},
        {"FACTURACION", "POS", "PREGUNTAR TASA DE CAMBIO PARA MONEDA EXTRANJERA AL ENTRAR AL POS",
         Lectura::EsSi, &C::preguntar_tasa_cambio},
        {"FACTURACION", "POS", "USAR VENDEDOR DEL CLIENTE EN LA FACTURA", Lectura::EsSi,
         &C::vendedor_del_cliente},
        {"FACTURACION", "POS", "PERMITIR DIGITAR NOMBRE DEL CLIENTE EN LA FACTURA", Lectura::EsSi,
         &C::digitar_nombre_cliente},
        {"FACTURACION", "DOCUMENTOS", "VALIDAR DESCUENTO MAXIMO POR CLIENTE", Lectura::Texto,
         &C::validar_descuento_cliente},
        {"FACTURACION", "DOCUMENTOS", "DESCONTAR IMPOCONSUMO EN BASE DE LIQUIDACION DE IVA", Lectura::NoSi,
         &C::impoconsumo_en_base_iva},
        {"FACTURACION", "ARTICULOS", "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA",
         Lectura::EsSi, &C::impoconsumo_en_precio_base},
        {"FACTURACION", "ARTICULOS", "PREFIJO PARA CODIGOS DE BARRAS QUE INCLUYEN CODIGO Y CANTIDAD",
         Lectura::Texto, &C::prefijo_codigo_cantidad},
        {"FACTURACION", "ARTICULOS", "TAMANO DEL CODIGO DE ARTICULO INCLUIDO EN EL CODIGO DE BARRAS",
         Lectura::Entero, &C::tamano_codigo},
        {"FACTURACION", "ARTICULOS",
         "POSICIONES DE SEPARACION ENTRE EL CODIGO Y LA CANTIDAD INCLUIDOS EN EL CODIGO DE BARRAS",
         Lectura::Entero, &C::separacion_codigo},
        {"FACTURACION", "ARTICULOS", "FACTOR DE CONVERSION PESO INCLUIDO EN EL CODIGO DE BARRAS",
         Lectura::Moneda, &C::factor_peso},
        {"FACTURACION", "POS", "SUMAR CANTIDADES DE ARTICULOS REPETIDOS CONSECUTIVOS", Lectura::EsSi,
         &C::sumar_repetidos},
        {"FACTURACION", "POS", "TRAER PRECIOS DE VENTA CON DESCUENTO Y RECARGO DEL CLIENTE", Lectura::EsSi,
         &C::precios_con_cliente},
        {"FACTURACION", "FACTURAS", "PORCENTAJE DE PROPINA A SUGERIR COMO VALOR EXTRA EN LA FACTURA DE VENTA",
         Lectura::Moneda, &C::porcentaje_propina},
        {"FACTURACION", "FACTURAS", "DESCONTAR IVA DE PRODUCTOS DECRETO 2799", Lectura::EsSi,
         &C::descontar_2799},
        {"FACTURACION", "ARTICULOS", "RESPONSABLE DEL IMPUESTO NACIONAL AL CONSUMO", Lectura::EsSi,
         &C::impuesto_nacional_consumo},
        {"FACTURACION", "POS", "PREGUNTAR VENDEDOR EN CADA NUEVA FACTURA", Lectura::EsNo,
         &C::vendedor_solo_lectura},
        {"FACTURACION", "POS", "PREGUNTAR FORMA DE PAGO EN CADA NUEVA FACTURA", Lectura::EsSi,
         &C::preguntar_forma_pago},
        {"FACTURACION", "DOCUMENTOS", "COLOR DE FONDO PARA LA DESCRIPCION DE ARTICULOS EN DOCUMENTOS",
         Lectura::Texto, &C::color_descripcion},
        {"FACTURACION", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", Lectura::Entero,
         &C::digito_redondeo},
        {"CARTERA", "SALDOS", "ACCION A TOMAR SI EL CUPO DE CREDITO ES INSUFICIENTE", Lectura::Texto,
         &C::accion_cupo},
        {"FACTURACION", "ARTICULOS", "GRUPO DE MERCANCIA CON PRECIOS VARIABLES", Lectura::Texto,
         &C::grupo_precios_variables},
        {"FACTURACION", "FACTURAS", "GRUPO DE ARTICULOS CON PROMOCIONES AUTOMATICAS DE UNIDADES GRATIS",
         Lectura::Texto, &C::grupo_gratis},
        {"FACTURACION", "FACTURAS", "SUBGRUPO DE ARTICULOS CON PROMOCIONES AUTOMATICAS DE UNIDADES GRATIS",
         Lectura::Texto, &C::subgrupo_gratis},
        {"FACTURACION", "FACTURAS", "FECHA INICIO TOPE DE VENTAS POS", Lectura::Texto, &C::fecha_inicio_tope},
    };
    // The reference stays valid for the rest of the program, because the table is static.
    return tabla;
}

// Starts from the member defaults of ConfiguracionVenta and overwrites one member per row. On the
// first conversion error it returns nullopt, so a half-filled configuration never reaches the
// caller.
std::optional<ConfiguracionVenta> lea_configuracion_venta()
{
    ConfiguracionVenta c;
    for (const AjusteVenta &a : ajustes_venta()) {
        // The setting text is used untrimmed for switches and text values; only numbers are
        // trimmed before conversion.
        const QString valor = fdm->configuracion(QString::fromUtf8(a.modulo), QString::fromUtf8(a.categoria),
                                                 QString::fromUtf8(a.propiedad));
        switch (a.lectura) {
        case Lectura::EsSi:
        case Lectura::EsNo:
        case Lectura::NoSi: {
            // The comparison is exact, with no trimming or case folding: "SI " or "si" count as
            // not "SI".
            const bool si = valor == QLatin1String("SI");
            // EsSi is true only for "SI", and NoSi is true for anything but "SI", including empty
            // text. EsNo is true only for "NO". For example, "NO" gives EsSi false, NoSi true and
            // EsNo true, while empty text gives false, true and false.
            c.*std::get<bool C::*>(a.campo) = a.lectura == Lectura::EsSi   ? si
                                              : a.lectura == Lectura::NoSi ? !si
                                                                           : valor == QLatin1String("NO");
            break;
        }
        case Lectura::Texto:
            // Stored exactly as read, spaces included.
            c.*std::get<QString C::*>(a.campo) = valor;
            break;
        case Lectura::Entero: {
            bool ok = false;
            // Trimming lets padded numbers through, so " 2 " becomes 2. Empty text fails toInt, so
            // an unset integer setting is an error rather than 0.
            const int n = valor.trimmed().toInt(&ok);
            if (!ok) {
                // The raw untrimmed value is quoted in the report. Returning here leaves the
                // remaining rows unread.
                fdm->ENoManejada(QLatin1Char('\'') + valor +
                                 QStringLiteral("' is not a valid integer value"));
                return std::nullopt;
            }
            c.*std::get<int C::*>(a.campo) = n;
            break;
        }
        case Lectura::Moneda: {
            // Same rule as integers: an amount that Money::parse rejects stops the read, with the
            // raw value reported.
            const std::optional<Money> m = Money::parse(valor.trimmed());
            if (!m) {
                fdm->ENoManejada(QLatin1Char('\'') + valor +
                                 QStringLiteral("' is not a valid floating point value"));
                return std::nullopt;
            }
            c.*std::get<Money C::*>(a.campo) = *m;
            break;
        }
        }
    }
    // Reached only when every row has converted.
    return c;
}

} // namespace kelvaro::till
