// Worksheet files' names and the 40-character list line that shows one entry.
//
// List line: key in columns 1-6, a blank, description in 8-29, a blank, and
// the amount ("#.00") right-justified in 31-40.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/amount.h"
#include "worksheet/line_list.h"

namespace worksheet {

inline constexpr std::size_t key_width = 6;
inline constexpr std::size_t description_width = 22;
inline constexpr std::size_t amount_width = 10;
inline constexpr std::size_t line_width = 40;
// Where a list line's description and amount begin, counted from 1: each
// after a blank.
inline constexpr std::size_t description_column = key_width + 2;
inline constexpr std::size_t amount_column = description_column + description_width + 1;

// Cuts or pads `account` to 6 characters, puts "$" for its first "." and
// stores that back; returns it without leading and trailing blanks.
std::string account_stem(std::string& account);

struct FileNames {
    std::string bank_data, book_data, bank_index, book_index;
};
FileNames worksheet_file_names(std::string_view data_directory, std::string_view stem);

// Strips NULs, then blanks, from both ends (this form is stored back into
// `key`), then NULs again, and returns the result.
std::string clean_key(std::string& key);
// The result of Clean key alone, for a key that is only looked at.
std::string_view cleaned_key(std::string_view key);

// The 6-character form a cleaned key is compared in against columns 1-6.
std::string padded_key(std::string_view cleaned_key);

std::string_view line_key(std::string_view line);          // columns 1-6
std::string_view line_description(std::string_view line);  // columns 8-29
std::string_view line_amount_text(std::string_view line);  // columns 31 on

bool is_ending_line(std::string_view line);

// An amount a list line can hold: its "#.00" text fits the 10 columns.
struct LineAmount {
    common::Cents cents = 0;
    bool negative = false;  // -0.004 is shown as -0.00
};
bool fits_line(common::Cents cents);

// Reads amount text as the worksheet does (leading number, 0 when none).
// Empty when the value is not finite, has no 64-bit cents form or does not
// fit a line.
std::optional<LineAmount> read_line_amount(std::string_view text);

std::string make_list_line(std::string_view key, std::string_view description, LineAmount amount);
inline std::string make_list_line(std::string_view key, std::string_view description, common::Cents cents) {
    return make_list_line(key, description, LineAmount{cents, cents < 0});
}

// The numeric value of columns 31 on, in cents (0 for a short line).
common::Cents line_amount(std::string_view line);

// The amount line `i` (0-based) stands for: what the files held when its
// 10 columns show it cut, else its line amount. Balances and clearings count
// this, so a cut never moves money.
common::Cents entry_amount(const LineList& lines, std::size_t i);

}  // namespace worksheet
