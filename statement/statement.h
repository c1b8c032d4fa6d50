// A bank statement as `ledgpair match` reads it from the bank's file: OFX,
// QIF or CSV, told apart by what the file holds, whatever its name.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/amount.h"

namespace statement {

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const Date&) const = default;
};
std::string iso_text(Date date);  // 2026-11-30

struct StatementLine {
    int line = 0;  // where the transaction starts in the file
    Date date;
    common::Cents amount = 0;   // money in positive, money out negative
    std::string check;          // the check number, empty when none
    std::string description;    // UTF-8, runs of blanks and line ends made one blank
    std::string memo;           // more of the bank's text: looked at, never entered
    std::string type;           // OFX's transaction type (CHECK, SRVCHG, ...); empty in the others
};

struct ClosingBalance {
    common::Cents amount = 0;
    Date date;
    int line = 0;
};

struct Statement {
    std::string format;  // "OFX", "QIF" or "CSV"
    std::vector<StatementLine> lines;
    std::optional<ClosingBalance> closing;  // the ledger balance, or the last-dated balance column
};

struct StatementError {
    int line;  // 0: the file as a whole
    std::string reason;
};

// The whole statement, or the first thing in it that cannot be read.
struct StatementRead {
    Statement statement;
    std::optional<StatementError> error;
};
// `text` is the file's content; libofx reads OFX from the file at `path`
// itself, or from a temporary file of `text` when `path` is empty.
StatementRead read_statement(const std::string& path, std::string_view text);

// The pieces the readers share, exact in cents:
// "1,234.56", "-12.50", "(12.50)", "$12.50", "-$1,000", "+3.5"; at most
// two decimals, thousands grouped by threes; nothing that overflows cents.
std::optional<common::Cents> read_statement_amount(std::string_view text);
// 2026-11-30, 11/30/2026, 11-30-2026 (month first), 30.11.2026 (day first);
// a day the month has.
std::optional<Date> read_statement_date(std::string_view text);
std::optional<Date> make_date(int year, int month, int day);

// Whether the text is one or more of the figures 0-9.
bool all_digits(std::string_view text);

// Blanks, tabs and line ends at both ends dropped, runs of them inside made one blank.
std::string collapse_blanks(std::string_view text);
// Whether the text holds anything but blanks, tabs and line ends.
bool holds_text(std::string_view text);

}  // namespace statement
