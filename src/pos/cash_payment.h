#pragma once

#include <QString>
#include <optional>

#include "platform/types/money.h"

// The decisions of the cash payment and of the cash panel that need no widget: the amount limit of the
// point-of-sale prefix, the welcome discounts, the rounding to fifty, the footer discount percentage,
// the tendered amount and the amounts shown in a foreign currency.
namespace kelvaro::till {

// What the amount limit asks the cashier after a change of the ticket's total.
enum class LimitQuestion {
    None,
    MoveToLimitPrefix, // the amount before VAT went above the limit on the POS prefix
    BackToPosPrefix,   // the ticket moved and its amount is within the limit again
};
// limit 0 means no limit; the amount compared is FACT_TOTAL - FACT_IVAMONTO.
LimitQuestion limitQuestion(Money limit, Money total, Money vat, bool onLimitPrefix);

// The adjustment that brings a total down to the multiple of 50 at or below it: 0 or negative, above
// -50. Added to FACT_EXTRA and FACT_TOTAL.
Money roundDownToFifty(Money total);

// The discount a customer gets at the cash payment for a first purchase or on their birthday.
struct WelcomeInput
{
    QString firstPurchaseSetting; // FACTURACION/FACTURAS "DESCUENTO EN PRIMERA COMPRA DEL CLIENTE"
    QString birthdaySetting;      // "DESCUENTO EN COMPRAS EN DIA DE CUMPLEANOS"
    int earlierPurchases = 0;     // the customer's other tickets that are not voided
    QString birthday;             // the customer's birthday as text ("yyyy/mm/dd"), may be empty
    QString ticketDate;           // FACT_FECHA as "yyyy/mm/dd"
};
struct WelcomeDiscount
{
    Money percent;
    bool firstPurchase = false; // FACT_1ACOMPRA
    bool birthday = false;      // FACT_CUMPLEANOS
    QString label;              // the discount label of the cash panel
};
// None when no discount applies. A configured first-purchase discount excludes the birthday one: a
// returning customer on their birthday then gets nothing.
std::optional<WelcomeDiscount> welcomeDiscount(const WelcomeInput &in);

// The footer discount percentage applied to the ticket (FACT_DTOPOR changed).
struct FooterInput
{
    Money lineTotals;             // S, the lines' FADE_TOTAL
    Money lineVat;                // V
    Money lineConsumption;        // K
    Money lineNational;           // G, 0 when the point does not answer for the national consumption tax
    Money additional;             // FACT_ADICIONAL
    Money extra;                  // FACT_EXTRA as it stands
    Money percent;                // FACT_DTOPOR
    bool discountAsExtra = false; // the footer discount is a negative extra value after VAT
    Money tipPercent;             // 0 = no tip
    int roundingDigit = 0;        // totals go to the nearest multiple of 10^digit
};
struct FooterResult
{
    Money discount;        // FACT_DTOMONTO
    Money vat;             // FACT_IVAMONTO
    Money extra;           // FACT_EXTRA
    Money total;           // FACT_TOTAL
    bool tooLarge = false; // "Descuento mayor que el total.": the discount amount became 0
};
FooterResult footerDiscount(const FooterInput &in);

// The tendered amount as typed in the cash panel (in the foreign currency when that is shown) against
// the amount to pay as shown.
struct Tendered
{
    bool enableSave = false; // only ever enables "F2:Grabar"
    Money change;            // in the currency shown
    Money receivedLocal;     // FACT_RECIBIDO, in local money
};
Tendered tendered(Money typed, Money toPayShown, bool foreign, Money rate);

// An amount of local money as the cash panel shows it in the foreign currency (and back).
Money toForeign(Money local, Money rate);
Money toLocal(Money foreign, Money rate);

} // namespace kelvaro::till
