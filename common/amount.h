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

}  // namespace common
