// The company's folder and files as the commands check them, open the
// account, and end a change.
#pragma once

#include <string>
#include <vector>

#include "worksheet/open_account.h"
#include "worksheet/rewrite.h"

namespace cli {

// How long a command waits for another program to let go of what it needs,
// unless --wait says otherwise.
inline constexpr double default_wait_seconds = 5;

// A host-form name ("DIR\BA1010.") as the user's system writes it.
std::string shown_name(const std::string& host_name);

// The account's four worksheet files (none when its number names no file).
std::vector<std::string> worksheet_files(const std::string& directory, const std::string& account);

// Those of `files` that do not exist: opening the account for writing
// creates them, empty.
std::vector<std::string> missing_files(const std::vector<std::string>& files);

// exit_ok when `directory` is a directory; otherwise the reason is said.
int check_directory(const std::string& directory);

// Opens the account of the company in `directory` for `purpose` (see
// worksheet::open_account_for), waiting up to `wait_seconds` for another
// program. exit_ok, or the status to end with, the reason said.
int open_account(const std::string& directory, const std::string& account, worksheet::Purpose purpose, double wait_seconds);

// Ends a change of the open account `account` (UTF-8, as given). With
// `write`, the worksheet is written back, and a failure is said. Otherwise,
// or when the writing failed before anything was changed, every file is as
// it was: the worksheet files that opening made (`created`) go again.
// exit_ok, or exit_failure with the reason said.
int end_change(const std::string& account, const std::vector<std::string>& created, bool write);

// "ledgpair: cannot write FILE: REASON" and what became of the worksheet.
void say_write_failure(const worksheet::WriteFailure& failure, const std::string& account);

}  // namespace cli
