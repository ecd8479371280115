#pragma once

#include <QString>
#include <optional>

#include "platform/types/money.h"

// The amount rules of a ticket line and of the ticket: pure functions over the money type that the sale
// window runs after each stored line, at payment and in its previews. Percentages are plain numbers
// (19 = 19 %); the ICA rate is per thousand.
namespace kelvaro::till {

// Settings that shape the amounts, read when the sale window is created.
struct AmountRules
{
    int roundingDigit = 0;                     // D: totals go to the nearest multiple of 10^D
    bool roundPerItem = false;                 // a line's VAT and total are rounded with D
    bool consumptionOffVatBase = false;        // prices with VAT: consumption tax leaves the VAT base
    bool consumptionInBasePrice = false;       // prices without VAT: consumption tax is inside the price
    bool nationalConsumptionTax = false;       // the company answers for the national consumption tax
    bool decree2799 = false;                   // VAT of flagged articles is taken off the total
    Money tipPercent;                          // suggested tip as extra value; 0 = none
    bool consumptionInWithholdingBase = false; // consumption tax stays in the withholding base
    bool creeWithoutBase = false;              // CREE and VAT withholdings whatever the customer's base
};

// The settings above, through the configuration of the logged-in company.
AmountRules amountRulesFromSettings();

// The nearest multiple of 10^digit, an exact half going to the even multiple.
Money roundTotal(Money value, int digit);

// A ticket line as the entry leaves it (FACTURAS_POS_DETALLE).
struct LineInput
{
    Money price;           // FADE_PRUNIT
    Money quantity;        // FADE_CANT, negative for a returned item
    Money discountPercent; // FADE_DTOPORC
    Money vatPercent;      // FADE_IVAPORC
    Money consumption;     // FADE_CONSUMO
    Money nationalPercent; // FADE_INALCP
    Money nationalAmount;  // FADE_INALCM as it stands (kept when not recomputed)
};

struct LineAmounts
{
    Money total;          // FADE_TOTAL
    Money vat;            // FADE_IVAMONTO
    Money nationalAmount; // FADE_INALCM
};

// FACT_IVAINC of the ticket: anything but "N" means prices include VAT.
inline bool pricesWithVat(const QString &factIvainc)
{
    return factIvainc != QLatin1String("N");
}

// Net amount of a line: price x quantity less its discount.
Money lineNet(const LineInput &line);
// pricesWithVat: the ticket's FACT_IVAINC is anything but "N".
LineAmounts lineAmounts(const LineInput &line, bool pricesWithVat, const AmountRules &rules);
// The total shown while a line is edited, from the line's current VAT amount.
Money lineTotalPreview(const LineInput &line, Money currentVat, bool pricesWithVat, const AmountRules &rules);

// Sums over the ticket's lines, and the footer amounts the totals read.
struct TicketInput
{
    Money lineTotals;      // T = sum of FADE_TOTAL
    Money lineVat;         // I = sum of FADE_IVAMONTO
    Money lineConsumption; // C = sum of FADE_CONSUMO
    Money lineNational;    // N = sum of FADE_INALCM
    Money decreeVat;       // sum of FADE_IVAMONTO of decree-2799 articles, when the point applies it
    Money footerDiscount;  // FACT_DTOMONTO
    Money additional;      // FACT_ADICIONAL
    Money extra;           // FACT_EXTRA as it stands (kept without a tip)
};

struct TicketTotals
{
    Money national;   // EInalc
    Money subtotal;   // S
    Money vat;        // FACT_IVAMONTO
    Money decree2799; // FACT_DEC2799
    Money extra;      // FACT_EXTRA
    Money total;      // FACT_TOTAL
};

TicketTotals ticketTotals(const TicketInput &in, const AmountRules &rules);

// What the withholdings of a ticket read: its rates, the customer's bases and the amounts as they stand
// (a withholding that does not apply keeps its amount).
struct WithholdingInput
{
    Money subtotal;               // S of the ticket totals
    Money consumption;            // C
    Money vat;                    // FACT_IVAMONTO
    Money sourcePercent;          // FACT_RTFTEPOR
    Money creePercent;            // FACT_RTCREE
    Money vatPercent;             // FACT_RTIVAPOR
    Money icaPerThousand;         // FACT_RTICAPOR
    Money customerBase;           // the customer's withholding-at-source base (CLIE_RTFTEBASE)
    std::optional<Money> icaBase; // CLIE_RTICABASE; none when the customer has no value
    Money cree;                   // FACT_RTCREEM as it stands
    Money vatWithheld;            // FACT_RTIVAMONTO as it stands
    Money ica;                    // FACT_RTICAMONTO as it stands
};

struct Withholdings
{
    Money base;        // B
    Money source;      // FACT_RTFTEMONTO
    Money cree;        // FACT_RTCREEM
    Money vatWithheld; // FACT_RTIVAMONTO
    Money ica;         // FACT_RTICAMONTO
};

Withholdings withholdings(const WithholdingInput &in, const AmountRules &rules);

// Dates from which the customer withholds for itself, "yyyy/mm/dd" or empty; read at each use.
struct SelfWithholderDates
{
    QString source;
    QString ica;
};
SelfWithholderDates selfWithholderDatesFromSettings();

struct ShownAmounts
{
    Money withheld; // Retes
    Money net;      // Neto
};

// What the cashier is shown as withheld and as net. Dates compare as "yyyy/mm/dd" text, so an empty
// setting never applies.
ShownAmounts shownAmounts(Money total, const Withholdings &w, const QString &ticketDate,
                          const SelfWithholderDates &dates);

// FACT_DTOFMONTO: prompt-payment discount on the total before VAT.
Money promptPaymentDiscount(Money percent, Money total, Money vat);

} // namespace kelvaro::till
