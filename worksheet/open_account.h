// Choosing a cash account, opening it and leaving it.
#pragma once

#include <string>
#include <string_view>

#include "common/record_file.h"

namespace worksheet {

enum class OpenResult {
    opened,          // the account's worksheet is loaded
    nothing_loaded,  // no account number to work with: the window stays, nothing is written
    no_account,      // the user left the picker after a refused account: the window must close
};

// Opens the ledger files, warns when the journal is due for a purge, checks
// the chosen account number against the account index and loads its
// worksheet. A refused number beeps, says "INVALID ACCOUNT" and lets the user
// pick again or leave. Read only, no file is created, moved or written.
OpenResult open_account(const std::string& data_directory, common::Access access = common::Access::read_write);

// Picks an account (select mode) and opens it. False when no account was
// chosen: every file is closed and the no-worksheet flag set, and the caller
// closes the window.
bool choose_account();

// Leaves the open account: closes every file, writes the worksheet back
// (nothing is written while the no-worksheet flag is set, which it clears)
// and closes every file again. The lines stay in memory as they were.
void close_account();

// Whether the account stem can stand in a file name in the data directory.
bool stem_fits_file_name(std::string_view stem);

}  // namespace worksheet
