// The company's folder and files as the commands check them before any work.
#pragma once

#include <string>
#include <vector>

namespace cli {

// A host-form name ("DIR\BA1010.") as the user's system writes it.
std::string shown_name(const std::string& host_name);

// The ledger's four files in `directory`, host-form.
std::vector<std::string> ledger_file_names(const std::string& directory);

// The account's four worksheet files (none when its number names no file).
std::vector<std::string> worksheet_files(const std::string& directory, const std::string& account);

// Those of `files` that do not exist: opening the account for writing
// creates them, empty.
std::vector<std::string> missing_files(const std::vector<std::string>& files);

// Deletes those of `files` that are there and still empty, so that a refused
// or checked-only command leaves no worksheet files of its own making.
void remove_unwritten(const std::vector<std::string>& files);

// exit_ok when `directory` is a directory; otherwise the reason is said.
int check_directory(const std::string& directory);

// exit_ok when `directory` is a directory holding a chart of accounts and
// none of `files` is held by another program; otherwise the reason is said.
int check_company(const std::string& directory, const std::vector<std::string>& files);

}  // namespace cli
