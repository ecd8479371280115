/*
 * Implements the money arithmetic of the sale ticket. Settings are read once into AmountRules.
 * lineAmounts gives each line's total, VAT and national consumption amount, ticketTotals combines
 * the summed line amounts with the footer values, and withholdings and shownAmounts derive what is
 * withheld and what the cashier sees as net. Shares stay exact as Ratio values until stored keeps
 * them to four decimals or roundHalfEven rounds them with D, so each amount is rounded once.
 */
#include "pos/pos_amounts.h"

#include "core/tfdm.h"
#include "platform/types/money_math.h"

namespace kelvaro::till {

namespace {
const Money Hundred = Money::fromInt(100);

// Only the exact text "SI" turns a flag on; empty or any other text leaves it off.
bool si(const QString &valor)
{
    return valor == QLatin1String("SI");
}

// Rounded with D when the rules round per item, else kept to four decimals: once either way.
Money perItem(Ratio value, const AmountRules &rules)
{
    return rules.roundPerItem ? roundHalfEven(value, rules.roundingDigit) : stored(value);
}
Money perItem(Money value, const AmountRules &rules)
{
    return perItem(Ratio{value.raw(), 1}, rules);
}
} // namespace

AmountRules amountRulesFromSettings()
{
    AmountRules r;
    if (!fdm)
        return r;
    // Text that is not a whole number gives 0, so totals then round to whole units.
    r.roundingDigit = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                         QStringLiteral("REDONDEO AL MULTIPLO DE DIEZ EN TOTALES"))
                          .trimmed()
                          .toInt();
    r.roundPerItem = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                           QStringLiteral("REDONDEAR SUBTOTAL E IVA POR ITEM")));
    r.consumptionOffVatBase =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                              QStringLiteral("DESCONTAR IMPOCONSUMO EN BASE DE LIQUIDACION DE IVA")));
    r.consumptionInBasePrice = si(
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
                           QStringLiteral("IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA")));
    r.nationalConsumptionTax =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
                              QStringLiteral("RESPONSABLE DEL IMPUESTO NACIONAL AL CONSUMO")));
    r.decree2799 = si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                         QStringLiteral("DESCONTAR IVA DE PRODUCTOS DECRETO 2799")));
    // A decimal comma is accepted; text that cannot be parsed gives 0, which switches the tip off.
    r.tipPercent =
        Money::parse(
            fdm->configuracion(
                   QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                   QStringLiteral("PORCENTAJE DE PROPINA A SUGERIR COMO VALOR EXTRA EN LA FACTURA DE VENTA"))
                .replace(QLatin1Char(','), QLatin1Char('.')))
            .value_or(Money());
    r.consumptionInWithholdingBase =
        si(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                              QStringLiteral("INCLUIR IMPOCONSUMO EN BASE DE LA RETENCION EN LA FUENTE")));
    r.creeWithoutBase =
        fdm->configuracion(
            QStringLiteral("CARTERA"), QStringLiteral("SALDOS"),
            QStringLiteral("CALCULAR RETENCION DEL CREE A PARTIR DE LA BASE DE RETENCION EN LA FUENTE")) ==
        QLatin1String("NO");
    return r;
}

SelfWithholderDates selfWithholderDatesFromSettings()
{
    SelfWithholderDates d;
    if (!fdm)
        return d;
    d.source = fdm->configuracion(
        QStringLiteral("CARTERA"), QStringLiteral("SALDOS"),
        QStringLiteral("FECHA AUTORETENEDOR NO DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS"));
    d.ica = fdm->configuracion(QStringLiteral("CARTERA"), QStringLiteral("SALDOS"),
                               QStringLiteral("FECHA AUTORETENEDOR DE ICA"));
    return d;
}

Money roundTotal(Money value, int digit)
{
    return roundHalfEven(value, digit);
}

Money lineNet(const LineInput &line)
{
    // price x quantity x (100 - discount) / 100, exact until kept.
    const Wide factor = Wide(Hundred.raw()) - line.discountPercent.raw();
    return stored(Ratio{multipliedWide(Wide(line.price.raw()) * line.quantity.raw(), factor),
                        Wide(Money::Scale) * Hundred.raw()});
}

LineAmounts lineAmounts(const LineInput &line, bool pricesWithVat, const AmountRules &rules)
{
    const int D = rules.roundingDigit;
    const Money n = lineNet(line);
    const Money c = line.consumption;
    LineAmounts out;
    if (pricesWithVat) {
        // The national share comes out of the VAT-inclusive net: n - c times its rate over 100 +
        // VAT + national rate.
        out.nationalAmount = roundHalfEven(
            scaled(n - c, line.nationalPercent, Hundred + line.vatPercent + line.nationalPercent), D);
        out.total = roundHalfEven(n, D);
        // With VAT included, a net of 119 at 19 % and no other tax gives a VAT of 119 x 19 / 119 =
        // 19.
        Money base = n - out.nationalAmount;
        if (rules.consumptionOffVatBase)
            base -= c;
        out.vat = perItem(scaled(base, line.vatPercent, Hundred + line.vatPercent), rules);
        return out;
    }
    out.nationalAmount =
        rules.nationalConsumptionTax ? stored(percentOf(n, line.nationalPercent)) : line.nationalAmount;
    // The total adds the VAT as kept to four decimals; the line's own VAT is rounded once, from the exact
    // share, when the rules round per item.
    const Ratio vat = percentOf(rules.consumptionInBasePrice ? n - c : n, line.vatPercent);
    out.vat = stored(vat);
    // Example without the consumption setting: net 100, VAT 19, no consumption or national amount
    // gives 119.
    out.total = rules.consumptionInBasePrice ? n + out.vat : n + out.vat + c + out.nationalAmount;
    out.vat = perItem(vat, rules);
    out.total = perItem(out.total, rules);
    return out;
}

Money lineTotalPreview(const LineInput &line, Money currentVat, bool pricesWithVat, const AmountRules &rules)
{
    const Money n = lineNet(line);
    // The preview mirrors the line total but takes the VAT as given, leaves the national amount
    // out and always rounds with D.
    if (pricesWithVat)
        return roundHalfEven(n, rules.roundingDigit);
    if (rules.consumptionInBasePrice)
        return roundHalfEven(n + currentVat, rules.roundingDigit);
    return roundHalfEven(n + currentVat + line.consumption, rules.roundingDigit);
}

TicketTotals ticketTotals(const TicketInput &in, const AmountRules &rules)
{
    const int D = rules.roundingDigit;
    TicketTotals out;
    // S is the line totals less their VAT, and less the national amount when the company answers
    // for it.
    out.subtotal = in.lineTotals - in.lineVat;
    if (rules.nationalConsumptionTax) {
        out.national = in.lineNational;
        out.subtotal -= in.lineNational;
    }
    const Money decree = rules.decree2799 ? in.decreeVat : Money();
    // The footer discount and extra value only share out the VAT and the decree VAT here; the footer
    // handlers take them off the total themselves.
    const Money net = out.subtotal - in.footerDiscount + in.additional;
    // A zero subtotal leaves both VAT amounts at zero, avoiding a division by zero; otherwise VAT
    // scales by net over S: VAT 19 on S 100 with a footer discount of 10 gives 17.1 before
    // rounding.
    if (!out.subtotal.isZero()) {
        out.vat = roundHalfEven(scaled(in.lineVat, net, out.subtotal), D);
        out.decree2799 = roundHalfEven(scaled(decree, net, out.subtotal), D);
    }
    // A tip percent replaces the standing extra: 10 % of S 100 gives 10.
    out.extra = rules.tipPercent.isZero() ? in.extra : stored(percentOf(out.subtotal, rules.tipPercent));
    out.total = roundHalfEven(out.subtotal + out.vat + out.extra, D);
    // The decree VAT and the national amount are applied after the total is rounded.
    if (rules.decree2799)
        out.total -= out.decree2799;
    if (rules.nationalConsumptionTax)
        out.total += out.national;
    return out;
}

Withholdings withholdings(const WithholdingInput &in, const AmountRules &rules)
{
    const int D = rules.roundingDigit;
    Withholdings out;
    out.base = rules.consumptionInWithholdingBase ? in.subtotal : in.subtotal - in.consumption;
    // Strict comparison: a base equal to the customer's leaves source withholding at zero.
    const bool overBase = in.customerBase < out.base;
    out.source = overBase ? roundHalfEven(percentOf(out.base, in.sourcePercent), D) : Money();
    if (overBase || rules.creeWithoutBase) {
        // CREE always rounds to whole units, whatever D is.
        out.cree = roundHalfEven(percentOf(out.base, in.creePercent), 0);
        out.vatWithheld = roundHalfEven(percentOf(in.vat, in.vatPercent), D);
    } else {
        out.cree = in.cree;
        out.vatWithheld = in.vatWithheld;
    }
    // ICA is recomputed only when the customer has an ICA base below B; otherwise the standing
    // amount is kept.
    out.ica = in.icaBase && *in.icaBase < out.base
                  ? roundHalfEven(perThousandOf(out.base, in.icaPerThousand), D)
                  : in.ica;
    return out;
}

ShownAmounts shownAmounts(Money total, const Withholdings &w, const QString &ticketDate,
                          const SelfWithholderDates &dates)
{
    // The VAT withheld always counts; source and ICA withholdings count only on tickets dated
    // before their self-withholder dates.
    ShownAmounts out{w.vatWithheld, total - w.vatWithheld};
    if (ticketDate < dates.source) {
        out.withheld += w.source;
        out.net -= w.source;
    }
    if (ticketDate < dates.ica) {
        out.withheld += w.ica;
        out.net -= w.ica;
    }
    return out;
}

Money promptPaymentDiscount(Money percent, Money total, Money vat)
{
    // Example: 2 % on a total of 119 with VAT 19 gives 2.
    return stored(percentOf(total - vat, percent));
}

} // namespace kelvaro::till
