#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

}  // namespace

double read_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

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
