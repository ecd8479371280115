#pragma once

#include <QColor>
#include <QDate>
#include <QString>

#include "platform/types/money.h"
#include "returns/return_amounts.h"

namespace kelvaro::returns {

// The settings the return entry reads when it is created ("SI" switches on unless said).
struct ReturnSettings
{
    // FACTURACION/DEVOLUCIONES
    bool strict = false;         // "PERMITIR DEVOLVER ITEMS NO FACTURADOS" = "NO"
    bool lockedPrice = false;    // "INHABILITAR PRECIO UNITARIO EN DEVOLUCIONES SIN FACTURA"
    QString onDeliveryNotes;     // "HACER DEVOLUCIONES SOBRE REMISIONES": "SI", "PEDIDO" or other
    bool customerStock = false;  // "DEVOLVER MERCANCIA REMISIONADA SEGUN CONTROL DE EXISTENCIAS ..."
    QString applyToInvoice;      // "PERMITIR APLICAR DIRECTAMENTE LA DEVOLUCION A LA FACTURA DE VENTA"
    QString affectReceivables;   // "AFECTAR CARTERA CON LA DEVOLUCION"
    QString reviveDeliveryNotes; // "REVIVIR REMISIONES FACTURADAS SI SE REGISTRA DEVOLUCION ..."
    bool salespersonFromInvoice = false; // "TRAER VENDEDOR DE LA FACTURA EN LUGAR DEL VENDEDOR ..."
    // FACTURACION/DOCUMENTOS
    bool lockedSalesperson = false;    // "INHABILITAR VENDEDOR EN DOCUMENTOS DE VENTAS"
    bool salespersonByCode = false;    // "PREGUNTAR VENDEDOR POR CODIGO O POR NOMBRE" = "CODIGO"
    bool salespeopleByBranch = false;  // "INDEPENDIZAR VENDEDORES POR AGENCIA"
    bool lockedDate = false;           // "INHABILITAR FECHA EN DOCUMENTOS"
    bool footerDiscount = false;       // "PERMITIR DESCUENTOS DE PIE DE DOCUMENTO"
    bool footerDiscountAmount = false; // "PERMITIR DESCUENTO DE PIE DE DOCUMENTO EN PESOS"
    bool additionalValue = false;      // "PERMITIR VALOR ADICIONAL EN DOCUMENTOS DE VENTA"
    bool extraValue = false;           // "PERMITIR VALOR EXTRA EN DOCUMENTOS DE VENTA"
    bool ultraTax = false;             // "RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS"
    bool sugaryDrinksTax = false;      // "RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS"
    Money maxDiscount1;                // "MAXIMO DESCUENTO POR ITEM ADICIONAL UNO"; 0 = no cap
    bool warehousePerItem = false;     // "PERMITIR CAMBIAR BODEGA POR ITEM"
    bool discountPerItem = false;      // "PERMITIR DESCUENTOS POR ITEM"
    bool factorColumn = false;         // "MOSTRAR COLUMNA FACTOR CANTIDAD EN DOCUMENTOS"
    bool lotColumn = false;            // "MOSTRAR COLUMNA DE LOTE POR ITEM"
    bool negativeQuantities = false;   // "PERMITIR CANTIDADES NEGATIVAS EN DOCUMENTOS"
    bool zeroQuantities = false;       // "PERMITIR CANTIDADES EN CERO"
    bool assemblyRates = false;        // "FACTURAR ENSAMBLES DISCRIMINANDO TARIFAS DE IVA DE LOS COMPONENTES"
    bool currentListsOnly = false;     // "SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES"
    bool pointsByPrefix = false;       // "FILTRAR PUNTOS DE VENTA SEGUN EL PREFIJO"
    int generalDigit = 0;              // "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES"
    QColor descriptionColor;           // "COLOR DE FONDO PARA LA DESCRIPCION DE ARTICULOS EN DOCUMENTOS"
    // FACTURACION/FACTURAS
    bool extraDiscountColumns = false; // "COLUMNAS DE DESCUENTO POR ITEM ADICIONALES"
    bool hideConsumption = false;      // "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS"
    bool roundForeignTotals = false;   // "REDONDEAR TOTALES EN FACTURAS EN MONEDA EXTRANJERA"
    // GENERAL/GENERAL
    bool askExchangeRate = false; // "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA"
    int defaultCurrency = 0;      // "MONEDA PREDETERMINADA EN OPERACIONES CON EL EXTERIOR"
    // INVENTARIO/EXISTENCIAS
    bool warehouseGroups = false; // "FILTRAR BODEGAS POR GRUPO DE INVENTARIO"

    // The calculation's own settings (its document digit and taxes-included flag follow the document).
    CalcSettings calc;
};

// Reads them from the configuration of the logged-in company.
ReturnSettings readReturnSettings();

} // namespace kelvaro::returns
