#include "platform/types/money_math.h"

namespace kelvaro {

namespace {
__extension__ typedef __int128 i128;

i128 pow10(int n)
{
    i128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// num / den rounded to an integer, an exact half going to the even neighbour.
i128 divHalfEven(i128 num, i128 den)
{
    if (den == 0)
        return 0;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool neg = num < 0;
    if (neg)
        num = -num;
    i128 q = num / den;
    const i128 twice = (num % den) * 2;
    if (twice > den || (twice == den && (q % 2) != 0))
        ++q;
    return neg ? -q : q;
}
} // namespace

Money roundHalfEven(Ratio value, int digit)
{
    const i128 unit = pow10(std::max(digit, -4) + 4);
    return Money::fromRaw(int64_t(divHalfEven(value.num, value.den * unit) * unit));
}

Money roundHalfEven(Money value, int digit)
{
    return roundHalfEven(Ratio{value.raw(), 1}, digit);
}

Money roundHalfUp(Ratio value, int digit)
{
    i128 num = value.num, den = value.den;
    if (den == 0)
        return Money();
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const i128 unit = pow10(std::max(digit, -4) + 4);
    // floor(v / unit + 1/2), the floor taken towards minus infinity.
    const i128 a = 2 * num + den * unit, b = 2 * den * unit;
    i128 q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return Money::fromRaw(int64_t(q * unit));
}

Money roundHalfUp(Money value, int digit)
{
    return roundHalfUp(Ratio{value.raw(), 1}, digit);
}

Ratio percentOf(Money value, Money percent)
{
    return {i128(value.raw()) * percent.raw(), i128(100) * Money::Scale};
}

Ratio perThousandOf(Money value, Money rate)
{
    return {i128(value.raw()) * rate.raw(), i128(1000) * Money::Scale};
}

Ratio scaled(Money value, Money num, Money den)
{
    return {i128(value.raw()) * num.raw(), i128(den.raw())};
}

} // namespace kelvaro
