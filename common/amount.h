// Money as whole cents, and the one rule that turns a decimal value into them.
#pragma once

#include <cstdint>

namespace common {

using Cents = std::int64_t;

// Nearest whole number, a half to the even one. Every fractional value that
// becomes an integer in the module goes through this (record counts, centring).
double round_half_even(double value);

// value x 100 in double arithmetic, then round_half_even. False (and `cents`
// untouched) when the value is not finite or the result does not fit 64 bits.
bool to_cents(double value, Cents& cents);

// As to_cents, with 0 for a value that has no cents form.
Cents to_cents_or_zero(double value);

// a + b, false on overflow.
bool add_cents(Cents a, Cents b, Cents& sum);
// a - b, false on overflow.
bool subtract_cents(Cents a, Cents b, Cents& difference);

// A sum of amounts that goes round the 64-bit range and counts its laps, so
// that adding and taking away in any order keeps the exact total: amounts
// read with exponents can pass the range on the way and come back, and the
// 32-bit Windows build has no wider integer. Only reading the total stops
// one beyond the range at its edge.
class ExactSum {
public:
    // From an amount, so that `sum = 0` starts again.
    ExactSum(Cents start = 0) : low_(start) {}

    void add(Cents cents);
    void subtract(Cents cents);

    // The total, or the edge of the range on its side when it lies beyond.
    Cents total() const;

    bool operator==(const ExactSum&) const = default;

private:
    Cents low_;     // the total, wrapped into the 64-bit range
    int laps_ = 0;  // the total is low_ + laps_ x 2^64
};

}  // namespace common
