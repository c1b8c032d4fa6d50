#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace common {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// For a mantissa with optional "e" exponent: whether its value is at least 1.
bool magnitude_is_large(const std::string& number) {
    const auto e = number.find('e');
    const std::string mantissa = number.substr(0, e);
    const auto point = std::min(mantissa.find('.'), mantissa.size());
    const auto first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return false;
    long long magnitude = first < point ? static_cast<long long>(point - first) : -static_cast<long long>(first - point - 1);
    if (e != std::string::npos) {
        long long exponent = 0;
        const char* from = number.data() + e + 1;
        const bool minus = *from == '-';
        if (*from == '+' || *from == '-') ++from;
        for (const char* c = from; c < number.data() + number.size(); ++c) {
            exponent = std::min<long long>(exponent * 10 + (*c - '0'), 1'000'000'000LL);
        }
        magnitude += minus ? -exponent : exponent;
    }
    return magnitude > 0;
}

constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common case, quickly: digits with at most one point, no exponent, whose
// digits make a whole number a double holds exactly, with at most 22 places.
// The value is then that whole number divided by an exactly held power of
// ten, one correctly rounded division: the very double from_chars gives.
bool read_plain_decimal(std::string_view text, double& value) {
    std::uint64_t digits = 0;
    int places = 0;
    int count = 0;
    bool any_digit = false;
    bool seen_point = false;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (is_digit(c)) {
            if (++count > 19) return false;  // beyond what 64 bits hold for sure
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            places += seen_point ? 1 : 0;
            any_digit = true;
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
    }
    if (!any_digit || digits > (std::uint64_t{1} << 53) || places > 22) return false;
    // An exponent letter followed by digits (after an optional sign) takes the slow road.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && is_digit(text[j])) return false;
    }
    value = static_cast<double>(digits) / powers_of_ten[places];
    return true;
}

}  // namespace

double read_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    if (double value = 0.0; read_plain_decimal(text.substr(i), value)) return negative ? -value : value;

    // Gather the mantissa in a form from_chars takes (no sign, no 'D').
    std::string number;
    bool any_digit = false;
    bool seen_point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (is_digit(c)) {
            number += c;
            any_digit = true;
        } else if (c == '.' && !seen_point) {
            number += c;
            seen_point = true;
        } else {
            break;
        }
    }
    if (!any_digit) return 0.0;

    // An exponent counts only when digits follow its letter and sign.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        const std::size_t digits_from = j;
        while (j < text.size() && is_digit(text[j])) exponent += text[j++];
        if (j > digits_from) number += exponent;
    }

    double value = 0.0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond a double's range: infinite when the value is large, 0 when
        // it is tiny. The decimal magnitude tells which.
        value = magnitude_is_large(number) ? HUGE_VAL : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

}  // namespace common
