/*
 * Reads the return window's settings from the configuration store, each by section, group and key,
 * into one `ReturnSettings` value. Most become flags that are true only for an exact "SI". A few
 * stay as raw text for the window to interpret, and two are integers. The nested `CalcSettings`
 * for the amount calculation is filled from the same store. Its document digit and extra-discount
 * flag are copied from values read earlier in the function, so those copies must come after the
 * reads. Nothing is cached: every call reads the store again.
 */
#include "returns/return_settings.h"

#include "core/panel_color.h"
#include "core/tfdm.h"
#include "platform/types/clock.h"

namespace kelvaro::returns {

namespace {

// Exact, case-sensitive match with no trimming: "si", " SI" or an empty value all give false.
bool si(const QString &v)
{
    return v == QLatin1String("SI");
}

// Trimmed before conversion, so " 2 " gives 2. Text that is not a whole number, such as "2.5" or
// "", gives 0, as `QString::toInt` does on failure.
int entero(const QString &v)
{
    return v.trimmed().toInt();
}

} // namespace

ReturnSettings readReturnSettings()
{
    ReturnSettings r;
    // True only for an exact "NO". An empty or unset value leaves returns unrestricted, the
    // reverse of the flags read with `si`.
    r.strict =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DEVOLUCIONES"),
                           QStringLiteral("PERMITIR DEVOLVER ITEMS NO FACTURADOS")) == QLatin1String("NO");
    r.lockedPrice =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DEVOLUCIONES"),
                              QStringLiteral("INHABILITAR PRECIO UNITARIO EN DEVOLUCIONES SIN FACTURA")));
    // Kept as the raw setting text, not reduced to a flag. The same holds for `applyToInvoice`,
    // `affectReceivables` and `reviveDeliveryNotes` below.
    r.onDeliveryNotes = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DEVOLUCIONES"),
                                           QStringLiteral("HACER DEVOLUCIONES SOBRE REMISIONES"));
    r.customerStock = si(fdm->configuracion(
        QStringLiteral("FACTURACION"), QStringLiteral("DEVOLUCIONES"),
        QStringLiteral("DEVOLVER MERCANCIA REMISIONADA SEGUN CONTROL DE EXISTENCIAS POR TERCERO")));
    r.applyToInvoice = fdm->configuracion(
        QStringLiteral("FACTURACION"), QStringLiteral("DEVOLUCIONES"),
        QStringLiteral("PERMITIR APLICAR DIRECTAMENTE LA DEVOLUCION A LA FACTURA DE VENTA"));
    r.affectReceivables = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DEVOLUCIONES"),
                                             QStringLiteral("AFECTAR CARTERA CON LA DEVOLUCION"));
    r.reviveDeliveryNotes = fdm->configuracion(
        QStringLiteral("FACTURACION"), QStringLiteral("DEVOLUCIONES"),
        QStringLiteral("REVIVIR REMISIONES FACTURADAS SI SE REGISTRA DEVOLUCION A LA FACTURA"));
    r.salespersonFromInvoice = si(fdm->configuracion(
        QStringLiteral("FACTURACION"), QStringLiteral("DEVOLUCIONES"),
        QStringLiteral("TRAER VENDEDOR DE LA FACTURA EN LUGAR DEL VENDEDOR ASIGNADO AL CLIENTE")));

    r.lockedSalesperson =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                              QStringLiteral("INHABILITAR VENDEDOR EN DOCUMENTOS DE VENTAS")));
    // Only the exact text "CODIGO" selects asking by code; any other value, including none, asks
    // by name.
    r.salespersonByCode = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                             QStringLiteral("PREGUNTAR VENDEDOR POR CODIGO O POR NOMBRE")) ==
                          QLatin1String("CODIGO");
    r.salespeopleByBranch = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                                  QStringLiteral("INDEPENDIZAR VENDEDORES POR AGENCIA")));
    r.lockedDate = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                         QStringLiteral("INHABILITAR FECHA EN DOCUMENTOS")));
    r.footerDiscount = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                             QStringLiteral("PERMITIR DESCUENTOS DE PIE DE DOCUMENTO")));
    r.footerDiscountAmount =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                              QStringLiteral("PERMITIR DESCUENTO DE PIE DE DOCUMENTO EN PESOS")));
    r.additionalValue =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                              QStringLiteral("PERMITIR VALOR ADICIONAL EN DOCUMENTOS DE VENTA")));
    r.extraValue = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                         QStringLiteral("PERMITIR VALOR EXTRA EN DOCUMENTOS DE VENTA")));
    r.ultraTax = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                       QStringLiteral("RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS")));
    r.sugaryDrinksTax =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                              QStringLiteral("RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS")));
    // The value is trimmed before parsing. Text that does not parse as an amount leaves a
    // default-built `Money`.
    r.maxDiscount1 =
        Money::parse(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                        QStringLiteral("MAXIMO DESCUENTO POR ITEM ADICIONAL UNO"))
                         .trimmed())
            .value_or(Money());
    r.warehousePerItem = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                               QStringLiteral("PERMITIR CAMBIAR BODEGA POR ITEM")));
    r.discountPerItem = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                              QStringLiteral("PERMITIR DESCUENTOS POR ITEM")));
    r.factorColumn = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                           QStringLiteral("MOSTRAR COLUMNA FACTOR CANTIDAD EN DOCUMENTOS")));
    r.lotColumn = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                        QStringLiteral("MOSTRAR COLUMNA DE LOTE POR ITEM")));
    r.negativeQuantities =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                              QStringLiteral("PERMITIR CANTIDADES NEGATIVAS EN DOCUMENTOS")));
    r.zeroQuantities = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                             QStringLiteral("PERMITIR CANTIDADES EN CERO")));
    r.assemblyRates = si(fdm->configuracion(
        QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
        QStringLiteral("FACTURAR ENSAMBLES DISCRIMINANDO TARIFAS DE IVA DE LOS COMPONENTES")));
    r.currentListsOnly =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                              QStringLiteral("SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES")));
    r.pointsByPrefix = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                             QStringLiteral("FILTRAR PUNTOS DE VENTA SEGUN EL PREFIJO")));
    // The digit d of the totals' rounding to multiples of 10^d. For example "2" rounds to
    // hundreds, while an empty or unreadable value gives 0, rounding to units.
    r.generalDigit = entero(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                               QStringLiteral("REDONDEO AL MULTIPLO DE DIEZ EN TOTALES")));
    // When no colour can be read from the setting, the field holds a default-built `QColor`.
    r.descriptionColor =
        core::color_configurado(
            fdm->configuracion(
                QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                QStringLiteral("COLOR DE FONDO PARA LA DESCRIPCION DE ARTICULOS EN DOCUMENTOS")))
            .value_or(QColor());

    r.extraDiscountColumns =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                              QStringLiteral("COLUMNAS DE DESCUENTO POR ITEM ADICIONALES")));
    r.hideConsumption = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                              QStringLiteral("OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS")));
    r.roundForeignTotals =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                              QStringLiteral("REDONDEAR TOTALES EN FACTURAS EN MONEDA EXTRANJERA")));
    r.askExchangeRate =
        si(fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                              QStringLiteral("PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA")));
    // An integer currency code; an empty or non-numeric setting gives 0.
    r.defaultCurrency =
        entero(fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                  QStringLiteral("MONEDA PREDETERMINADA EN OPERACIONES CON EL EXTERIOR")));
    r.warehouseGroups = si(fdm->configuracion(QStringLiteral("INVENTARIO"), QStringLiteral("EXISTENCIAS"),
                                              QStringLiteral("FILTRAR BODEGAS POR GRUPO DE INVENTARIO")));

    // A reference, so every write below lands in `r.calc`. `pricesWithTaxes` and
    // `footerDiscountIsLineSum` are not set here and stay false.
    CalcSettings &c = r.calc;
    // The calculation starts from the general totals digit read above, so that read must come
    // first.
    c.documentDigit = r.generalDigit;
    c.roundPerItem = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                           QStringLiteral("REDONDEAR SUBTOTAL E IVA POR ITEM")));
    // This key and the base-price one below are read from the "ARTICULOS" group, not "DOCUMENTOS".
    c.nationalConsumptionTax =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
                              QStringLiteral("RESPONSABLE DEL IMPUESTO NACIONAL AL CONSUMO")));
    c.consumptionOffVatBase =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                              QStringLiteral("DESCONTAR IMPOCONSUMO EN BASE DE LIQUIDACION DE IVA")));
    c.consumptionInBasePrice = si(
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
                           QStringLiteral("IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA")));
    // Copied rather than read again, so the window's column setting and the calculation's always
    // agree within one read.
    c.extraDiscountColumns = r.extraDiscountColumns;
    c.decree2799 = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                         QStringLiteral("DESCONTAR IVA DE PRODUCTOS DECRETO 2799")));
    c.withholdingsPerArticle =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                              QStringLiteral("CALCULAR RETENCIONES POR ARTICULO")));
    // Trimmed so that spaces around the configured code are not kept in the article code.
    c.freightArticle =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("CODIGO ARTICULO PARA FACTURA DE VENTA AUTOMATICA POR FLETE"))
            .trimmed();
    // A date the settings do not give (empty or unreadable) sets no limit: the withholding always leaves
    // the net to pay, as it does for a company that does not withhold for itself.
    c.selfWithholdingCree =
        dates::fromText(fdm->configuracion(QStringLiteral("CARTERA"), QStringLiteral("SALDOS"),
                                           QStringLiteral("FECHA AUTORETENEDOR DE RETENCION CREE")));
    c.selfWithholdingIca = dates::fromText(fdm->configuracion(
        QStringLiteral("CARTERA"), QStringLiteral("SALDOS"), QStringLiteral("FECHA AUTORETENEDOR DE ICA")));
    // Same rule as the CREE date above, but under a longer key of the same "CARTERA"/"SALDOS"
    // group.
    c.selfWithholdingSource = dates::fromText(fdm->configuracion(
        QStringLiteral("CARTERA"), QStringLiteral("SALDOS"),
        QStringLiteral("FECHA AUTORETENEDOR NO DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS")));
    // Returned by value; a later change to the configuration is seen only by calling this again.
    return r;
}

} // namespace kelvaro::returns
