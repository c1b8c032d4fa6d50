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

// Digits are put down in a buffer of their own: loading a side formats every
// one of its amounts.
std::string render(std::uint64_t scaled, int decimals, bool negative, const MaskShape& shape) {
    std::uint64_t unit = 1;
    for (int d = 0; d < decimals; ++d) unit *= 10;
    std::uint64_t integer = scaled / unit;
    std::uint64_t fraction = scaled % unit;

    char places[2] = {'0', '0'};  // at most 2 decimals
    for (int d = decimals - 1; d >= 0; --d) {
        places[d] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    // Optional places print only up to the last non-zero digit.
    int shown = decimals;
    while (shown > shape.fixed_decimals && places[shown - 1] == '0') --shown;

    char digits[20];  // least significant first; a 64-bit value has at most 20
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + integer % 10);
        integer /= 10;
    } while (integer != 0);

    std::string text;
    text.reserve(static_cast<std::size_t>(count + count / 3 + shown + 2));
    if (negative) text += '-';
    for (int i = count - 1; i >= 0; --i) {
        text += digits[i];
        if (shape.grouped && i > 0 && i % 3 == 0) text += ',';
    }
    if (shape.has_point) {
        text += '.';
        text.append(places, static_cast<std::size_t>(shown));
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
