#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "platform/types/money.h"
#include "platform/types/money_math.h"

// The amounts of a sales return: one line's discounts, net price, taxes and total (calcule_item) and the
// document's discount, taxes, total, withholdings and net to pay (calcule_totales). Pure functions over
// the money type: the entry window gathers the values from its rows and the database, calls them and
// writes the results back. Percentages are plain numbers (19 = 19 %); the ICA rate is per thousand.
// Results are kept as the columns store them: amounts to cents, the CREE rate to four decimals.
namespace kelvaro::returns {

// The nearest multiple of 10^digit (2 hundreds, 0 units, -2 cents), an exact half going to the even
// neighbour (round-even) or to the larger one (round-up: 2.5 gives 3, -2.5 gives -2).
Money roundEven(Ratio value, int digit);
Money roundEven(Money value, int digit);
Money roundUp(Ratio value, int digit);
Money roundUp(Money value, int digit);

// What shapes the amounts: the settings read when the window opens and the document's own facts.
struct CalcSettings
{
    int documentDigit = 0;                // d: totals and line discounts go to multiples of 10^d
    bool pricesWithTaxes = false;         // DEVT_IVAINC other than 'N'
    bool roundPerItem = false;            // "REDONDEAR SUBTOTAL E IVA POR ITEM"
    bool nationalConsumptionTax = false;  // "RESPONSABLE DEL IMPUESTO NACIONAL AL CONSUMO"
    bool consumptionOffVatBase = false;   // "DESCONTAR IMPOCONSUMO EN BASE DE LIQUIDACION DE IVA"
    bool consumptionInBasePrice = false;  // "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA"
    bool extraDiscountColumns = false;    // "COLUMNAS DE DESCUENTO POR ITEM ADICIONALES"
    bool decree2799 = false;              // "DESCONTAR IVA DE PRODUCTOS DECRETO 2799"
    bool withholdingsPerArticle = false;  // "CALCULAR RETENCIONES POR ARTICULO"
    bool footerDiscountIsLineSum = false; // "DESCUENTO PIE DEVOLUCION IGUAL A SUMA DE DESCUENTOS POR ITEM"
    QString freightArticle;               // "CODIGO ARTICULO PARA FACTURA DE VENTA AUTOMATICA POR FLETE"
    QDate selfWithholdingCree;            // before it, the CREE withholding leaves the net (none: always)
    QDate selfWithholdingIca;             // the same for ICA
    QDate selfWithholdingSource;          // the same for the withholding at source
};

// One line of DEVOLUCIONES_VENTAS_DETALLE as the calculation sees it.
struct ReturnLine
{
    QString article;   // ARTI_COD
    QString reference; // DVDE_REFERENCIA: ".t" is an assembly's heading, without amounts
    Money quantity;    // DVDE_CANT
    Money price;       // DVDE_PRUNIT
    Money discountPct; // DVDE_DTOPORC
    Money dto1, dto2, dto3;
    Money vatPct;       // DVDE_IVAPORC
    Money consumption;  // DVDE_CONSUMO, of the whole line
    Money sugaryDrinks; // DVDE_IMPBA, of the whole line
    Money nationalPct;  // DVDE_INALCP
    Money ultraPct;     // DVDE_IMPUPP
    int priceDigit = 0; // r: the article's price rounding digit, 5 = nearest 50
    bool decree2799 = false;

    // Written by calcule_item.
    Money discountPerUnit; // DVDE_DTOMONTO
    Money dtom1, dtom2, dtom3;
    Money netPrice; // PrNeto, kept when the quantity is 0
    Money vat;      // DVDE_IVAMONTO
    Money national; // DVDE_INACM (also read: with prices with taxes it stands in the VAT base)
    Money ultra;    // DVDE_IMPUPM
    Money total;    // DVDE_TOTAL

    // The line's share of the per-article withholdings, written by calcule_totales; never stored.
    Money rtfte, rcree, rtica;

    bool isHeading() const { return reference == QLatin1String(".t"); }
};

// Computes the line. While a line is being filled from the returned document (filling) only the
// discounts and the net price are computed: its taxes and total are the document's.
void calcule_item(ReturnLine &line, const CalcSettings &s, bool filling = false);

// The header columns the document calculation reads and writes (DEVOLUCIONES_VENTAS).
struct ReturnHeader
{
    QDate date;                                     // DEVT_FECHA
    bool pointDecree2799 = false;                   // PUNTO_VENTA.PTVT_DEC2799 of the return's point of sale
    Money discountPct, discount, additional, extra; // DEVT_DTOPOR, DEVT_DTOMONTO, DEVT_ADICIONAL, DEVT_EXTRA
    Money vat, sugaryDrinks, ultra, decree2799;     // DEVT_IVAMONTO, DEVT_IMPBA, DEVT_IMPUP, DEVT_DEC2799
    Money dtoit1, dtoit2, dtoit3;                   // DEVT_DTOIT1..3
    Money total;                                    // DEVT_TOTAL
    Money rtftePct, rtfte;                          // DEVT_RTFTEPORC, DEVT_RTFTEMONTO
    Money rtivaPct, rtiva;                          // DEVT_RTIVAPORC, DEVT_RTIVAMONTO
    Money rticaPct, rtica;                          // DEVT_RTICAPORC (per mil), DEVT_RTICAMONTO
    Money rtcreePct, rtcree;                        // DEVT_RTCREE, DEVT_RTCREEM
};

// CONTABIL_ARTICULO of one article; zero rates when it has no row.
struct ArticleRates
{
    Money sourcePct, sourceBase; // COAR_RTFTE, COAR_RTBASE
    Money creePct;               // COAR_RTCREE
    Money icaPerMil, icaBase;    // COAR_RTICA, COAR_RTICAB
};

// What the withholdings depend on besides the lines.
struct WithholdingFacts
{
    bool hasInvoice = false;   // the return is made against an invoice
    bool invoiceFound = false; // ... and its row was read
    // The invoice's own withholdings: one the invoice did not have is not given back.
    Money invoiceSource, invoiceCree, invoiceIca, invoiceVat;
    // CLIENTES.CLIE_RTEFTE and CLIE_RTCREE of the customer.
    Money customerSource, customerCree;
    // Rates of every article on the lines (and the freight article), read once per calculation.
    QHash<QString, ArticleRates> rates;
};

// What the calculation remembers from one run to the next: the sum of the line totals it last saw, so
// that a typed footer discount survives until the lines change.
struct TotalsMemory
{
    Money lastLinesTotal;
};

// What the window shows and does not store.
struct ReturnTotals
{
    Money merchandise;             // "Suma Mercancía:"
    Money nationalConsumption;     // "I. Nal al consumo:"
    std::optional<Money> net;      // "Neto a pagar:"; none when the withholding base was 0 (left as it was)
    bool discountTooLarge = false; // "Descuento mayor que el total." was due
};

// The document calculation. Heading lines count in no sum. Per-article withholdings give each line its
// share from its own article's rates.
ReturnTotals calcule_totales(std::vector<ReturnLine> &lines, ReturnHeader &header, TotalsMemory &memory,
                             const CalcSettings &s, const WithholdingFacts &facts);

// The document digit after a change of currency: cents for a foreign currency unless its totals are to be
// rounded like the rest, the general digit otherwise.
int digitForCurrency(Money exchangeRate, bool roundForeignTotals, int generalDigit);

} // namespace kelvaro::returns
