// A bank statement matched against an account's worksheet: one decision per
// statement line, each on the worksheet as the lines before it leave it, and
// the changes they make. Planning changes nothing; carrying the plan out
// makes its changes through the worksheet's own operations, as typing them
// into the window would. Keys and descriptions are in the files' code page;
// the statement's own texts stay as the statement gives them (UTF-8).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/amount.h"
#include "ledger/ledger_files.h"
#include "matching/applied.h"
#include "matching/books.h"
#include "statement/statement.h"

namespace matching {

enum class Action {
    clear_check,      // a check the bank side holds: cleared at the bank's amount
    not_outstanding,  // a check the bank side lacks
    deposit_arrived,  // money in of a deposit in transit: the bank entry goes
    deposits_combined,  // money in that is several deposits in transit banked as one: they all go
    deposit_split,    // one of several lines of money in that are one deposit in transit: it goes with the last
    book_adjustment,  // the bank's charge or credit: a book adjustment
    entered_before,   // that adjustment is on the book side already
    in_books,         // the transaction file holds it on the cash account: nothing to enter
    not_in_books,     // the transaction file covers its day and lacks it: nothing entered, the user looks
    in_both,          // anything else, where the transaction file cannot tell: nothing to enter
    nothing,          // a line of 0.00
    applied_before,   // applied from this or an earlier statement before: nothing again
    same_bank_id,     // the bank's id of a line before it in the file: one transaction, entered once
};
const char* action_name(Action action);  // "clear_check", ...

// What the transaction file says of a line of money in or out that no
// worksheet entry explains.
enum class InBooks {
    not_asked,    // the worksheet explains it, or it is no money
    found,        // `book` is it
    missing,      // the file covers the day and lacks it; `book`, if any, has the amount with the sign reversed
    not_covered,  // the file's dates end before the day or begin after it
    no_lines,     // the file holds no line of the cash account
};

struct Decision {
    const statement::StatementLine* line = nullptr;
    Action action = Action::in_both;
    std::string key;                    // the entry cleared, deleted, added or found
    common::Cents entered = 0;          // clear_check: the check's amount as it stood
    std::vector<std::string> journals;  // not_outstanding: the journals that hold the check
    const AppliedBefore* applied = nullptr;  // applied_before: when and from which file (in Options::applied)
    int same_as_line = 0;                  // same_bank_id: the file's line the id came first on
    std::vector<std::string> keys;         // deposits_combined: the deposits in transit the line is, in the order found
    common::Cents deposit = 0;             // deposit_split: the deposit's amount
    std::vector<int> with_lines;           // deposit_split: the file's lines that together are deposit `key`, this one among them
    InBooks in_books = InBooks::not_asked; // in_books, not_in_books, in_both, and lines applied before
    std::optional<BookLine> book;
};

struct EndingDecision {
    enum Kind { enter, unchanged, none, older } kind = none;  // older: the statement closes before the last one applied
    common::Cents amount = 0;
    std::optional<common::Cents> was;  // the ending balance per bank before
    bool from_option = false;          // given by the user, not the statement
};

// One change to the worksheet, in the order the plan makes them.
struct Change {
    enum Kind { clear_check, delete_deposit, add_adjustment, ending_balance } kind = clear_check;
    std::string key;
    std::string description;  // clear_check: the check's own; add_adjustment: the statement's, cut
    common::Cents cents = 0;  // what the bank deducted, the adjustment, or the ending balance
    int line = 0;             // the statement line it comes from (0: the given ending balance)
    // clear_check, delete_deposit: the bank side's line it takes off, as the worksheet stands before the plan.
    std::uint32_t place = UINT32_MAX;
};

// Why a plan cannot be carried out; nothing of it is then.
struct Refusal {
    enum Kind {
        text_not_in_code_page,  // `text`: a description the files' code page cannot hold
        amount_too_wide,        // `cents`: an amount no list line can show
        difference_too_wide,    // `cents`: a cleared check's difference no list line can show; `text` the check
        no_free_key,            // `text`: the stem, none of whose 26 keys is free on the book side
        side_full,              // the side a change would add to holds 32767 entries
    } kind = amount_too_wide;
    int line = 0;  // 0: the given ending balance
    std::string text;
    common::Cents cents = 0;
};

struct Plan {
    std::vector<Decision> decisions;  // one per statement line, in the file's order
    EndingDecision ending;
    std::vector<Change> changes;
    std::optional<Refusal> refusal;  // the first line the worksheet cannot take
    // The adjusted balances carrying the changes out leaves, summed as the
    // worksheet sums its sides: a plan shows them without carrying it out.
    common::Cents bank_balance = 0;
    common::Cents book_balance = 0;
    // The days the transaction file's dated lines cover; none when no line has a date.
    std::optional<statement::Date> books_first, books_last;
    // The cash account's lines of the transaction file that no line of the
    // statement and no entry of the worksheet stands for, in record order.
    std::vector<BookLine> books_left;
};

struct Options {
    // Texts that mark a bank charge or credit in a line's description or
    // memo, as whole words, case aside (UTF-8).
    std::vector<std::string> adjust_texts = default_adjust_texts();
    // The ending balance per bank, in place of the statement's closing balance.
    std::optional<common::Cents> ending;
    // The lines of the statement's bank account applied before: they plan
    // as applied_before, whatever the worksheet says.
    const AppliedLines* applied = nullptr;
    // The closing date of the last statement applied: an older one's closing balance is not entered.
    std::optional<statement::Date> last_closing;

    static std::vector<std::string> default_adjust_texts();
};

// How far apart a bank's credits may be and still be one deposit split,
// and how long before a credit the deposits it combines may be made.
inline constexpr int split_days = 5;
inline constexpr int combine_days = 7;
// Of the deposits in transit (or the lines of money in), the nearest this
// many are tried in the sums, 2 or 3 at a time.
inline constexpr std::size_t pairing_candidates = 16;

// Plans `statement` against the open account's worksheet as it stands in
// memory, with the ledger's transaction file (the cash account's lines: the
// checks the bank side lacks, and whether the books hold what the worksheet
// does not explain). Changes nothing.
Plan plan(const statement::Statement& statement, const Books& books, const Options& options);

// Makes the plan's changes on the worksheet in memory, in order. The first
// one the worksheet refuses, if any: then some may have been made, and the
// worksheet must not be written back.
std::optional<Refusal> carry_out(const Plan& plan);

}  // namespace matching
