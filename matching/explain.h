// Why an account does not reconcile: the likely causes of its difference,
// most likely first. What stands on the worksheet, what the statement says
// and the books lack, and what the books hold and the worksheet lacks, each
// weighed by how it moves the difference; the search is bounded by counts,
// never by the clock, so the same input always gives the same causes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/amount.h"
#include "statement/statement.h"

namespace matching {

// One thing that may be why bank and book differ. Its weight is how much
// the difference (bank less book) would fall if it were put right:
//   bank_entry      the entry's amount   (there, but should not be)
//   book_entry      minus its amount     (there, but should not be)
//   statement_line  the line's amount    (the bank has it, the books lack it)
//   journal_line    minus its amount     (the books have it, the statement and the bank side lack it)
//   cleared_check   paid less cleared_at (cleared at one amount, paid at another, the difference entered nowhere)
struct ExplainItem {
    enum Source { bank_entry, book_entry, statement_line, journal_line, cleared_check } source = bank_entry;
    std::string key;          // an entry's key (the files' code page); a check's number; may be empty
    std::string description;  // UTF-8
    common::Cents cents = 0;  // as it stands: the entry's, the line's, the journal line's; cleared_check: what the bank paid
    common::Cents cleared_at = 0;  // cleared_check: the amount the check was taken off at
    int line = 0;                  // the statement line, the journal record, or the entry's place on its side (from 1)
    std::optional<statement::Date> date;
    std::string journal;           // journal_line: its journal's code
    bool deposit_in_transit = false;  // bank_entry: money in whose key is no check number
    bool ending = false;              // bank_entry or book_entry: the side's ending balance
    bool as_in_books = false;         // bank_entry: a check at its journal line's amount, as the books have it
};

common::Cents weight(const ExplainItem& item);

// A line of the file the plan took no money from: what the reading left out,
// or a line the plan did not count (the bank's id of a line before it).
struct SkippedItem {
    int line = 0;
    std::string text;                   // UTF-8
    std::string why;                    // as the plan or the reading says it
    std::optional<common::Cents> cents;  // when it holds an amount
};

struct Cause {
    enum Kind {
        split_deposit,     // items[0] a deposit in transit equal to the difference; items[1..] unexplained money in that sums to it
        combined_deposit,  // items[0] unexplained money in equal to the difference; items[1..] deposits in transit that sum to it
        equal,             // items[0]'s weight is the difference
        reversed_sign,     // items[0], an entry, weighs half the difference: typed with its sign reversed; items[1], when
                           // there, the journal line of the amount it should have
        swapped_digits,    // items[0], an entry, with two digits swapped (`corrected`) puts the difference right; items[1],
                           // when there, the journal line of that amount; or items {a statement line, the journal line
                           // that took it down with two digits swapped}
        negative,          // items[0]'s weight is minus the difference
        sum,               // items (2 or 3) whose weights sum to the difference
        skipped,           // skipped[0]: a line the plan took nothing from; its amount, if any, is the difference
    } kind = equal;
    std::vector<std::size_t> items;  // into the items given, in the order the kind says
    std::optional<std::size_t> skipped_line;  // skipped: into the skipped lines given
    common::Cents corrected = 0;              // swapped_digits: the amount the item would have
};
const char* cause_name(Cause::Kind kind);  // "split_deposit", ...

// The bounds of the search: counts, so that it is the same on every machine.
struct ExplainLimits {
    std::size_t causes = 12;          // at most this many causes in all
    std::size_t sums_shown = 5;       // of the sums of 2 or 3 items, at most these
    std::size_t sum_candidates = 400;  // the items, most likely first, tried in sums of 3 and in deposit pairings
};

struct Explanation {
    common::Cents difference = 0;
    std::vector<Cause> causes;   // most likely first; none when the difference is 0
    std::size_t more_sums = 0;   // sums of 2 or 3 items found past `sums_shown`
    bool sums_bounded = false;   // some items were left out of the sums of 3 and the pairings
};

// The causes of `difference` (bank less book) among `items` and `skipped`.
Explanation explain(common::Cents difference, const std::vector<ExplainItem>& items, const std::vector<SkippedItem>& skipped,
                    const ExplainLimits& limits = {});

}  // namespace matching
