#include "common/text.h"

#include <cstring>

namespace common {

std::string fit(std::string_view text, std::size_t width) {
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    return field;
}

namespace {

std::string_view trim_char(std::string_view text, char c, bool left, bool right) {
    std::size_t from = 0;
    std::size_t to = text.size();
    if (left) while (from < to && text[from] == c) ++from;
    if (right) while (to > from && text[to - 1] == c) --to;
    return text.substr(from, to - from);
}

}  // namespace

std::string_view trim_blanks(std::string_view text) { return trim_char(text, ' ', true, true); }
std::string_view trim_left_blanks(std::string_view text) { return trim_char(text, ' ', true, false); }
std::string_view trim_right_blanks(std::string_view text) { return trim_char(text, ' ', false, true); }
std::string_view trim_nuls(std::string_view text) { return trim_char(text, '\0', true, true); }

int compare_bytes(std::string_view a, std::string_view b) {
    const std::size_t common_length = a.size() < b.size() ? a.size() : b.size();
    // memcmp compares as unsigned char, whatever the signedness of char.
    const int c = common_length == 0 ? 0 : std::memcmp(a.data(), b.data(), common_length);
    if (c != 0) return c < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace common
