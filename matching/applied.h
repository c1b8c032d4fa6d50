// Statement lines known again: a line applied once is never applied twice,
// whether the same file comes again, a later statement overlaps it, or the
// same month arrives in another of the bank's formats.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/amount.h"
#include "statement/statement.h"

namespace matching {

// How a line is known: by the bank's own id where the file gives one (OFX's
// FITID, CAMT's entry reference), and always by what it says: its date,
// amount, check number and text, and its place among the file's lines that
// say the same ("2026-11-02 -21240 0987 CHECK0987 1").
struct LineIdentity {
    std::string bank_id;
    std::string content;
};

// A check number as two files and the worksheet's keys may write it: its
// figures without leading zeros (01044 is 1044); other text as it is.
std::string check_key(std::string_view check);

// Each line's identity, in the statement's order.
std::vector<LineIdentity> line_identities(const statement::Statement& s);

// A line applied before: when, and from which file.
struct AppliedBefore {
    std::string date;  // 2026-11-30, the day it was applied
    std::string file;  // the statement file's name as given then
};

// The lines applied before from statements of one bank account.
class AppliedLines {
public:
    // Where lines came from, once for all of them, then each line.
    std::uint32_t add_source(AppliedBefore where);
    void add(const LineIdentity& line, std::uint32_t source);
    void add(const LineIdentity& line, const AppliedBefore& where) { add(line, add_source(where)); }
    void reserve(std::size_t lines);
    // Two ids are the same line; so are two contents when either line has no
    // id (the same month as a CSV after its OFX), but two lines of two ids
    // are never one by what they say: they are two transactions alike.
    const AppliedBefore* find(const LineIdentity& line) const;
    bool empty() const { return by_content_.empty(); }

private:
    struct Known {
        std::uint32_t source;
        bool had_id;
    };
    std::vector<AppliedBefore> sources_;
    std::unordered_map<std::string, std::uint32_t> by_id_;
    std::unordered_map<std::string, Known> by_content_;
};

// The ending balance per bank the last reconciliation recorded for the bank
// account.
struct LastEnding {
    common::Cents amount = 0;
    statement::Date date;  // the statement's closing date
    std::string file;
};

// A statement whose opening balance is not where the last one ended.
struct OpeningDifference {
    common::Cents opening = 0;       // the statement's own
    statement::Date opening_date;
    common::Cents applied_sum = 0;   // its lines applied before, which the last ending already holds
    common::Cents difference = 0;    // opening + applied_sum - the last ending
    bool starts_after_gap = false;   // it begins more than a week after the last one closed
    bool starts_before_end = false;  // it begins before the last one closed, and repeats none of its lines
};

// The statement's opening balance against the last recorded ending, its
// lines applied before counted as the last ending already holds them
// (`applied[i]` for line i). None when they agree, or either is unknown.
std::optional<OpeningDifference> check_opening(const statement::Statement& s, const std::vector<bool>& applied,
                                               const std::optional<LastEnding>& last);

}  // namespace matching
