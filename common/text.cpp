/*
 * Builds blank-padded fields, with all cutting and padding done in the appending form.
 */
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
    // Cannot wrap: cut is never longer than width.
    out.append(width - cut.size(), ' ');
}

}  // namespace common
