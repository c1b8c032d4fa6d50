#pragma once

#include <string>

#include "common/record_file.h"
#include "platform/files.h"
#include "worksheet/account_hold.h"

namespace worksheet {

struct LoadOutcome {
    enum Result {
        loaded,    // the whole worksheet is in memory
        in_use,    // another program has the account or one of its files: nothing was read
        not_read,  // a file could not be opened, an interrupted rewrite not finished, or
                   // (to change) the account not held where no lock file can be made
    } result = loaded;
    std::string file;  // host form, unless loaded: the file, or the data directory itself
    platform::FileError error;
    HoldOutcome hold;  // not_possible: read (or opened) without holding the account
};

// Holds the account (worksheet/account_hold.h, waiting up to `wait_ms` for
// another program; only looking, where no lock file can be made, a read-only
// folder say, the files are read without it), opens its four worksheet files (created when missing,
// unshared; they stay open) and reads both sides into their lines and lists,
// in line order, with both balances shown. Forms the account stem, so the
// chosen account number carries "$" for its first "." from here on. Sides
// whose files could not be read show empty, and then the worksheet is not
// written back (may_write_back stays false).
//
// Read only, nothing is created and a rewrite that was interrupted is not
// finished; its new files are read where the finish would put them, and a
// file that does not exist is an empty one, not a failure.
LoadOutcome load_worksheet(const std::string& data_directory, std::string& account, common::Access access = common::Access::read_write,
                           unsigned wait_ms = window_hold_wait_ms);

// Empties both sides, bank first: each list loses its rows from the last up
// while its repainting is suspended, then the lines and balances go.
void empty_worksheet();

}  // namespace worksheet
