// Worksheet files built from a plain description, and a worksheet opened on them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "worksheet/open_account.h"

namespace testing_support {

struct Rec {
    std::string key;
    std::string description;
    std::string amount;
    std::string second_amount = "";
};
struct Idx {
    std::string key;
    int record_number;
};

Bytes data_file(const std::vector<Rec>& records);
Bytes index_file(const std::vector<Idx>& records);

// Index k names data record k, as the module writes them.
std::vector<Idx> straight_index(const std::vector<Rec>& records);

// prefix "BA" or "BO"; stem as in the file names (10$10).
void write_side(const TempDir& dir, const std::string& prefix, const std::string& stem, const std::vector<Rec>& records,
                const std::vector<Idx>& index);
void write_side(const TempDir& dir, const std::string& prefix, const std::string& stem, const std::vector<Rec>& records);

// Forgets all module state: open files, the worksheet, the ledger's values
// and the headless window system's rows, texts and scripts.
void reset_module();

// Sets the chosen account and opens it as the main window does.
worksheet::OpenResult open_account_in(const std::string& folder, const std::string& account);

// Forgets all module state, then opens the account's worksheet in `dir` as
// the main window does once the account is chosen. Files the test itself
// holds open stay open with `keep_open_files`.
void open_worksheet(const TempDir& dir, const std::string& account, bool keep_open_files = false);

// A side of `n` entries for the benchmarks: an ending balance, then checks
// whose keys begin with `prefix`.
std::vector<Rec> side_of_size(int n, const char* prefix);

// A side of `n` checks whose keys `key_of(i)` gives, i from 0, for inputs of
// a chosen shape (every key equal, every key the ending balance's). The
// amounts vary and repeat, so that equal keys still make lines that differ
// and lines that are equal.
std::vector<Rec> side_of_keys(int n, const std::function<std::string(int)>& key_of);

// The list line the worksheet makes for these texts.
std::string line(const std::string& key, const std::string& description, const std::string& amount);

}  // namespace testing_support
