/*
 * Takes a bank file's raw bytes, works out their format and hands the decoded text to the matching
 * reader; it also holds the tools for amounts, dates, check numbers and lines that the QIF reader
 * draws on. read_statement turns away empty and foreign files, decodes to UTF-8, then chooses a
 * reader by the opening characters. Dates take two passes: a DateOrderFinder is fed a list's dates
 * and narrows one running set of orders, settle_date_order turns that into an order or a refusal,
 * and then read_statement_date reads with it. Parsing helpers answer unreadable input with an
 * empty optional, leaving the error's wording to the caller.
 */
#include "statement/statement.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>

#include "common/ascii.h"
#include "common/code_page.h"
#include "statement/formats.h"

namespace statement {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view no_break_space = "\xC2\xA0";

// The no-break space is two bytes in UTF-8, so it cannot be tested here. trimmed looks for it
// separately, and collapse_blanks, which goes by this test, leaves one inside a text as it is.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
using common::is_ascii_digit;

// The result is a view into the same characters, so it lives no longer than they do. Blanks and
// no-break spaces may alternate at an end, hence loops that try both until neither fits.
std::string_view trimmed(std::string_view text) {
    for (;;) {
        if (!text.empty() && is_blank(text.front())) {
            text.remove_prefix(1);
        } else if (text.starts_with(no_break_space)) {
            text.remove_prefix(no_break_space.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!text.empty() && is_blank(text.back())) {
            text.remove_suffix(1);
        } else if (text.ends_with(no_break_space)) {
            // Both bytes have to match: "à" ends in the byte A0 too, and cutting by that byte
            // alone would break the letter.
            text.remove_suffix(no_break_space.size());
        } else {
            break;
        }
    }
    return text;
}

// ---- Amounts.

// The currency signs banks put beside an amount, UTF-8.
constexpr std::array<std::string_view, 6> currency_signs = {"$", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5", "\xE2\x82\xB9", "\xC2\xA4"};

// Cuts one sign or code off the given end, and leaves `text` untouched when it returns false.
// Blanks bared by the cut are for the caller to trim.
bool take_currency(std::string_view& text, bool at_front) {
    for (const std::string_view sign : currency_signs) {
        if (at_front ? text.starts_with(sign) : text.ends_with(sign)) {
            at_front ? text.remove_prefix(sign.size()) : text.remove_suffix(sign.size());
            return true;
        }
    }
    // A three-letter code (USD, EUR, GBP), apart from the figures by a blank or not.
    if (text.size() >= 4) {
        const std::string_view code = at_front ? text.substr(0, 3) : text.substr(text.size() - 3);
        const bool letters = std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        const char next = at_front ? text[3] : text[text.size() - 4];
        // The character next to the code decides: "USD 12" and "USD12" lose their code, while
        // "TOTAL" keeps its first three letters because an "A" follows them.
        if (letters && (next == ' ' || is_ascii_digit(next) || next == '-' || next == '+' || next == '.' || next == ',')) {
            at_front ? text.remove_prefix(3) : text.remove_suffix(3);
            return true;
        }
    }
    return false;
}

// Figures grouped by threes with `group` between them, or not grouped.
bool well_grouped(std::string_view integer, char group) {
    const auto first = integer.find(group);
    if (first == std::string_view::npos) return true;
    // "1,234,567" has its first mark after one figure and then three figures up to the next mark
    // or the end. "12,34" fails with two figures after the mark, "1234,567" with four before it.
    if (first == 0 || first > 3) return false;
    for (std::size_t at = first; at != std::string_view::npos; at = integer.find(group, at + 1)) {
        const auto next = integer.find(group, at + 1);
        if ((next == std::string_view::npos ? integer.size() : next) - at - 1 != 3) return false;
    }
    return true;
}

// ---- Dates.

constexpr std::array<std::string_view, 12> month_names = {"jan", "feb", "mar", "apr", "may", "jun",
                                                          "jul", "aug", "sep", "oct", "nov", "dec"};

// A month's English name, or its first three letters (a "Sept." too); 0 when none.
int month_named(std::string_view word) {
    while (!word.empty() && word.back() == '.') word.remove_suffix(1);
    if (word.size() < 3) return 0;
    static constexpr std::array<std::string_view, 12> full = {"january", "february", "march",     "april",   "may",      "june",
                                                              "july",    "august",   "september", "october", "november", "december"};
    for (int m = 0; m < 12; ++m) {
        if (common::equal_ignoring_case(word, month_names[static_cast<std::size_t>(m)]) ||
            common::equal_ignoring_case(word, full[static_cast<std::size_t>(m)]) || (m == 8 && common::equal_ignoring_case(word, "sept"))) {
            return m + 1;
        }
    }
    return 0;
}

// A date's pieces: figures and words, and the year's form.
struct DateParts {
    // Views into the text given to date_parts. There are three whenever it succeeds, so
    // date_in_order indexes 0 to 2 without a check; separators[1] is then the one before the last
    // piece.
    std::vector<std::string_view> pieces;
    std::vector<char> separators;  // before each piece but the first
};

// Splits "30 Nov 2026", "11/30'26", "2026-11-30T10:00:00", "6/ 1' 0".
std::optional<DateParts> date_parts(std::string_view text) {
    text = trimmed(text);
    // A time after the date is left aside.
    if (const auto t = text.find('T'); t != std::string_view::npos && t >= 8 && t + 1 < text.size() && is_ascii_digit(text[t + 1])) {
        // A T with fewer than eight characters before it may belong to a month, as in "30 OCT
        // 2026". The cut comes ahead of the test for eight figures so that "20261130T100000"
        // reaches it as "20261130".
        text = text.substr(0, t);
    }
    DateParts parts;
    // Eight figures of a year of this century or the last, then the month
    // and the day: "20261130", as some banks write every date.
    if (text.size() == 8 && all_digits(text) && (text.starts_with("19") || text.starts_with("20"))) {
        // The dashes stand in for separators the text does not have. With four figures in the
        // first piece, date_in_order then accepts the date as year first and in no other order.
        parts.pieces = {text.substr(0, 4), text.substr(4, 2), text.substr(6, 2)};
        parts.separators = {'-', '-'};
        return parts;
    }
    std::size_t i = 0;
    // What stands between the last piece and the next, 0 for nothing yet. In "6/ 1' 0" the blanks
    // do not replace the slash or the apostrophe, so year_of learns of the apostrophe and reads
    // the 0 as 2000.
    char separator = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '/' || c == '-' || c == '.' || c == '\'' || c == ',') {
            // Blanks pad a figure ("6/ 1' 0"); any other separator counts.
            if (c != ' ' || separator == 0) separator = c;
            ++i;
            continue;
        }
        if (parts.pieces.size() == 3) {
            // A time after the date: "11/30/2026 12:00:00 AM".
            if (is_ascii_digit(c) && separator == ' ') break;
            // Other text after the third piece makes the whole no date, rather than a date with
            // its tail ignored.
            return std::nullopt;
        }
        // A run of figures ends at the first letter, but a run begun by a letter takes in figures
        // too: "30Nov 2026" gives three pieces, while "Nov30 2026" gives two and is no date.
        std::size_t end = i;
        if (is_ascii_digit(c)) {
            while (end < text.size() && is_ascii_digit(text[end])) ++end;
        } else if (common::is_ascii_alphanumeric(c)) {
            while (end < text.size() && common::is_ascii_alphanumeric(text[end])) ++end;
        } else {
            return std::nullopt;
        }
        // A 0 here means figures ran straight into a word, which counts as a blank between them.
        if (!parts.pieces.empty()) parts.separators.push_back(separator == 0 ? ' ' : separator);
        parts.pieces.push_back(text.substr(i, end - i));
        separator = 0;
        i = end;
    }
    if (parts.pieces.size() != 3) return std::nullopt;
    return parts;
}

// Expects figures alone and has no guard against overflow. read_statement_date turns away figures
// longer than four before date_in_order can pass them here.
int number_of(std::string_view figures) {
    int value = 0;
    for (const char c : figures) value = value * 10 + (c - '0');
    return value;
}

// A year of 1, 2 or 4 figures; after an apostrophe, from 2000.
std::optional<int> year_of(std::string_view figures, bool apostrophe) {
    if (!all_digits(figures)) return std::nullopt;
    if (figures.size() == 4 && !apostrophe) return number_of(figures);
    if (figures.size() <= 2) {
        // Two figures turn over at 70: "69" is 2069 and "70" is 1970. After an apostrophe there is
        // no turn, so "99" is 2099.
        const int y = number_of(figures);
        if (apostrophe) return 2000 + y;
        return y >= 70 ? 1900 + y : 2000 + y;
    }
    return std::nullopt;
}

// Returns none when the pieces cannot stand in the given order, and leaves the length of months to
// make_date. date_orders relies on these refusals to rule orders out, so loosening one here also
// changes which order a file is found to use.
std::optional<Date> date_in_order(const DateParts& p, DateOrder order) {
    // A named month makes the order: "30 Nov 2026", "Nov 30, 2026", "2026-Nov-30".
    for (std::size_t k = 0; k < 3; ++k) {
        if (!all_digits(p.pieces[k])) {
            const int month = month_named(p.pieces[k]);
            if (month == 0) return std::nullopt;
            if (k == 0 && all_digits(p.pieces[1]) && p.pieces[1].size() <= 2) {
                const auto year = year_of(p.pieces[2], p.separators[1] == '\'');
                return year ? make_date(*year, month, number_of(p.pieces[1])) : std::nullopt;
            }
            if (k == 1 && all_digits(p.pieces[0]) && all_digits(p.pieces[2])) {
                // Four figures in front are the year, as in "2026-Nov-30". A last piece too long
                // for a day is passed on as day 0, which make_date refuses.
                if (p.pieces[0].size() == 4) return make_date(number_of(p.pieces[0]), month, p.pieces[2].size() <= 2 ? number_of(p.pieces[2]) : 0);
                if (p.pieces[0].size() > 2) return std::nullopt;
                const auto year = year_of(p.pieces[2], p.separators[1] == '\'');
                return year ? make_date(*year, month, number_of(p.pieces[0])) : std::nullopt;
            }
            return std::nullopt;
        }
    }
    const bool year_first = p.pieces[0].size() == 4;
    // Four figures in front and the year-first order go together or not at all: "2026-11-30" is no
    // day-first date, and "26-11-30" is no year-first one.
    if (year_first != (order == DateOrder::year_first)) return std::nullopt;
    if (year_first) {
        if (p.pieces[1].size() > 2 || p.pieces[2].size() > 2) return std::nullopt;
        return make_date(number_of(p.pieces[0]), number_of(p.pieces[1]), number_of(p.pieces[2]));
    }
    if (p.pieces[0].size() > 2 || p.pieces[1].size() > 2) return std::nullopt;
    // Dots are the day-first form wherever they are written.
    if (p.separators[0] == '.' && order != DateOrder::day_first) return std::nullopt;
    const auto year = year_of(p.pieces[2], p.separators[1] == '\'');
    if (!year) return std::nullopt;
    const int a = number_of(p.pieces[0]);
    const int b = number_of(p.pieces[1]);
    // "04/05/2026" is 4 May day first and 5 April month first. "11/30/2026" read day first asks
    // for month 30, so make_date returns none.
    return order == DateOrder::day_first ? make_date(*year, b, a) : make_date(*year, a, b);
}

// date_orders asks this after some order has read the date, so a word found here has already
// passed as a month.
bool named_month(const DateParts& p) {
    return std::any_of(p.pieces.begin(), p.pieces.end(), [](std::string_view piece) { return !all_digits(piece); });
}

// ---- Check numbers.

bool word_character(char c) { return common::is_ascii_alphanumeric(c); }

// Whether `text` holds `word` as a whole word, case aside.

// ---- Files that are no statement.

struct Signature {
    // Built from a literal up to its first zero byte: a signature containing one would be cut
    // short there and match too much.
    std::string_view start;
    const char* what;
};
constexpr Signature signatures[] = {
    {"%PDF", "a PDF document"},
    {"\x89PNG", "a PNG image"},
    {"\xFF\xD8\xFF", "a JPEG image"},
    {"GIF8", "a GIF image"},
    {"PK\x03\x04", "a ZIP archive (a spreadsheet or an archive of files)"},
    {"\x1F\x8B", "a gzip archive"},
    {"BZh", "a bzip2 archive"},
    {"\xD0\xCF\x11\xE0", "an old Office document (a spreadsheet saved as .xls)"},
    {"{\\rtf", "an RTF document"},
};

}  // namespace

std::string iso_text(Date date) {
    // By hand: a plan writes one a line, and printf costs more than the rest of the line.
    if (date.year < 0 || date.year > 9999 || date.month < 0 || date.month > 99 || date.day < 0 || date.day > 99) {
        // Three ints of up to eleven characters, two dashes and the closing zero take 36 bytes at
        // most.
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
        return text;
    }
    std::string text = "0000-00-00";
    // Fills a field backwards from its last place: put(6, 3, 2) writes '3' at 6 and '0' at 5,
    // which keeps the leading zero. The range test above ensures that no value has more figures
    // than its field.
    const auto put = [&](std::size_t end, int value, int figures) {
        for (int k = 0; k < figures; ++k, value /= 10) text[end - static_cast<std::size_t>(k)] = static_cast<char>('0' + value % 10);
    };
    put(3, date.year, 4);
    put(6, date.month, 2);
    put(9, date.day, 2);
    return text;
}

// date_order_named compares against these names, so a change here also changes which names it
// accepts.
const char* date_order_name(DateOrder order) {
    switch (order) {
    case DateOrder::day_first: return "dmy";
    case DateOrder::month_first: return "mdy";
    case DateOrder::year_first: return "ymd";
    }
    return "";
}

std::optional<DateOrder> date_order_named(std::string_view name) {
    for (const DateOrder o : {DateOrder::day_first, DateOrder::month_first, DateOrder::year_first}) {
        if (common::equal_ignoring_case(name, date_order_name(o))) return o;
    }
    return std::nullopt;
}

// The gate for real days: date_in_order sends whatever figures it has, zeros included, and counts
// on getting none back for a day that does not exist.
std::optional<Date> make_date(int year, int month, int day) {
    static constexpr int days_in[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Months outside 1 to 12 have returned already, so the index is in range. February has 29 days
    // in 2024 and 2000, 28 in 2026 and 1900.
    const int last = days_in[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day > last) return std::nullopt;
    return Date{year, month, day};
}

std::optional<Date> read_statement_date(std::string_view text, DateOrder order) {
    const auto parts = date_parts(text);
    if (!parts) return std::nullopt;
    for (const auto& piece : parts->pieces) {
        if (all_digits(piece) && piece.size() > 4) return std::nullopt;
    }
    return date_in_order(*parts, order);
}

// Returns a set of bits, one per order, placed by the order's enum value. "04/05/2026" sets day
// first and month first, "11/30/2026" month first alone, and text that is no date gives 0. The
// value 7 is the three together.
unsigned date_orders(std::string_view text) {
    const auto parts = date_parts(text);
    if (!parts) return 0;
    unsigned orders = 0;
    for (const DateOrder o : {DateOrder::day_first, DateOrder::month_first, DateOrder::year_first}) {
        if (read_statement_date(text, o)) orders |= 1u << static_cast<unsigned>(o);
    }
    // A named month reads the same in every order: it settles none.
    if (orders != 0 && named_month(*parts)) return 7;
    return orders;
}

// Keeps in orders_ what reads this date as well as those before it. From the full set,
// "04/05/2026" leaves day first and month first; a later "11/30/2026" leaves month first and is
// remembered as the date that settled it.
void DateOrderFinder::add(std::string_view text, int line) {
    const unsigned orders = date_orders(text);
    // Not a date at all is for the reading to say; a named month any order reads.
    if (orders == 0) return;
    // any_ takes in dates with a named month, numeric_ does not. order() needs them apart to tell
    // a list of named months from one with no dates.
    any_ = true;
    if (orders == 7) return;
    numeric_ = true;
    const unsigned left = orders_ & orders;
    if (left == 0) {
        // The empty set is not stored. The line of the first clash is kept instead, and order()
        // and settle_date_order go by that.
        if (conflict_line_ == 0) conflict_line_ = line;
        return;
    }
    if (left != orders_ && std::popcount(left) == 1 && std::popcount(orders_) > 1) {
        // Unless every date names its order (a four-figure year first), the
        // first date that rules the others out settles it.
        if (orders_ != 7 || orders != 1u << static_cast<unsigned>(DateOrder::year_first)) {
            settling_line_ = line;
            settling_text_ = std::string(trimmed(text));
        }
    }
    orders_ = left;
}

// None can mean no readable date, a clash, or several orders still open; ambiguous() tells the
// last case from the others.
std::optional<DateOrder> DateOrderFinder::order() const {
    if (!any_ || conflict_line_ != 0) return std::nullopt;
    // Named months read the same in any order.
    if (!numeric_) return DateOrder::day_first;
    if (std::popcount(orders_) != 1) return std::nullopt;
    // The bit's place is the enum value that date_orders shifted by, so the one bit left turns
    // back into its order.
    return static_cast<DateOrder>(std::countr_zero(orders_));
}

bool DateOrderFinder::ambiguous() const { return any_ && numeric_ && conflict_line_ == 0 && std::popcount(orders_) > 1; }

// Returns the refusal, or nothing when reading may go on. `order` can still be empty then, if the
// finder met no readable date, so a caller has to test it as read_qif_statement does.
std::optional<StatementError> settle_date_order(const DateOrderFinder& finder, const ReadOptions& options, std::optional<DateOrder>& order,
                                                std::vector<Inference>& inferences) {
    order = options.date_order;
    // An order from the options wins before the finder is asked, even over dates that clash. A
    // date that does not fit it is then refused when it is read.
    if (order) {
        const char* said = *order == DateOrder::day_first ? "day first" : *order == DateOrder::month_first ? "month first" : "year first";
        inferences.push_back({"date order", std::string(said) + " (" + options.date_order_from + ")", 0});
        return std::nullopt;
    }
    if (finder.conflict_line() != 0) {
        return StatementError{finder.conflict_line(), "the dates are of no one order: this one and the lines before cannot all be real days "
                                                      "(--date-order dmy or mdy says which is meant)"};
    }
    if (finder.ambiguous()) {
        return StatementError{0, "every date reads both day first and month first (no day above 12): --date-order dmy or mdy says which"};
    }
    order = finder.order();
    if (order) inferences.push_back({"date order", date_order_text(*order, finder), finder.settling_line()});
    return std::nullopt;
}

std::string date_order_text(DateOrder order, const DateOrderFinder& finder) {
    if (finder.months_named()) return "months by name";
    const char* name = order == DateOrder::day_first ? "day first" : order == DateOrder::month_first ? "month first" : "year first";
    // This is the case for a list of dates like 2026-11-30, where add() singles out no line as the
    // proof.
    if (finder.settling_line() == 0) return name;
    return std::string(name) + ", as " + finder.settling_text() + " shows";
}

// Peels parentheses, signs, CR or DR and currency off the ends, then reads the rest as figures
// with at most two decimals. With '.' as the mark, "($1,234.5)" shrinks to "1,234.5" and gives
// -123450 cents. The other mark can only group: "1,234" is 1234.00 under '.', but under ',' it has
// three decimals and is refused.
std::optional<common::Cents> read_statement_amount(std::string_view text, char decimal_mark) {
    text = trimmed(text);
    bool negative = false;
    bool signed_already = false;
    // Returns false for a second sign, so "(5.00-)" and "-5.00 DR" are refused instead of one sign
    // overruling the other.
    auto take_sign = [&](bool minus) {
        if (signed_already) return false;
        negative = minus;
        signed_already = true;
        return true;
    };
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        take_sign(true);
        text = trimmed(text.substr(1, text.size() - 2));
    }
    // Signs and currency at either end, in any order, each once.
    bool currency = false;
    // A pass takes one thing off and trims, and the loop ends when a pass finds nothing. That lets
    // "-$5.00", "$-5.00" and "5.00 USD CR" all through.
    for (bool changed = true; changed && !text.empty();) {
        changed = false;
        if (text.front() == '-' || text.front() == '+') {
            if (!take_sign(text.front() == '-')) return std::nullopt;
            text = trimmed(text.substr(1));
            changed = true;
        } else if (!text.empty() && (text.back() == '-' || text.back() == '+')) {
            if (!take_sign(text.back() == '-')) return std::nullopt;
            text = trimmed(text.substr(0, text.size() - 1));
            changed = true;
        } else if (text.size() > 2 && (common::equal_ignoring_case(text.substr(text.size() - 2), "CR") ||
                                       common::equal_ignoring_case(text.substr(text.size() - 2), "DR")) &&
                   !is_ascii_letter(text[text.size() - 3])) {
            // DR makes the amount negative, CR positive. The letter test above keeps currency
            // codes whole: in "100 IDR" an "I" stands before the "DR", so the code is left to
            // take_currency.
            if (!take_sign(common::ascii_upper(text[text.size() - 2]) == 'D')) return std::nullopt;
            text = trimmed(text.substr(0, text.size() - 2));
            changed = true;
        } else if (!currency && (take_currency(text, true) || take_currency(text, false))) {
            currency = true;
            text = trimmed(text);
            changed = true;
        }
    }
    if (text.empty()) return std::nullopt;
    // Blanks (a no-break one too) and apostrophes group thousands as the
    // other mark does.
    std::string figures;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text.substr(k).starts_with(no_break_space)) {
            // One blank replaces the two bytes, and ++k steps over the second, so the grouping
            // check below can work with single characters.
            figures += ' ';
            ++k;
        } else {
            figures += text[k];
        }
    }
    const char other_mark = decimal_mark == '.' ? ',' : '.';
    // The split is at the first decimal mark. A second one lands among the decimals and fails
    // all_digits, which refuses "1.2.3".
    const auto point = figures.find(decimal_mark);
    const std::string_view integer = std::string_view(figures).substr(0, point);
    const std::string_view decimals = point == std::string::npos ? std::string_view() : std::string_view(figures).substr(point + 1);
    // "5." and "5.123" are refused; ".50" is read, since the integer part may be empty when
    // decimals follow.
    if (point != std::string::npos && (decimals.empty() || decimals.size() > 2 || !all_digits(decimals))) return std::nullopt;
    if (integer.empty() && decimals.empty()) return std::nullopt;
    char group = 0;
    for (const char c : integer) {
        if (is_ascii_digit(c)) continue;
        // The first grouping mark met fixes the one for the whole amount: "1'234 567" mixes two
        // and is refused.
        if ((c == other_mark || c == ' ' || c == '\'') && (group == 0 || group == c)) {
            group = c;
            continue;
        }
        return std::nullopt;
    }
    if (group != 0 && !well_grouped(integer, group)) return std::nullopt;
    common::Cents whole = 0;
    for (const char c : integer) {
        if (!is_ascii_digit(c)) continue;
        // The builtins return true on overflow, so a row of figures too long for Cents is refused
        // rather than wrapped into another amount.
        if (__builtin_mul_overflow(whole, 10, &whole) || __builtin_add_overflow(whole, c - '0', &whole)) return std::nullopt;
    }
    common::Cents cents = 0;
    if (__builtin_mul_overflow(whole, 100, &cents)) return std::nullopt;
    common::Cents hundredths = 0;
    for (const char c : decimals) hundredths = hundredths * 10 + (c - '0');
    // A single decimal is tenths: "5.5" has 50 hundredths, not 5.
    if (decimals.size() == 1) hundredths *= 10;
    if (__builtin_add_overflow(cents, hundredths, &cents)) return std::nullopt;
    // cents is not below zero here, so turning its sign cannot overflow.
    return negative ? -cents : cents;
}

// Zeros alone count as no number, so "000" gives an empty string. Other text is trimmed and
// otherwise kept, leading zeros included; whether it is made of figures is for the caller to test
// first.
std::string check_number(std::string_view text) {
    const std::string_view t = trimmed(text);
    if (!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c == '0'; })) return {};
    return std::string(t);
}

// Looks for a word for a check and a word for a charge, in either order. "RETURNED CHECK 363" is a
// charge about check 363, not the check itself, so callers use this to keep the number off the
// line.
bool is_fee_naming_a_check(std::string_view description) {
    // One walk over the description's words: this runs for every line of a statement.
    const auto one_of = [](std::string_view word, std::initializer_list<std::string_view> words) {
        return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return common::equal_ignoring_case(word, w); });
    };
    bool check_word = false, charge_word = false;
    for (std::size_t at = 0; at < description.size();) {
        while (at < description.size() && !word_character(description[at])) ++at;
        std::size_t end = at;
        while (end < description.size() && word_character(description[end])) ++end;
        const std::string_view word = description.substr(at, end - at);
        // Eight is the length of "RETURNED", the longest word in the two lists; a longer word
        // added below would not be found without raising it.
        if (!word.empty() && word.size() <= 8) {
            check_word = check_word || one_of(word, {"CHECK", "CHEQUE", "CHK", "CHQ", "ITEM"});
            charge_word = charge_word || one_of(word, {"FEE", "FEES", "CHARGE", "RETURNED", "NSF", "STOP"});
            if (check_word && charge_word) return true;
        }
        at = end;
    }
    return false;
}

// Tries the words in the order listed, not by their place in the text: "CHK 12 CHECK 34" gives 34.
std::string check_in_description(std::string_view description) {
    if (is_fee_naming_a_check(description)) return {};
    for (const std::string_view word : {"CHECK", "CHEQUE", "CHK", "CHQ", "CK"}) {
        for (std::size_t at = 0; at + word.size() <= description.size(); ++at) {
            if (!common::equal_ignoring_case(description.substr(at, word.size()), word)) continue;
            // Together with the test after the word, this accepts whole words alone: "PAYCHECK 12"
            // and "CHECKING 12" name no check.
            if (at > 0 && word_character(description[at - 1])) continue;
            std::size_t i = at + word.size();
            if (i < description.size() && word_character(description[i])) continue;
            // "CHECK 363", "CHECK # 2392", "CHK NO. 77", "CHECK NUMBER 12", "CHECK #2392".
            auto skip_blanks = [&] {
                while (i < description.size() && (description[i] == ' ' || description[i] == ':')) ++i;
            };
            skip_blanks();
            if (i < description.size() && description[i] == '#') {
                ++i;
                skip_blanks();
            } else {
                // "NO." has to come before "NO". The other way round, "NO" would match in "CHK NO.
                // 77" and stop at the point, where no figures start.
                for (const std::string_view marker : {"NUMBER", "NO.", "NO", "NBR", "NUM"}) {
                    // The strict comparison leaves at least one character after the marker, which
                    // the test on the next line reads.
                    if (description.size() - i > marker.size() && common::equal_ignoring_case(description.substr(i, marker.size()), marker) &&
                        (marker.back() == '.' || !word_character(description[i + marker.size()]))) {
                        i += marker.size();
                        skip_blanks();
                        break;
                    }
                }
            }
            const std::size_t from = i;
            while (i < description.size() && is_ascii_digit(description[i])) ++i;
            // "CHECK CARD 12" has no figures at this place and "CHECK 363A" has a letter right
            // after them. Neither ends the search, which goes on to later matches.
            if (i == from || (i < description.size() && word_character(description[i]))) continue;
            const std::string number = check_number(description.substr(from, i - from));
            if (!number.empty()) return number;
        }
    }
    return {};
}

// False for empty text, which callers lean on: an empty N field in read_qif_statement does not
// become a check number.
bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_ascii_digit);
}

std::string collapse_blanks(std::string_view text) {
    const std::string_view t = trimmed(text);
    // Most fields have nothing to collapse.
    bool plain = true;
    for (std::size_t i = 0; i < t.size() && plain; ++i) {
        // t is trimmed, so its last character is not a blank and t[i + 1] exists. Two blanks in a
        // row, a tab or a line end send the text to the slower copy below.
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

// Empty lines are kept, so that index plus one is the line number, as read_qif_statement counts.
// "\r\n" is one line end and a lone "\r" or "\n" is one too: "a\r\n\r\nb" gives "a", "" and "b".
// The lines are views, so `text` has to outlive them.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        const std::size_t next = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
    return lines;
}

SkippedLine skipped_line(int line, std::string_view text, std::string reason) {
    std::string shown = collapse_blanks(text);
    // 99 characters and the ellipsis make 100, the same as the longest text shown whole.
    if (common::character_count(shown) > 100) shown = common::first_characters(shown, 99) + "\xE2\x80\xA6";
    return {line, std::move(shown), std::move(reason)};
}

// The order of the tests matters. Unmarked UTF-16 of plain letters is also valid UTF-8 with zero
// bytes in between, so it is looked for first; Windows-1252 is the fallback for bytes that fail as
// UTF-8.
Decoded decode(std::string_view bytes) {
    if (bytes.starts_with(byte_order_mark)) {
        const std::string_view rest = bytes.substr(byte_order_mark.size());
        if (common::is_utf8(rest)) return {std::string(rest), "UTF-8 with a byte-order mark"};
    }
    const bool little = bytes.starts_with("\xFF\xFE");
    const bool big = bytes.starts_with("\xFE\xFF");
    // Without a mark, text of the Latin letters in UTF-16 has a 0 in every other byte.
    std::size_t zeros_even = 0, zeros_odd = 0;
    const std::size_t probe = std::min<std::size_t>(bytes.size() & ~std::size_t{1}, 512);
    for (std::size_t i = 0; i < probe; ++i) (i % 2 == 0 ? zeros_even : zeros_odd) += bytes[i] == '\0';
    // With a full probe of 512 bytes this asks for 205 zeros among the 256 odd places and none
    // among the even ones, which leaves room for some characters whose high byte is not zero.
    const bool unmarked_little = !little && !big && probe >= 8 && zeros_odd * 10 >= probe * 4 && zeros_even == 0;
    const bool unmarked_big = !little && !big && probe >= 8 && zeros_even * 10 >= probe * 4 && zeros_odd == 0;
    if (little || big || unmarked_little || unmarked_big) {
        const bool le = little || unmarked_little;
        std::string out;
        std::size_t i = little || big ? 2 : 0;
        auto unit = [&](std::size_t at) {
            const auto a = static_cast<unsigned char>(bytes[at]);
            const auto b = static_cast<unsigned char>(bytes[at + 1]);
            return le ? static_cast<unsigned>(a | b << 8) : static_cast<unsigned>(a << 8 | b);
        };
        // Stops while two bytes remain to be read, so an odd byte at the end is dropped.
        for (; i + 1 < bytes.size(); i += 2) {
            unsigned code = unit(i);
            if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
                const unsigned low = unit(i + 2);
                if (low >= 0xDC00 && low < 0xE000) {
                    // Each half of the pair carries ten bits: D83D and DE00 give 0x10000 + 0xF400
                    // + 0x200 = 0x1F600. The extra step of i skips the second half.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            if (code >= 0xD800 && code < 0xE000) code = 0xFFFD;  // half a pair
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | code >> 6);
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                // Splits the code into 4, 6 and 6 bits: 0x20AC, the euro sign, becomes E2 82 AC.
                out += static_cast<char>(0xE0 | code >> 12);
                out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | code >> 18);
                out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
                out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
        }
        return {std::move(out), little || big ? "UTF-16" : "UTF-16 without a byte-order mark"};
    }
    if (common::is_utf8(bytes)) return {std::string(bytes), "UTF-8"};
    return {common::to_utf8(bytes), "Windows-1252"};
}

// The answer is worded to follow "the file is" in read_statement's message; an empty one means
// nothing spoke against the file.
std::string not_a_statement(std::string_view bytes) {
    for (const Signature& s : signatures) {
        if (bytes.starts_with(s.start)) return s.what;
    }
    const std::string_view start = trimmed(bytes.substr(0, 512));
    if (common::starts_ignoring_case(start, "<!DOCTYPE html") || common::starts_ignoring_case(start, "<html") ||
        (common::starts_ignoring_case(start, "<!DOCTYPE") && start.find("html") != std::string_view::npos)) {
        return "an HTML page (a bank's web page or an error message saved under the statement's name)";
    }
    // Bytes no text holds: below the blank, but for tabs and line ends.
    std::size_t binary = 0;
    const std::size_t probe = std::min<std::size_t>(bytes.size(), 512);
    for (std::size_t i = 0; i < probe; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Zero bytes are not counted, because this runs on bytes not yet decoded and UTF-16 text
        // is full of them.
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0) ++binary;
    }
    // More than one byte in twenty is too many: of 512 bytes, 25 such bytes pass and 26 do not.
    if (probe > 0 && binary * 20 > probe) return "not text (a program's own file, not one a bank exports)";
    return {};
}

StatementRead read_statement(std::string_view bytes, const ReadOptions& options) {
    if (!holds_text(bytes)) return refused(0, "the file is empty: no statement in it");
    // Has to come before decode, which finds some encoding for whatever bytes it is given and so
    // would not stop an image or an archive.
    if (const std::string what = not_a_statement(bytes); !what.empty()) return refused(0, "the file is " + what + ", not a bank statement");
    Decoded decoded = decode(bytes);
    // A view into `decoded`, which therefore has to last until the chosen reader has returned.
    const std::string_view text = decoded.text;
    const std::string_view start = trimmed(text.substr(0, 4096));
    StatementRead read;
    // OFX 1 opens with its header, OFX 2 as XML (or with its own processing
    // instruction alone); CAMT is XML of its own namespace; QIF names its list.
    const bool xml = common::starts_ignoring_case(start, "<?xml");
    // Tested ahead of OFX, so XML whose opening 4096 bytes mention both goes to the CAMT reader.
    const bool camt = xml && start.find("camt.05") != std::string_view::npos;
    if (!camt && (common::starts_ignoring_case(start, "OFXHEADER") || common::starts_ignoring_case(start, "<?OFX") ||
                  common::starts_ignoring_case(start, "<OFX") || (xml && start.find("<OFX") != std::string_view::npos) ||
                  (xml && start.find("OFXHEADER") != std::string_view::npos))) {
        read = read_ofx_statement(text, options);
    } else if (camt || common::starts_ignoring_case(start, "<Document")) {
        read = read_camt_statement(text, options);
    } else if (common::starts_ignoring_case(start, "!Type:") || common::starts_ignoring_case(start, "!Account") ||
               common::starts_ignoring_case(start, "!Option:") || common::starts_ignoring_case(start, "!Clear:")) {
        read = read_qif_statement(text, options);
    } else if (xml || start.starts_with('<')) {
        return refused(0, "the file is XML, but neither OFX nor a CAMT.053 statement");
    } else {
        // CSV has no opening of its own to test for, so it takes whatever the branches above did
        // not claim and has to stay last.
        read = read_csv_statement(text, options);
    }
    // A refusal goes back as the reader made it, without format or encoding.
    if (read.error) return read;
    Statement& s = read.statement;
    s.encoding = decoded.encoding;
    s.inferences.insert(s.inferences.begin(), {{"format", s.format, 0}, {"encoding", s.encoding, 0}});
    return read;
}

}  // namespace statement
