// The likely causes of a difference (matching/explain.h), said to the
// bookkeeper: each names the entry, the statement line or the journal line,
// and what putting it right would be.
#pragma once

#include <string>

#include "cli/json_writer.h"
#include "matching/causes.h"
#include "matching/explain.h"

namespace cli {

// "the difference -36.00 may come from, most likely first:\n  1. ...";
// each line ends with a line end. `difference` is the account's; the
// explanation's is that with the ledger's balance as the book's ending when
// the gathering took it.
std::string causes_text(common::Cents difference, const matching::Explanation& e, const matching::Gathered& g);
// An object: difference, causes (kind, text, the items), more sums.
void causes_json(JsonWriter& w, common::Cents difference, const matching::Explanation& e, const matching::Gathered& g);

}  // namespace cli
