// Reading a number from the start of a text, as amounts and keys are read.
#pragma once

#include <string_view>

namespace common {

// Skips leading blanks, tabs and line feeds, then reads an optional sign,
// digits with at most one decimal point and an optional exponent (E or D with
// an optional sign), stopping at the first other character. No leading number
// reads as 0: "12.50-" is 12.5, "1,234.00" is 1, "/12.50" is 0. A value too
// large for a double comes back infinite; callers check before using it.
double read_number(std::string_view text);

}  // namespace common
