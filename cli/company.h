// The company's folder and files as the commands check them, open the
// account, and end a change.
#pragma once

#include <string>
#include <vector>

#include "worksheet/open_account.h"
#include "worksheet/rewrite.h"
#include "worksheet/session.h"

namespace cli {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;  // refused or failed; the message says what, if anything, changed
inline constexpr int exit_usage = 2;    // bad usage, a line of the wrong shape, an account the chart lacks

// "ledgpair: " and the message, on stderr.
void complain(const std::string& message);

// How long a command waits for another program to let go of what it needs,
// unless --wait says otherwise.
inline constexpr double default_wait_seconds = 5;

// A host-form name ("DIR\BA1010.") as the user's system writes it.
std::string shown_name(const std::string& host_name);

// The account's four worksheet files (none when its number names no file).
std::vector<std::string> worksheet_files(const std::string& directory, const std::string& account);

// exit_ok when `directory` is a directory; otherwise the reason is said.
int check_directory(const std::string& directory);

// Opens the account of the company in `directory` for `purpose` into
// `session` (see worksheet::Session), waiting up to `wait_seconds` for
// another program. exit_ok, or the status to end with, the reason said.
int open_account(const std::string& directory, const std::string& account, worksheet::Purpose purpose, double wait_seconds,
                 worksheet::Session& session);

// Writes a change back (the session ends), with its companions, and with
// `exact` those bytes rather than the worksheet in memory; a failure is
// said. exit_ok, or exit_failure.
int commit(worksheet::Session& session, const std::string& account, const std::vector<worksheet::Companion>& companions = {},
           const worksheet::WorksheetBytes* exact = nullptr);

// "ledgpair: cannot write FILE: REASON" and what became of the worksheet.
void say_write_failure(const worksheet::WriteFailure& failure, const std::string& account);

}  // namespace cli
