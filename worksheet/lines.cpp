/*
 * Builds and reads the fixed-width list line, and makes the file names and keys that go with it.
 * make_list_line lays out columns that the readers cut apart again by position, so both must agree
 * on the widths. Amounts come back as cents, from the stored amount where a line carries one.
 */
#include "worksheet/lines.h"

#include "common/number_format.h"
#include "common/number_text.h"
#include "common/text.h"
#include "worksheet/state.h"

namespace worksheet {

std::string account_stem(std::string& account) {
    account = common::fit(account, key_width);
    const auto dot = account.find('.');
    // Done after the fit, so a dot beyond the sixth character is already gone. Only the first is
    // changed: "1.2.3" returns "1$2.3".
    if (dot != std::string::npos) account[dot] = '$';
    return std::string(common::trim_blanks(account));
}

FileNames worksheet_file_names(std::string_view data_directory, std::string_view stem) {
    const std::string dir(data_directory);
    const std::string s(stem);
    return FileNames{dir + "\\BA" + s + ".", dir + "\\BO" + s + ".", dir + "\\BA" + s + ".IDX", dir + "\\BO" + s + ".IDX"};
}

std::string clean_key(std::string& key) {
    key = std::string(common::trim_blanks(common::trim_nuls(key)));
    // NULs lying inside the outer blanks show only once those are trimmed, so key may keep NULs
    // that the returned text lacks.
    return std::string(common::trim_nuls(key));
}

std::string_view cleaned_key(std::string_view key) { return common::trim_nuls(common::trim_blanks(common::trim_nuls(key))); }

std::string padded_key(std::string_view cleaned_key) { return common::fit(cleaned_key, key_width); }

namespace {

std::string_view columns(std::string_view line, std::size_t first, std::size_t width) {
    // Columns count from 1. A line ending before `first` gives an empty view, and substr never
    // starts past the end; one ending inside the column gives what is there.
    if (line.size() < first) return {};
    return line.substr(first - 1, width);
}

}  // namespace

std::string_view line_key(std::string_view line) { return columns(line, 1, key_width); }
std::string_view line_description(std::string_view line) { return columns(line, description_column, description_width); }
std::string_view line_amount_text(std::string_view line) { return columns(line, amount_column, std::string_view::npos); }

bool is_ending_line(std::string_view line) { return line_key(line) == ending_key; }

bool fits_line(common::Cents cents) {
    // "#.00" of -999999.99 and of 9999999.99 are the longest that fit 10 columns.
    return cents >= -99'999'999 && cents <= 999'999'999;
}

std::optional<LineAmount> read_line_amount(std::string_view text) {
    const double value = common::read_number(text);
    common::Cents cents = 0;
    if (!common::to_cents(value, cents) || !fits_line(cents)) return std::nullopt;
    // The sign is taken from the value, since cents rounded to 0 cannot carry it.
    return LineAmount{cents, value < 0};
}

std::string make_list_line(std::string_view key, std::string_view description, LineAmount amount) {
    // Built in place: loading makes one for every entry of both sides.
    const std::string amount_text = common::format_cents(amount.cents, common::amount_mask, amount.negative);
    std::string line;
    line.reserve(line_width);
    common::append_fitted(line, key, key_width);
    line += ' ';
    common::append_fitted(line, description, description_width);
    line += ' ';
    if (amount_text.size() < amount_width) line.append(amount_width - amount_text.size(), ' ');
    // Too long an amount loses its right end: 12345678.90 shows as "12345678.9".
    line.append(std::string_view(amount_text).substr(0, amount_width));
    return line;
}

namespace {

// The amount column as this module writes it: blanks, an optional "-",
// digits, ".", two digits. Read straight into cents, which is what the
// general reading gives for such text, only quicker; balances of a full side
// are recomputed after every entry.
bool read_written_amount(std::string_view text, common::Cents& cents) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    const std::size_t digits_from = i;
    common::Cents value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits_from < 12) value = value * 10 + (text[i++] - '0');
    // Exactly a point and two digits must follow. "    -12.34" stops at index 7 of 10 with value
    // 12, then becomes -1234. A thirteenth digit ends the loop above and fails here, so value
    // stays far below the 64-bit limit.
    if (i == digits_from || text.size() != i + 3 || text[i] != '.') return false;
    for (std::size_t d = i + 1; d < i + 3; ++d) {
        if (text[d] < '0' || text[d] > '9') return false;
        value = value * 10 + (text[d] - '0');
    }
    cents = negative ? -value : value;
    return true;
}

}  // namespace

common::Cents line_amount(std::string_view line) {
    const std::string_view text = line_amount_text(line);
    common::Cents cents = 0;
    if (read_written_amount(text, cents)) return cents;
    // Cut or otherwise irregular text, such as "12345678.9" with its single decimal, is read here.
    return common::to_cents_or_zero(common::read_number(text));
}

common::Cents entry_amount(const LineList& lines, std::size_t i) {
    const StoredAmount* stored = lines.stored_amount(i);
    return stored ? stored->cents : line_amount(lines[i]);
}

}  // namespace worksheet
