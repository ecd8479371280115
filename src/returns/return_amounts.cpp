#include "returns/return_amounts.h"

#include "articles/price_rules.h"

namespace kelvaro::returns {

namespace {

constexpr int64_t S = Money::Scale;
const Wide Hundred = Wide(100) * S; // 100 in ten-thousandths

Ratio ratio(Money m)
{
    return {m.raw(), 1};
}

Ratio minus(Ratio a, Money b)
{
    return {a.num - multipliedWide(b.raw(), a.den), a.den};
}

// x * num / den, all in ten-thousandths: the result stays in ten-thousandths.
Ratio times(Ratio x, Money num, Wide den)
{
    return {multipliedWide(x.num, num.raw()), multipliedWide(x.den, den)};
}

// Kept with four decimals, as amounts are while they are computed.
Money four(Ratio r)
{
    return stored(r);
}

// As a column with two decimals keeps it.
Money cents(Money m)
{
    return m.rounded(2);
}

} // namespace

Money roundEven(Ratio value, int digit)
{
    return roundHalfEven(value, digit);
}

Money roundEven(Money value, int digit)
{
    return roundHalfEven(value, digit);
}

Money roundUp(Ratio value, int digit)
{
    return roundHalfUp(value, digit);
}

Money roundUp(Money value, int digit)
{
    return roundHalfUp(value, digit);
}

void calcule_item(ReturnLine &l, const CalcSettings &s, bool filling)
{
    const int d = s.documentDigit;
    const Money q = l.quantity, p = l.price, k = l.discountPct;
    // 1. Discount per unit.
    l.discountPerUnit = cents(four(percentOf(p, k)));
    // 2. The cascade over the discounted line value v = p x q x (1 - k / 100).
    const Ratio v{multipliedWide(Wide(p.raw()) * q.raw(), Hundred - k.raw()), Wide(S) * Hundred};
    l.dtom1 = cents(roundEven(times(v, l.dto1, Hundred), d));
    l.dtom2 = cents(roundEven(times(minus(v, l.dtom1), l.dto2, Hundred), d));
    l.dtom3 = cents(roundEven(times(minus(minus(v, l.dtom1), l.dtom2), l.dto3, Hundred), d));
    // 3, 4. The net unit price; a line without quantity keeps the one it had.
    if (!q.isZero()) {
        const Money cascade = l.dtom1 + l.dtom2 + l.dtom3;
        const Ratio n{(Wide(p.raw()) - l.discountPerUnit.raw()) * q.raw() - Wide(cascade.raw()) * S, q.raw()};
        l.netPrice =
            l.priceDigit == 5 ? articles::roundToFifty(four(n), Money()) : roundEven(n, l.priceDigit);
    }
    // 5. A line filled from the returned document keeps that document's taxes and total.
    if (filling)
        return;
    // 6. A heading carries no amounts.
    if (l.isHeading()) {
        l.national = l.vat = l.ultra = l.total = Money();
        return;
    }
    const Money g = l.netPrice.multiplied(q);
    const Money C = l.consumption, B = l.sugaryDrinks;
    const Money V = l.vatPct, I = l.nationalPct, U = l.ultraPct;
    auto R = [&](Ratio x) { return cents(s.roundPerItem ? roundEven(x, d) : four(x)); };
    const Money base = g - C - B;
    if (s.pricesWithTaxes) {
        // 7. The price holds the taxes: they are taken out of the gross.
        l.total = R(ratio(g));
        if (g.isZero()) {
            l.vat = l.national = l.ultra = Money();
        } else if (s.nationalConsumptionTax) {
            const Money D = Money::fromInt(100) + V + I + U;
            l.ultra = R(times(ratio(base), U, D.raw()));
            l.vat = R(times(ratio(base), V, D.raw()));
            l.national = R(times(ratio(base), I, D.raw()));
        } else {
            const Money D = Money::fromInt(100) + V + U;
            l.ultra = R(times(ratio(base), U, D.raw()));
            l.vat = s.consumptionOffVatBase ? R(times(ratio(base), V, D.raw()))
                                            : R(times(ratio(g - l.national), V, D.raw()));
        }
        return;
    }
    // 8. The taxes go on top of the price.
    if (g.isZero()) {
        l.vat = l.ultra = Money();
    } else {
        l.ultra = cents(four(times(ratio(base), U, Hundred)));
        if (s.nationalConsumptionTax)
            l.national = cents(four(times(ratio(base), I, Hundred)));
        l.vat = s.consumptionInBasePrice ? R(times(ratio(base), V, Hundred)) : R(times(ratio(g), V, Hundred));
    }
    l.total = s.consumptionInBasePrice ? R(ratio(g + l.vat + l.ultra + B))
                                       : R(ratio(g + l.vat + C + l.national + l.ultra + B));
}

namespace {

struct Sums
{
    Money total, vat, consumption, national, sugaryDrinks, ultra, lineDiscounts, dto1, dto2, dto3;
    bool any = false;
};

Sums sums(const std::vector<ReturnLine> &lines)
{
    Sums s;
    for (const ReturnLine &l : lines) {
        if (l.isHeading())
            continue;
        s.any = true;
        s.total += l.total;
        s.vat += l.vat;
        s.consumption += l.consumption;
        s.national += l.national;
        s.sugaryDrinks += l.sugaryDrinks;
        s.ultra += l.ultra;
        s.lineDiscounts += four(
            {multipliedWide(Wide(l.quantity.raw()) * l.price.raw(), l.discountPct.raw()), Wide(S) * Hundred});
        s.dto1 += l.dtom1;
        s.dto2 += l.dtom2;
        s.dto3 += l.dtom3;
    }
    return s;
}

// The base a line's withholdings are taken on.
Money lineBase(const ReturnLine &l)
{
    return l.total - l.vat - l.consumption;
}

ArticleRates ratesOf(const WithholdingFacts &f, const QString &article)
{
    return f.rates.value(article);
}

// The per-article rules. f is the footer factor (1 when no footer adjustment applies).
void creeShares(std::vector<ReturnLine> &lines, const WithholdingFacts &facts, Ratio f, bool withInvoice)
{
    for (ReturnLine &l : lines) {
        const Money rate = l.isHeading() ? Money() : ratesOf(facts, l.article).creePct;
        const Ratio b = withInvoice ? Ratio{f.num * lineBase(l).raw(), f.den} : ratio(lineBase(l));
        l.rcree = four(times(b, rate, Hundred));
    }
}

Money creeTotal(const std::vector<ReturnLine> &lines)
{
    Money sum;
    for (const ReturnLine &l : lines)
        sum += l.rcree;
    return roundUp(sum, 0);
}

// Lines of one source rate are withheld together once their bases reach each one's minimum base.
Money sourceShares(std::vector<ReturnLine> &lines, const WithholdingFacts &facts, Ratio f, int d)
{
    QHash<int64_t, Money> groupBase; // rate -> sum of bases x f
    for (const ReturnLine &l : lines)
        if (!l.isHeading())
            groupBase[ratesOf(facts, l.article).sourcePct.raw()] += four({f.num * lineBase(l).raw(), f.den});
    Money sum;
    for (ReturnLine &l : lines) {
        const ArticleRates r = l.isHeading() ? ArticleRates() : ratesOf(facts, l.article);
        const bool reached = !l.isHeading() && groupBase.value(r.sourcePct.raw()) >= r.sourceBase;
        l.rtfte = reached ? four(times({f.num * lineBase(l).raw(), f.den}, r.sourcePct, Hundred)) : Money();
        sum += l.rtfte;
    }
    return roundUp(sum, d);
}

// ICA per mil by rate; without an invoice a line counts only when its article's minimum base is within the
// document's base and within its rate's bases. Nothing when no line counts (the amount stays as it was).
std::optional<Money> icaShares(std::vector<ReturnLine> &lines, const WithholdingFacts &facts, Ratio f, int d,
                               bool withInvoice, Money documentBase)
{
    QHash<int64_t, Money> groupBase;
    for (const ReturnLine &l : lines)
        if (!l.isHeading())
            groupBase[ratesOf(facts, l.article).icaPerMil.raw()] += four({f.num * lineBase(l).raw(), f.den});
    bool any = false;
    Money sum;
    for (ReturnLine &l : lines) {
        l.rtica = Money();
        if (l.isHeading())
            continue;
        const ArticleRates r = ratesOf(facts, l.article);
        if (!withInvoice && r.icaBase > documentBase)
            continue;
        any = true;
        if (!withInvoice && r.icaBase > groupBase.value(r.icaPerMil.raw()))
            continue;
        l.rtica = four(perThousandOf(four({f.num * lineBase(l).raw(), f.den}), r.icaPerMil));
        sum += l.rtica;
    }
    if (!any)
        return std::nullopt;
    return roundEven(sum, d);
}

} // namespace

ReturnTotals calcule_totales(std::vector<ReturnLine> &lines, ReturnHeader &h, TotalsMemory &memory,
                             const CalcSettings &s, const WithholdingFacts &facts)
{
    ReturnTotals out;
    const int d = s.documentDigit;
    const Sums sum = sums(lines);
    // 1. New or changed lines bring the footer discount back to its percent.
    if (sum.total != memory.lastLinesTotal) {
        h.discount = Money();
        memory.lastLinesTotal = sum.total;
    }
    // 2, 3. The merchandise.
    h.sugaryDrinks = sum.sugaryDrinks;
    h.ultra = sum.ultra;
    Money S = sum.total - sum.vat - h.sugaryDrinks - h.ultra;
    out.merchandise = roundUp(S, d);
    // 4. The national consumption tax is shown apart.
    if (s.nationalConsumptionTax && sum.any) {
        out.nationalConsumption = sum.national;
        S -= sum.national;
    }
    // 5. The footer discount from its percent.
    if (h.discount.isZero())
        h.discount = cents(roundUp(percentOf(S - sum.consumption, h.discountPct), d));
    // 6. The totals of the further item discounts.
    if (s.extraDiscountColumns && sum.any) {
        h.dtoit1 = sum.dto1;
        h.dtoit2 = sum.dto2;
        h.dtoit3 = sum.dto3;
    }
    // 7.
    if (h.discount > S) {
        out.discountTooLarge = true;
        h.discount = Money();
    }
    // 8. VAT discounted under decree 2799.
    Money X;
    if (s.decree2799 && !lines.empty() && h.pointDecree2799)
        for (const ReturnLine &l : lines)
            if (l.decree2799 && !l.isHeading())
                X += l.vat;
    // 9. The taxes follow the footer.
    Money ultra = h.ultra, vat = h.vat;
    if (!S.isZero()) {
        const Money W = S - sum.consumption;
        const Money A = s.footerDiscountIsLineSum ? h.additional + W : h.additional + W - h.discount;
        if (!W.isZero()) {
            ultra = four({Wide(h.ultra.raw()) * A.raw(), W.raw()});
            vat = four({Wide(sum.vat.raw()) * A.raw(), W.raw()});
            X = roundUp(Ratio{Wide(X.raw()) * A.raw(), W.raw()}, d);
        } else {
            ultra = vat = X = Money();
        }
        if (s.footerDiscountIsLineSum && sum.any) {
            h.discount = cents(sum.lineDiscounts);
            S += h.discount;
        }
    } else {
        ultra = Money();
        vat = sum.vat;
        X = Money();
    }
    // 10.
    h.decree2799 = cents(X);
    // 11, 12. The footer factor and the merchandise after the footer.
    const Ratio f = S.isZero() ? Ratio{1, 1} : Ratio{(h.additional + S - h.discount).raw(), S.raw()};
    S = h.additional + S - h.discount;
    // 13. The total, from the taxes before their rounding.
    Money total = roundUp(h.extra + ultra + h.sugaryDrinks + vat + S, d);
    if (s.decree2799)
        total -= X;
    if (s.nationalConsumptionTax)
        total += out.nationalConsumption;
    h.total = cents(total);
    // 14.
    h.ultra = cents(roundUp(ultra, d));
    h.vat = cents(roundUp(vat, d));
    // 15. Without a base there is nothing to withhold: withholdings and net stay as they were.
    const Money Bw = S - sum.consumption;
    if (Bw.isZero())
        return out;
    // 16. Withholdings.
    auto freight = [&]() -> std::pair<Money, Money> {
        if (s.freightArticle.isEmpty())
            return {};
        for (const ReturnLine &l : lines) {
            if (l.article != s.freightArticle)
                continue;
            Money J = l.quantity.multiplied(l.price);
            if (s.pricesWithTaxes)
                J -= l.vat;
            const Money rate = ratesOf(facts, s.freightArticle).sourcePct;
            const Money K = rate.isZero() ? Money() : roundUp(percentOf(J, rate), d);
            return {J, K};
        }
        return {};
    };
    auto headerSource = [&] {
        const auto [J, K] = freight();
        h.rtfte = cents(roundUp(percentOf(Bw - J, h.rtftePct), d) + K);
    };
    auto headerCree = [&] { h.rtcree = cents(roundUp(percentOf(Bw, h.rtcreePct), 0)); };
    auto headerIca = [&] { h.rtica = cents(roundUp(perThousandOf(Bw, h.rticaPct), d)); };
    if (facts.hasInvoice) {
        if (facts.invoiceFound) {
            if (s.withholdingsPerArticle) {
                if (!facts.invoiceCree.isZero()) {
                    creeShares(lines, facts, f, true);
                    h.rtcree = cents(creeTotal(lines));
                } else {
                    h.rtcree = Money();
                }
                if (facts.invoiceSource.isZero())
                    h.rtfte = Money();
                else if (!facts.customerSource.isZero())
                    h.rtfte = cents(sourceShares(lines, facts, f, d));
                if (!facts.invoiceIca.isZero())
                    if (auto ica = icaShares(lines, facts, f, d, true, Bw))
                        h.rtica = cents(*ica);
            } else {
                if (!facts.invoiceSource.isZero())
                    headerSource();
                if (!facts.invoiceCree.isZero())
                    headerCree();
                if (!facts.invoiceIca.isZero())
                    headerIca();
            }
            if (!facts.invoiceVat.isZero())
                h.rtiva = cents(roundUp(percentOf(h.vat, h.rtivaPct), d));
        }
    } else {
        if (s.withholdingsPerArticle) {
            if (!facts.customerCree.isZero()) {
                creeShares(lines, facts, f, false);
                h.rtcree = cents(creeTotal(lines));
            } else {
                h.rtcree = Money();
            }
            if (!facts.customerSource.isZero())
                h.rtfte = cents(sourceShares(lines, facts, f, d));
            if (auto ica = icaShares(lines, facts, f, d, false, Bw))
                h.rtica = cents(*ica);
        } else {
            headerSource();
            headerCree();
            headerIca();
        }
        h.rtiva = cents(roundUp(percentOf(h.vat, h.rtivaPct), d));
    }
    // The net to pay: what the customer withholds is taken off, unless the company withholds it itself
    // since the date the settings give.
    auto before = [&](const QDate &limit) { return !limit.isValid() || h.date < limit; };
    Money net = h.total - h.rtiva;
    if (before(s.selfWithholdingCree))
        net -= h.rtcree;
    if (before(s.selfWithholdingIca))
        net -= h.rtica;
    if (before(s.selfWithholdingSource))
        net -= h.rtfte;
    out.net = net;
    return out;
}

int digitForCurrency(Money exchangeRate, bool roundForeignTotals, int generalDigit)
{
    return exchangeRate != Money::fromInt(1) && !roundForeignTotals ? -2 : generalDigit;
}

} // namespace kelvaro::returns
