// The match step of `ledgpair match` on an account already open: all the
// command does between opening the account and printing, so that it can be
// driven over any file layer.
#pragma once

#include <CLI/CLI.hpp>

#include <map>
#include <optional>
#include <string>

#include <vector>

#include "cli/company.h"
#include "cli/history.h"
#include "cli/operations.h"
#include "common/amount.h"
#include "matching/applied.h"
#include "statement/statement.h"

namespace cli {

struct MatchOptions {
    std::string directory;
    std::string account;
    std::string statement;
    bool apply = false;
    bool json = false;
    bool explain = false;             // say only why the account does not reconcile (ledgpair explain)
    std::string ending;               // empty: the statement's closing balance, if any
    std::vector<std::string> adjust;  // texts of bank charges and interest besides the usual ones
    bool no_default_adjust = false;   // the usual ones dropped
    std::string date_order;           // dmy, mdy or ymd: a file's dates read so
    std::string columns;              // a CSV's columns, as "date,description,amount"
    std::string bank_account;         // of a file holding several accounts, this one; or another than the remembered one
    double wait_seconds = default_wait_seconds;  // for another program to let go
};

// What the plan says beside its lines: the words that mark the bank's
// charges and credits, and where the statement's bank account and the
// settings that read it came from.
struct PlanContext {
    std::vector<std::string> adjust_words;
    std::string bank_account;  // "DE89... (as remembered for account 1010)", ...
    std::string settings;      // "date order dmy (remembered), ..." or empty
    // What the account's history knows: the bank account's lines applied
    // before, its last recorded ending balance, the checks reconciliations
    // cleared (by key, the day) and what to say before everything else.
    const matching::AppliedLines* applied = nullptr;
    std::optional<matching::LastEnding> last_ending;
    std::map<std::string, std::string> cleared_on;
    bool changed_outside = false;  // the worksheet changed since the history's last entry
    std::vector<std::string> warnings;
};

struct MatchOutcome {
    std::optional<Refusal> refusal;  // nothing was written then
    int changes = 0;
    std::string out;  // the plan as text, or as JSON with `json`
    // With `apply`, what the history keeps of it: the plan both ways, the
    // lines now applied, the checks cleared.
    std::string text, json;
    std::vector<history::AppliedLine> applied_lines;
    std::vector<history::ClearedCheck> cleared;
};

// Each statement line planned, then the ending balance per bank (`ending`,
// else the statement's closing balance); with `apply`, carried out on the
// worksheet in memory. Nothing is written: with `apply`, the caller commits
// the account's session, unless the plan was refused.
MatchOutcome match_statement(const MatchOptions& o, const statement::Statement& s, std::optional<common::Cents> ending,
                             const PlanContext& context);
// With the usual adjustment words and nothing more said.
MatchOutcome match_statement(const MatchOptions& o, const statement::Statement& s, std::optional<common::Cents> ending);

// Why the open account does not reconcile, from its worksheet and the
// ledger's balance alone (ledgpair explain without a statement).
std::string explain_worksheet(const MatchOptions& o);

// ledgpair match (and explain with a statement) from its options to its exit status.
int run_match(const MatchOptions& o);

// The options of how a statement is read and planned, match's and explain's:
// --ending, --adjust, --no-default-adjust, --date-order, --columns, --bank-account.
void add_statement_options(CLI::App& command, MatchOptions& o);

}  // namespace cli
