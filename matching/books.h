// The books' side of a statement line: whether the ledger's transaction file
// holds a line on the cash account of that amount near that day. The file
// is the host's journal; only the host writes it, and it may have been
// purged or not posted up to the statement's end, so what it covers is said
// with every answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/amount.h"
#include "ledger/ledger_files.h"
#include "statement/statement.h"

namespace matching {

// How far apart the bank's day and the books' day of one transaction may be.
inline constexpr int books_days = 10;

// A journal line's date, from the host's MMDDYY in its reference field;
// none when the field holds anything else.
std::optional<statement::Date> journal_date(std::string_view reference);

// A count of days since a fixed day: two dates' distance is the difference.
int day_number(statement::Date date);

// The date a deposit in transit's DPmmdd key carries, in the year that puts
// it nearest `near`; none for any other key.
std::optional<statement::Date> deposit_key_date(std::string_view key, statement::Date near);

struct Books {
    std::vector<ledger::JournalLine> cash_lines;  // on the cash account, in record order
    // The earliest and latest date of the file's lines, every account's:
    // none when no line carries one.
    std::optional<statement::Date> first, last;

    Books() = default;
    // The cash account's lines alone, the dates they carry taken as the file's.
    Books(std::vector<ledger::JournalLine> lines);  // NOLINT: a plan of a test's few lines takes them as they are
};

// The open account's lines of the transaction file, and the days the file covers.
Books books_of_open_account();

// A line of the transaction file, as the plan names it: in the Books the
// plan was made with, which outlive it as the statement does.
struct BookLine {
    const ledger::JournalLine* line = nullptr;
    std::optional<statement::Date> date;  // the journal line's

    int record() const { return line->record; }
    common::Cents cents() const { return line->amount; }
    std::string_view journal() const;      // blanks on the right taken off (code page)
    std::string_view check() const;        // blanks taken off
    std::string_view description() const;  // blanks on the right taken off (code page)
};

// Statement lines found in the books, each journal line standing for one
// statement line only: the one of the same amount nearest the day, within
// books_days, or, of lines that carry no date, the first of that amount.
class BookMatcher {
public:
    explicit BookMatcher(const Books& books);
    std::optional<BookLine> take(common::Cents amount, statement::Date date, bool undated_too = true);
    // The first line not taken of a check number (its figures that matter).
    std::optional<BookLine> take_check(std::string_view check);
    // A line of the opposite amount near the day, not taken: the sign reversed in the books.
    std::optional<BookLine> reversed(common::Cents amount, statement::Date date);
    // Whether the file covers the day: it has dated lines from on or before it to on or after it.
    bool covers(statement::Date date) const;
    bool dated() const { return books_.first.has_value(); }
    bool any_lines() const { return !books_.cash_lines.empty(); }
    const Books& books() const { return books_; }
    // The cash lines not taken, in record order.
    std::vector<const ledger::JournalLine*> left() const;

private:
    struct Dated {
        int day;
        std::uint32_t at;  // into cash_lines
    };
    struct OfAmount {
        std::vector<Dated> dated;          // by day, then record
        std::vector<std::uint32_t> undated;  // in record order
        // The next (and previous) place not taken, with paths shortened as they are walked.
        std::vector<std::uint32_t> next, previous, undated_next;
    };
    static std::uint32_t free_after(std::vector<std::uint32_t>& next, std::uint32_t at);
    static std::uint32_t free_before(std::vector<std::uint32_t>& previous, std::uint32_t at);

    // The nearest free dated line of `of` within books_days of `day`, not taken yet.
    std::optional<std::uint32_t> nearest(OfAmount& of, int day);
    BookLine match_of(std::uint32_t at) const { return {&books_.cash_lines[at], dates_[at]}; }
    BookLine mark_taken(std::uint32_t at);
    OfAmount* find(common::Cents amount);

    const Books& books_;
    std::vector<std::optional<statement::Date>> dates_;  // of each cash line
    std::vector<bool> taken_;
    std::vector<std::uint32_t> place_;  // each cash line's place among the dated or undated of its amount
    std::unordered_map<std::string, std::vector<std::uint32_t>> by_check_;
    std::vector<std::pair<common::Cents, OfAmount>> by_amount_;  // sorted by amount
};

}  // namespace matching
