// The match step of `ledgpair match` on an account already open: all the
// command does between opening the account and printing, so that it can be
// driven over any file layer.
#pragma once

#include <optional>
#include <string>

#include <vector>

#include "cli/company.h"
#include "cli/operations.h"
#include "common/amount.h"
#include "statement/statement.h"

namespace cli {

struct MatchOptions {
    std::string directory;
    std::string account;
    std::string statement;
    bool apply = false;
    bool json = false;
    std::string ending;               // empty: the statement's closing balance, if any
    std::vector<std::string> adjust;  // empty: the usual texts of bank charges and interest
    double wait_seconds = default_wait_seconds;  // for another program to let go
};

struct MatchOutcome {
    std::optional<Refusal> refusal;  // nothing was written then
    int changes = 0;
    std::string out;  // the plan as text, or as JSON with `json`
};

// Each statement line planned, then the ending balance per bank (`ending`,
// else the statement's closing balance); with `apply`, carried out on the
// worksheet in memory. Nothing is written: with `apply`, the caller commits
// the account's session, unless the plan was refused.
MatchOutcome match_statement(const MatchOptions& o, const statement::Statement& s, std::optional<common::Cents> ending);

}  // namespace cli
