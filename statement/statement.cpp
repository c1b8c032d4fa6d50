#include "statement/statement.h"

#include <algorithm>
#include <cstdio>

#include "common/ascii.h"
#include "statement/formats.h"

namespace statement {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
using common::is_ascii_digit;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Digits at `i` on, at most `most` of them, as a number; -1 when none.
int read_digits(std::string_view text, std::size_t& i, std::size_t most) {
    const std::size_t from = i;
    int value = 0;
    while (i < text.size() && is_ascii_digit(text[i]) && i - from < most) value = value * 10 + (text[i++] - '0');
    return i == from ? -1 : value;
}

}  // namespace

std::string iso_text(Date date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::optional<Date> make_date(int year, int month, int day) {
    static constexpr int days_in[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = days_in[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day > last) return std::nullopt;
    return Date{year, month, day};
}

std::optional<Date> read_statement_date(std::string_view text) {
    text = trimmed(text);
    std::size_t i = 0;
    const int first = read_digits(text, i, 4);
    const std::size_t first_width = i;
    if (first < 0 || i >= text.size()) return std::nullopt;
    const char separator = text[i++];
    const int second = read_digits(text, i, 2);
    if (second < 0 || i >= text.size() || text[i++] != separator) return std::nullopt;
    const std::size_t third_from = i;
    const int third = read_digits(text, i, 4);
    if (third < 0 || i != text.size()) return std::nullopt;
    const std::size_t third_width = i - third_from;
    if (first_width == 4 && separator == '-' && third_width <= 2) return make_date(first, second, third);
    if (first_width > 2 || third_width != 4) return std::nullopt;
    if (separator == '/' || separator == '-') return make_date(third, first, second);
    if (separator == '.') return make_date(third, second, first);
    return std::nullopt;
}

std::optional<common::Cents> read_statement_amount(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        negative = true;
        text = trimmed(text.substr(1, text.size() - 2));
    }
    // A sign and a currency sign, in either order.
    bool signed_already = negative;
    bool dollar = false;
    for (int k = 0; k < 2 && !text.empty(); ++k) {
        if ((text.front() == '-' || text.front() == '+') && !signed_already) {
            negative = text.front() == '-';
            signed_already = true;
            text.remove_prefix(1);
        } else if (text.front() == '$' && !dollar) {
            dollar = true;
            text.remove_prefix(1);
        }
    }
    std::size_t i = 0;
    while (i < text.size() && (is_ascii_digit(text[i]) || text[i] == ',')) ++i;
    const std::string_view integer = text.substr(0, i);
    // Thousands grouped: a first group of 1 to 3 digits, then groups of 3.
    if (integer.find(',') != std::string_view::npos) {
        const auto first_comma = integer.find(',');
        if (first_comma == 0 || first_comma > 3) return std::nullopt;
        for (std::size_t at = first_comma; at != std::string_view::npos; at = integer.find(',', at + 1)) {
            const auto next = integer.find(',', at + 1);
            if ((next == std::string_view::npos ? integer.size() : next) - at - 1 != 3) return std::nullopt;
        }
    }
    if (integer.empty()) return std::nullopt;
    common::Cents whole = 0;
    for (const char c : integer) {
        if (c == ',') continue;
        if (__builtin_mul_overflow(whole, 10, &whole) || __builtin_add_overflow(whole, c - '0', &whole)) return std::nullopt;
    }
    common::Cents cents = 0;
    if (__builtin_mul_overflow(whole, 100, &cents)) return std::nullopt;
    if (i < text.size()) {
        if (text[i] != '.') return std::nullopt;
        const std::size_t places = text.size() - i - 1;
        if (places < 1 || places > 2) return std::nullopt;
        common::Cents hundredths = 0;
        for (std::size_t k = i + 1; k < text.size(); ++k) {
            if (!is_ascii_digit(text[k])) return std::nullopt;
            hundredths = hundredths * 10 + (text[k] - '0');
        }
        if (places == 1) hundredths *= 10;
        if (__builtin_add_overflow(cents, hundredths, &cents)) return std::nullopt;
    }
    return negative ? -cents : cents;
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_ascii_digit);
}

std::string collapse_blanks(std::string_view text) {
    const std::string_view t = trimmed(text);
    // Most fields have nothing to collapse.
    bool plain = true;
    for (std::size_t i = 0; i < t.size() && plain; ++i) {
        plain = t[i] == ' ' ? t[i + 1] != ' ' : !is_blank(t[i]);
    }
    if (plain) return std::string(t);
    std::string out;
    out.reserve(t.size());
    bool gap = false;
    for (const char c : t) {
        if (is_blank(c)) {
            gap = true;
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

bool holds_text(std::string_view text) { return !trimmed(text).empty(); }

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

StatementRead read_statement(const std::string& path, std::string_view text) {
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    const std::string_view start = trimmed(text);
    if (start.empty()) return refused(1, "the file is empty: no statement in it");
    // OFX 1 opens with its header, OFX 2 as XML; QIF names its list type.
    if (common::starts_ignoring_case(start, "OFXHEADER") || common::starts_ignoring_case(start, "<?xml") || common::starts_ignoring_case(start, "<OFX")) {
        return read_ofx_statement(path, text);
    }
    if (common::starts_ignoring_case(start, "!Type:")) return read_qif_statement(text);
    return read_csv_statement(text);
}

}  // namespace statement
