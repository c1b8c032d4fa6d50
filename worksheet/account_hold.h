// One program at a time works an account's worksheet. The account is held
// from its opening until its rewrite has put every new file in place, or
// until it is left unwritten, through a lock file of its own beside its
// worksheet files ("\BA" + stem + ".lock"), which goes when the hold ends.
// A hold outlives closing the files: the rewrite closes everything before it
// writes, and nobody may open the account in between.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace worksheet {

enum class Hold {
    held,          // this program has the account
    in_use,        // another program had it for the whole wait
    not_possible,  // no lock file can be made there (a read-only folder, say)
};

struct HoldOutcome {
    Hold hold = Hold::held;
    platform::FileError error;  // why, unless held
};

// How long the window waits for another program to let an account go
// before it opens the account as one it cannot read.
inline constexpr unsigned window_hold_wait_ms = 3000;

std::string lock_file_name(std::string_view data_directory, std::string_view stem);

// Holds the account, waiting up to `wait_ms` for another program to let it
// go. Holding it already is enough; an account held before is let go first.
HoldOutcome hold_account(std::string_view data_directory, std::string_view stem, unsigned wait_ms);

// Ends the hold, if there is one.
void let_account_go();

bool holding_account();

}  // namespace worksheet
