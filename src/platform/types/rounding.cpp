/*
 * Holds the 128-bit helpers that amounts pass through. divideRounded turns an exact quotient into
 * a whole number by the chosen rule. narrowed and multipliedWide throw MoneyOverflow rather than
 * let a result wrap.
 */
#include "platform/types/rounding.h"

#include <limits>

namespace kelvaro {

MoneyOverflow::MoneyOverflow()
    : std::overflow_error("El resultado de una operación con valores excede el máximo que el sistema puede "
                          "manejar (922.337.203.685.477,5807). La operación no se realizó.")
{}

Wide divideRounded(Wide num, Wide den, Rounding rule)
{
    if (den == 0)
        return 0;
    // Signs are moved onto the numerator so the rounding below works on non-negative values only.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negative = num < 0;
    if (negative)
        num = -num;
    Wide q = num / den;
    const Wide r = num % den;
    // r compared with den - r rather than 2r with den: the doubling could overflow for a huge den.
    const Wide rest = den - r;
    // For 5/2, q is 2 with r 1 and rest 1, which is a tie. Half away from zero gives 3, and half
    // even keeps 2. For -5/2 the same work is done on 5, giving -3 or -2.
    if (r > rest || (r == rest && (rule == Rounding::HalfAwayFromZero || q % 2 != 0)))
        ++q;
    return negative ? -q : q;
}

int64_t narrowed(Wide v)
{
    if (v > Wide(std::numeric_limits<int64_t>::max()) || v < Wide(std::numeric_limits<int64_t>::min()))
        throw MoneyOverflow();
    return int64_t(v);
}

Wide multipliedWide(Wide a, Wide b)
{
    Wide out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        throw MoneyOverflow();
    return out;
}

} // namespace kelvaro
