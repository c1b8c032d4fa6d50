// Data folders for the Wine scenarios: the host ledger's files (through the
// ledger writer of hosts/), worksheet files of 52-byte data and 8-byte index
// records, and the bytes the module is expected to leave behind.
#pragma once

#include <string>
#include <vector>

#include "cli/demo_ledger.h"

namespace fixtures {

struct Entry {
    std::string key;
    std::string description;
    std::string amount;
    std::string second_amount = "";
};

// The folder the tests run from (ends in a backslash).
std::string run_folder();
// An empty folder for one scenario, under the run folder.
std::string fresh_folder(const std::string& name);

// prefix "BA" or "BO"; index record k names data record k.
void write_side(const std::string& folder, const std::string& prefix, const std::string& stem,
                const std::vector<Entry>& entries);

// The chart 1010, 1020, 5000 and a deleted 9999, and one disbursements
// journal: check 101 in three lines, a line of it posted to the cash account,
// check 102, and a line of another journal.
demo::Ledger standard_ledger();

// The list line of an entry: key 6, blank, description 22, blank, amount right-aligned in 10.
std::string line(const std::string& key, const std::string& description, const std::string& amount);
// A line of the account picker: number 6, blank, description 30.
std::string picker_line(const std::string& number, const std::string& description);

// What the rewrite leaves in a side's data and index files for these lines.
struct SideFiles {
    std::string data, index;
};
SideFiles side_files(const std::vector<std::string>& lines);

std::string file_bytes(const std::string& path);
bool file_exists(const std::string& path);
std::vector<std::string> files_in(const std::string& folder);  // names, sorted
void write_file(const std::string& path, const std::string& bytes);

}  // namespace fixtures
