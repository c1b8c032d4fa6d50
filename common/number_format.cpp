#include "common/number_format.h"

#include <cstdint>

namespace common {

namespace {

struct MaskShape {
    bool grouped = false;
    bool has_point = false;
    int fixed_decimals = 0;     // "0" after the point
    int optional_decimals = 0;  // "#" after the point
    int decimals() const { return fixed_decimals + optional_decimals; }
};

MaskShape shape_of(std::string_view mask) {
    MaskShape shape;
    bool after_point = false;
    for (const char c : mask) {
        if (c == '.') {
            shape.has_point = true;
            after_point = true;
        } else if (!after_point && c == ',') {
            shape.grouped = true;
        } else if (after_point && c == '0') {
            ++shape.fixed_decimals;
        } else if (after_point && c == '#') {
            ++shape.optional_decimals;
        }
    }
    return shape;
}

// |cents| scaled to `decimals` places (at most 2), halves to even.
std::uint64_t scaled_magnitude(Cents cents, int decimals) {
    const std::uint64_t magnitude = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    if (decimals >= 2) return magnitude;
    const std::uint64_t divisor = decimals == 1 ? 10 : 100;
    const std::uint64_t quotient = magnitude / divisor;
    const std::uint64_t remainder = magnitude % divisor;
    const std::uint64_t half = divisor / 2;
    if (remainder > half || (remainder == half && quotient % 2 == 1)) return quotient + 1;
    return quotient;
}

std::string render(std::uint64_t scaled, int decimals, bool negative, const MaskShape& shape) {
    std::uint64_t unit = 1;
    for (int d = 0; d < decimals; ++d) unit *= 10;
    const std::string integer = std::to_string(scaled / unit);
    std::string fraction = decimals > 0 ? std::to_string(scaled % unit) : std::string();
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    // Optional places print only up to the last non-zero digit.
    while (static_cast<int>(fraction.size()) > shape.fixed_decimals && !fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }

    std::string text;
    if (negative) text += '-';
    if (shape.grouped) {
        for (std::size_t i = 0; i < integer.size(); ++i) {
            if (i > 0 && (integer.size() - i) % 3 == 0) text += ',';
            text += integer[i];
        }
    } else {
        text += integer;
    }
    if (shape.has_point) {
        text += '.';
        text += fraction;
    }
    return text;
}

}  // namespace

std::string format_cents(Cents cents, std::string_view mask, bool negative) {
    const MaskShape shape = shape_of(mask);
    const int decimals = shape.decimals() > 2 ? 2 : shape.decimals();
    return render(scaled_magnitude(cents, decimals), decimals, negative, shape);
}

std::string format_value(double value, std::string_view mask) {
    Cents cents = 0;
    if (!to_cents(value, cents)) return format_cents(0, mask, false);
    // The sign is the value's own, so -0.004 keeps its minus.
    return format_cents(cents, mask, value < 0);
}

std::string right_justify(std::string_view text, std::size_t width) {
    if (text.size() >= width) return std::string(text.substr(0, width));
    std::string field(width - text.size(), ' ');
    field += text;
    return field;
}

}  // namespace common
