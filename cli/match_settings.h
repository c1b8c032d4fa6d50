// What `ledgpair match` remembers of a cash account's statements, in a file
// of the command line's own beside the account's worksheet files: the bank
// account its statements are of, and what made them readable (the date
// order, the columns, the adjustment words). The module's window never
// reads it. `match --apply` writes it; every match uses it.
//
//   DIR/ledgpair-<stem>.ini, UTF-8 text, a setting a line:
//     # a comment
//     bank-account = 021000021 123456789
//     date-order = dmy
//     columns = date,description,amount,balance
//     adjust = WIRE FEE                (once for each word)
//     default-adjust = no             (the usual words are dropped)
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "statement/statement.h"

namespace cli {

struct MatchSettings {
    std::string bank_account;  // as BankAccount::shown() gives it; empty: none remembered
    std::optional<statement::DateOrder> date_order;
    std::vector<std::string> columns;
    std::vector<std::string> adjust;  // words added to the usual ones
    bool default_adjust = true;       // the usual words too
    bool operator==(const MatchSettings&) const = default;
};

// The file's host-form name for the cash account's worksheet stem.
std::string match_settings_file(const std::string& directory, const std::string& stem);

struct SettingsRead {
    MatchSettings settings;
    bool found = false;     // the file exists
    std::string error;      // "FILE:LINE: reason" when it cannot be read; empty otherwise
    std::string contents;   // the file's bytes as read, to put back if a change fails
};
SettingsRead read_match_settings(const std::string& file);

// The file's text for these settings.
std::string match_settings_text(const MatchSettings& settings, const std::string& account);

// The roles a --columns list may name, and whether a list names only those.
const std::vector<std::string>& column_roles();
std::optional<std::string> bad_column_role(const std::vector<std::string>& columns);

}  // namespace cli
