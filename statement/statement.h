// A bank statement as `ledgpair match` reads it from the bank's file: OFX
// (and QFX, QBO), CAMT.053, QIF or CSV, told apart by what the file holds,
// whatever its name. What the reading had to infer (the encoding, a CSV's
// separator and columns, the date order, the sign rule, the bank account) is
// said with the statement, and every line of the file that is not one of its
// transactions is listed with the reason it was left out: a statement is
// read right, or refused for its true reason, never read wrong silently.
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

// The order of a numeric date's day, month and year.
enum class DateOrder { day_first, month_first, year_first };
const char* date_order_name(DateOrder order);                // "dmy", "mdy", "ymd"
std::optional<DateOrder> date_order_named(std::string_view name);  // "dmy", "mdy" or "ymd"

struct StatementLine {
    int line = 0;  // where the transaction starts in the file
    Date date;
    common::Cents amount = 0;   // money in positive, money out negative
    std::string check;          // the check number, empty when none (never "0")
    std::string description;    // UTF-8, runs of blanks and line ends made one blank
    std::string memo;           // more of the bank's text: looked at, never entered
    std::string type;           // the bank's transaction type (OFX CHECK, SRVCHG, ...; CAMT's code); may be empty
    std::string bank_id;        // the bank's own id of the transaction (OFX FITID, CAMT's reference); may be empty
};

struct Balance {
    common::Cents amount = 0;
    Date date;
    int line = 0;
};
using ClosingBalance = Balance;

// The account the statement is of, as the file names it.
struct BankAccount {
    std::string id;    // the account number or IBAN (OFX ACCTID, CAMT IBAN, QIF's account name, a CSV heading's number)
    std::string bank;  // the bank's routing number or BIC, when the file gives one
    std::string kind;  // "checking", "savings", ... when the file says; empty otherwise
    // The id as the plan shows it and as it is remembered: "021000021 123456789" or "123456789".
    std::string shown() const { return bank.empty() ? id : bank + " " + id; }
    bool operator==(const BankAccount&) const = default;
};

// Something the reading took from the file rather than from a rule every
// file obeys, and the line that shows it (0: the file as a whole).
struct Inference {
    std::string what;   // "format", "encoding", "separator", "decimal mark", "date order", "columns", "sign", "bank account", ...
    std::string value;  // "CSV", "Windows-1252", "semicolon", "comma", "day first", ...
    int line = 0;
};

// A line of the file that holds no transaction, and why.
struct SkippedLine {
    int line = 0;
    std::string text;    // the line, UTF-8, runs of blanks made one
    std::string reason;  // "a heading above the header row", "a summary after the last transaction", ...
};

struct Statement {
    std::string format;    // "OFX", "QFX", "QBO", "CAMT.053", "QIF" or "CSV"
    std::string encoding;  // "UTF-8", "UTF-8 with a byte-order mark", "UTF-16", "Windows-1252"
    std::vector<StatementLine> lines;
    std::optional<Balance> opening;
    std::optional<ClosingBalance> closing;  // the ledger balance, the closing booked balance, or the last-dated balance column
    std::optional<BankAccount> account;
    std::optional<Date> period_start, period_end;
    std::vector<Inference> inferences;  // in the order they were made; format and encoding first
    std::vector<SkippedLine> skipped;   // in the file's order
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

// What the user (or the account's remembered settings) says of what a file
// leaves open.
struct ReadOptions {
    std::optional<DateOrder> date_order;  // --date-order
    std::string date_order_from = "--date-order";  // who said it, as the inference names them
    // --columns: what each column is, in order: date, description, amount,
    // debit, credit, balance, check, type, memo, or skip. Given, a CSV is
    // taken as having no header row unless its first row names the columns.
    std::vector<std::string> columns;
    // --bank-account: of a file holding several accounts, this one (its id,
    // or bank and id); a file of one account is read whatever it says.
    std::string bank_account;
    bool ending_given = false;  // --ending: a statement need not give its closing balance
};

// `bytes` is the file's content as it is. A file that is no statement at all
// (a PDF, an image, an archive, an HTML page, nothing) is refused saying what
// it is.
StatementRead read_statement(std::string_view bytes, const ReadOptions& options = {});

// ---- The pieces the readers share, exact in cents.

// "1,234.56", "-12.50", "(12.50)", "$12.50", "-$1,000", "+3.5", "12.50-",
// "12.50 CR", "45.00 DR", "€ 6,05" (with ',' as the decimal mark), "USD 12",
// "1 234,56", "1'234.56", "1.234,56": an optional sign (leading, trailing,
// parentheses, CR or DR; one only), an optional currency sign or three-letter
// code before or after, digits grouped by threes or not, at most two decimals
// after `decimal_mark` ('.' or ','); nothing that overflows cents.
std::optional<common::Cents> read_statement_amount(std::string_view text, char decimal_mark = '.');

// A date in one order: "2026-11-30", "30/11/2026", "11/30/26", "30.11.2026",
// "2026/12/02", "30 Nov 2026", "Nov 30, 2026", "30-Nov-26", Quicken's
// "6/ 1' 0" (the apostrophe for years from 2000); a time after it is left
// aside. Two-figure years are 1970-2069. A day the month has.
std::optional<Date> read_statement_date(std::string_view text, DateOrder order);
// The orders in which `text` is a real date, one bit each (1 << DateOrder):
// a named month or a four-figure year first leaves one, "05/06/2026" two.
unsigned date_orders(std::string_view text);
std::optional<Date> make_date(int year, int month, int day);

// The date order of a file, from all its dates at once.
class DateOrderFinder {
public:
    void add(std::string_view text, int line);
    // The one order in which every date added is real, and the line that
    // settles it (0 when every date names its order); none when several
    // orders fit every date (ambiguous()) or none does (conflict_line()).
    std::optional<DateOrder> order() const;
    int settling_line() const { return settling_line_; }
    std::string settling_text() const { return settling_text_; }
    bool ambiguous() const;
    int conflict_line() const { return conflict_line_; }
    // Whether every date named its month, so that no order was needed.
    bool months_named() const { return any_ && !numeric_; }

private:
    unsigned orders_ = 7;
    bool any_ = false;
    bool numeric_ = false;
    int settling_line_ = 0;
    std::string settling_text_;
    int conflict_line_ = 0;
};
// The inference a found order makes: "day first, as 13/11/2026 shows"
// (the line is the finder's settling_line()).
std::string date_order_text(DateOrder order, const DateOrderFinder& finder);

// A check number as it counts: blanks trimmed; 0 (or 000) is no check.
std::string check_number(std::string_view text);
// The check number a bank's description gives: "CHECK 363", "CHECK # 2392",
// "Check 1785", "CHK NO. 77", "CHEQUE 000123"; none for a charge that names
// a check ("RETURNED CHECK FEE, CHECK # 319").
std::string check_in_description(std::string_view description);
// Whether a description is of a bank's charge that names a check: a check
// word (CHECK, CHEQUE, CHK, CHQ, ITEM) and a charge's (FEE, CHARGE,
// RETURNED, NSF, STOP). It is a charge then, never the check.
bool is_fee_naming_a_check(std::string_view description);

// Whether the text is one or more of the figures 0-9.
bool all_digits(std::string_view text);

// Blanks, tabs and line ends at both ends dropped, runs of them inside made one blank.
std::string collapse_blanks(std::string_view text);
// Whether the text holds anything but blanks, tabs and line ends.
bool holds_text(std::string_view text);

}  // namespace statement
