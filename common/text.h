// Fixed-width 8-bit text: fields, trimming, byte-order comparison.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace common {

// Left-justified in `width` characters: blank-padded, a longer value cut on the right.
std::string fit(std::string_view text, std::size_t width);
// The same, appended to `out`.
void append_fitted(std::string& out, std::string_view text, std::size_t width);

// Inline: every key and description of a full side is trimmed, several times over.
inline std::string_view trim_char(std::string_view text, char c, bool left, bool right) {
    std::size_t from = 0;
    std::size_t to = text.size();
    if (left) {
        while (from < to && text[from] == c) ++from;
    }
    if (right) {
        while (to > from && text[to - 1] == c) --to;
    }
    return text.substr(from, to - from);
}

inline std::string_view trim_blanks(std::string_view text) { return trim_char(text, ' ', true, true); }  // both ends
inline std::string_view trim_left_blanks(std::string_view text) { return trim_char(text, ' ', true, false); }
inline std::string_view trim_right_blanks(std::string_view text) { return trim_char(text, ' ', false, true); }
inline std::string_view trim_nuls(std::string_view text) { return trim_char(text, '\0', true, true); }  // both ends

// By unsigned byte value over the common length; a shorter text before a
// longer one that it begins. Negative, zero or positive.
// Inline: sorting a full side makes half a million comparisons.
inline int compare_bytes(std::string_view a, std::string_view b) {
    const std::size_t common_length = a.size() < b.size() ? a.size() : b.size();
    // memcmp compares as unsigned char, whatever the signedness of char.
    const int c = common_length == 0 ? 0 : std::memcmp(a.data(), b.data(), common_length);
    if (c != 0) return c < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
inline bool bytes_less(std::string_view a, std::string_view b) { return compare_bytes(a, b) < 0; }

}  // namespace common
