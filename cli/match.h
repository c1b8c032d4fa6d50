// The match step of `ledgpair match` on an account already open: all the
// command does between opening the account and printing, so that it can be
// driven over any file layer.
#pragma once

#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/operations.h"
#include "statement/statement.h"
#include "common/amount.h"

namespace cli {

struct MatchOutcome {
    std::optional<Refusal> refusal;  // nothing was written then
    int changes = 0;
    std::string out;  // the plan as text, or as JSON with `json`
};

// Each statement line planned and carried out on the worksheet in memory,
// then the ending balance per bank (`ending`, else the statement's closing
// balance). Nothing is written: with `apply`, the caller commits the
// account's session, unless the plan was refused.
MatchOutcome match_statement(const MatchOptions& o, const statement::Statement& s, std::optional<common::Cents> ending);

}  // namespace cli
