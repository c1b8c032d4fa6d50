// Fixed-width 8-bit text: fields, trimming, byte-order comparison.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// Left-justified in `width` characters: blank-padded, a longer value cut on the right.
std::string fit(std::string_view text, std::size_t width);

std::string_view trim_blanks(std::string_view text);        // both ends
std::string_view trim_left_blanks(std::string_view text);
std::string_view trim_right_blanks(std::string_view text);
std::string_view trim_nuls(std::string_view text);          // both ends

// By unsigned byte value over the common length; a shorter text before a
// longer one that it begins. Negative, zero or positive.
int compare_bytes(std::string_view a, std::string_view b);
inline bool bytes_less(std::string_view a, std::string_view b) { return compare_bytes(a, b) < 0; }

}  // namespace common
