#include "pos/cash_payment.h"

#include "articles/price_rules.h"
#include "platform/types/money_math.h"

namespace kelvaro::till {

namespace {

// A setting that gives a percentage: "0" and empty give none.
std::optional<Money> percentSetting(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return std::nullopt;
    const auto p = Money::parse(t);
    if (!p || p->isZero())
        return std::nullopt;
    return p;
}

QString welcomeLabel(Money percent, const char *reason)
{
    return QStringLiteral("SE APLICO DESCUENTO DE ") + percent.toPlainString() +
           QStringLiteral("% POR SER ") + QString::fromUtf8(reason);
}

} // namespace

LimitQuestion limitQuestion(Money limit, Money total, Money vat, bool onLimitPrefix)
{
    if (limit.isZero())
        return LimitQuestion::None;
    const Money amount = total - vat;
    if (limit < amount && !onLimitPrefix)
        return LimitQuestion::MoveToLimitPrefix;
    if (!(limit < amount) && onLimitPrefix)
        return LimitQuestion::BackToPosPrefix;
    return LimitQuestion::None;
}

Money roundDownToFifty(Money total)
{
    Money d = articles::roundToFifty(total, Money()) - total;
    if (d > Money())
        d -= Money::fromInt(50);
    return d;
}

std::optional<WelcomeDiscount> welcomeDiscount(const WelcomeInput &in)
{
    const QString first = in.firstPurchaseSetting.trimmed();
    if (!first.isEmpty() && first != QLatin1String("0")) {
        const auto percent = percentSetting(first);
        if (in.earlierPurchases != 0 || !percent)
            return std::nullopt;
        return WelcomeDiscount{*percent, true, false, welcomeLabel(*percent, "SU PRIMERA COMPRA")};
    }
    // Month and day: the last five characters of both dates.
    if (in.birthday.size() < 5 || in.birthday.right(5) != in.ticketDate.right(5))
        return std::nullopt;
    const auto percent = percentSetting(in.birthdaySetting);
    if (!percent)
        return std::nullopt;
    return WelcomeDiscount{*percent, false, true, welcomeLabel(*percent, "SU CUMPLEAÑOS")};
}

FooterResult footerDiscount(const FooterInput &in)
{
    const int D = in.roundingDigit;
    const Money q = in.lineTotals - in.lineVat;
    const Money k = in.lineConsumption;
    FooterResult r;
    r.extra = in.extra;
    // Each amount is rounded once, from its exact value: a share kept to four decimals first and then to
    // the multiple of 10^D could land on the other side of a half.
    if (in.discountAsExtra && !in.percent.isZero()) {
        r.extra = roundHalfEven(percentOf(-in.lineTotals, in.percent), D);
    } else {
        r.discount = roundHalfEven(percentOf(q - k, in.percent), D);
    }
    if (r.discount > q) {
        r.tooLarge = true;
        r.discount = Money();
    }
    if (!q.isZero() && !(q - k).isZero())
        r.vat = roundHalfEven(scaled(in.additional + q - k - r.discount, in.lineVat, q - k), D);
    const Money p = in.additional + q - r.discount;
    if (!in.tipPercent.isZero())
        r.extra = stored(percentOf(p, in.tipPercent));
    r.total = roundHalfEven(p - in.lineNational + r.vat + r.extra, D) + in.lineNational;
    return r;
}

Tendered tendered(Money typed, Money toPayShown, bool foreign, Money rate)
{
    Tendered t;
    // Both sides in the currency shown, so the comparison and the change mean the same in either.
    t.enableSave = !typed.isZero() && typed >= toPayShown;
    t.change = typed - toPayShown;
    t.receivedLocal = foreign ? toLocal(typed, rate) : typed;
    return t;
}

Money toForeign(Money local, Money rate)
{
    return rate.isZero() ? local : local.divided(rate);
}

Money toLocal(Money foreign, Money rate)
{
    return rate.isZero() ? foreign : foreign.multiplied(rate);
}

} // namespace kelvaro::till
