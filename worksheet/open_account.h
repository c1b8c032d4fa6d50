// Choosing a cash account, opening it and leaving it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/record_file.h"
#include "platform/files.h"
#include "worksheet/account_hold.h"
#include "worksheet/rewrite.h"

namespace worksheet {

enum class OpenResult {
    opened,          // the account's worksheet is loaded
    nothing_loaded,  // no account number to work with: the window stays, nothing is written
    no_account,      // the user left the picker after a refused account: the window must close
};

// The window's opening: opens the ledger files, warns when the journal is
// due for a purge, checks the chosen account number against the account
// index and loads its worksheet. A refused number beeps, says "INVALID
// ACCOUNT" and lets the user pick again or leave. With `access` read only,
// no file is created, moved or written.
OpenResult open_account(const std::string& data_directory, common::Access access = common::Access::read_write);

// Picks an account (select mode) and opens it. False when no account was
// chosen: every file is closed and the no-worksheet flag set, and the caller
// closes the window.
bool choose_account(const std::string& data_directory);

// Leaves the open account: closes every file, writes the worksheet back
// (nothing is written while the no-worksheet flag is set, which it clears)
// and closes every file again; the account is no longer held. The lines
// stay in memory as they were. Nothing when written, else what failed.
// The companions change with the worksheet or not at all (rewrite_worksheet).
// With `exact`, the files get those bytes rather than the worksheet in memory.
std::optional<WriteFailure> close_account(const std::vector<Companion>& companions = {}, const WorksheetBytes* exact = nullptr);

// Leaves the open account without writing anything: every file closed, the
// account no longer held.
void leave_account_unwritten();

// Whether the account stem can stand in a file name in the data directory.
bool stem_fits_file_name(std::string_view stem);

// What a front without the account picker (the command line) opens an
// account for.
enum class Purpose {
    look,    // the worksheet only read: nothing is created, finished or written
    change,  // the worksheet opened for writing, to be written back whole
};

struct Opening {
    enum Result {
        opened,
        no_such_account,  // the chart of accounts lacks it
        unusable_number,  // the chart has it, but its number can name no worksheet file
        in_use,           // another program had the account, or a file it needs, for the whole wait
        cannot_open,      // a file could not be opened for the purpose
    } result = opened;
    std::string file;  // host form: which file (the data directory itself when no new file can be made in it)
    platform::FileError error;
};

// Opens `account` of the company in `data_directory` for `purpose`, as the
// window does once the account is chosen, but with nothing asked: the
// ledger's files are only read, and shared with other readers; while another
// program has what is needed it waits, up to `wait_ms`. Changing needs the
// folder to take new files, since the rewrite makes its new files there.
// The purge warning, when due, is shown once the account is open. Unless
// opened, every file is closed and the account not held.
Opening open_account_for(const std::string& data_directory, const std::string& account, Purpose purpose, unsigned wait_ms);

}  // namespace worksheet
