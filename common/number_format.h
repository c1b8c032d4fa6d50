// Numbers to text through the masks the module prints with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/amount.h"

namespace common {

inline constexpr std::string_view amount_mask = "#.00";          // worksheet and main window
inline constexpr std::string_view report_mask = "###,###.00";    // report amounts
inline constexpr std::string_view report_book_mask = "###,###.##";  // report book entries
inline constexpr std::string_view page_mask = "##";              // report page number

// Mask rules: the "#" before the point print every integer digit (at least
// one, no padding), a "," among them groups by thousands, the "." always
// prints, after it "0" always prints a digit and "#" only up to the last
// non-zero one. A negative value gets "-" before its first digit; `negative`
// lets a value that rounded to zero keep its sign (-0.004 shows as -0.00).
std::string format_cents(Cents cents, std::string_view mask, bool negative);
inline std::string format_cents(Cents cents, std::string_view mask) { return format_cents(cents, mask, cents < 0); }

// A decimal value rounded to the mask's decimals with the one rounding rule.
// A value with no cents form (not finite, too large) formats as 0.
std::string format_value(double value, std::string_view mask);

// Blank-filled on the left to `width`; a longer text keeps its first characters.
std::string right_justify(std::string_view text, std::size_t width);

}  // namespace common
