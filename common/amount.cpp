#include "common/amount.h"

#include <cmath>

namespace common {

double round_half_even(double value) {
    if (!std::isfinite(value)) return value;
    // floor and the remainder are exact for every double, so no rounding-mode
    // or extended-precision quirk can move a tie.
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest > 0.5) return down + 1.0;
    if (rest < 0.5) return down;
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

bool to_cents(double value, Cents& cents) {
    if (!std::isfinite(value)) return false;
    const double scaled = round_half_even(value * 100.0);
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (!(scaled < limit && scaled >= -limit)) return false;
    cents = static_cast<Cents>(scaled);
    return true;
}

Cents to_cents_or_zero(double value) {
    Cents cents = 0;
    return to_cents(value, cents) ? cents : 0;
}

bool add_cents(Cents a, Cents b, Cents& sum) {
    return !__builtin_add_overflow(a, b, &sum);
}

}  // namespace common
