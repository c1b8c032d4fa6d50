// Writes the host ledger's four files from a plain description: the test
// fixtures and the demo company are made with it. The module itself never
// writes these files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/amount.h"

namespace demo {

struct Account {
    std::string number;       // the index key, cut or padded to 6
    std::string description = "";  // cut or padded to 30
    common::Cents balance_parts[4] = {0, 0, 0, 0};
    // The chart record the index names; by default the account's own, which
    // is its position in the list.
    std::optional<int> chart_record = std::nullopt;
};

struct JournalLine {
    std::string journal;      // 4
    std::string check;        // 5
    std::string description;  // 25
    std::string account;      // 6
    double amount;            // currency units
    std::string reference = "";  // the 6 bytes after the code, the module does not read them
};

struct Ledger {
    std::vector<Account> accounts = {};
    std::vector<JournalLine> journal = {};
    // Defaults to the number of journal lines.
    std::optional<int> transaction_count = std::nullopt;
};

// Into `folder` (a plain path): GLCOA, COA.NDX, GLTRAN.CTL and gltran.
// False when a file cannot be written.
bool write_ledger(const std::string& folder, const Ledger& ledger);

}  // namespace demo
