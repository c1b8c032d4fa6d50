#include "common/text.h"

#include <cstring>

namespace common {

std::string fit(std::string_view text, std::size_t width) {
    std::string field;
    append_fitted(field, text, width);
    return field;
}

void append_fitted(std::string& out, std::string_view text, std::size_t width) {
    const std::string_view cut = text.substr(0, width);
    out.append(cut);
    out.append(width - cut.size(), ' ');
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

}  // namespace common
