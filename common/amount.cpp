#include "common/amount.h"

#include <cmath>
#include <cstdint>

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

bool subtract_cents(Cents a, Cents b, Cents& difference) {
    return !__builtin_sub_overflow(a, b, &difference);
}

// On overflow the builtins leave the wrapped result, which is what low_ keeps.
void ExactSum::add(Cents cents) {
    if (__builtin_add_overflow(low_, cents, &low_)) laps_ += cents > 0 ? 1 : -1;
}

void ExactSum::subtract(Cents cents) {
    if (__builtin_sub_overflow(low_, cents, &low_)) laps_ += cents < 0 ? 1 : -1;
}

Cents ExactSum::total() const {
    if (laps_ > 0) return INT64_MAX;
    if (laps_ < 0) return INT64_MIN;
    return low_;
}

}  // namespace common
