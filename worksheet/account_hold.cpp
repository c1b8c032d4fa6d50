/*
 * Keeps one account's lock file in the_hold, which hold_account fills by polling and
 * let_account_go empties. A real handle in lock means an account is held, and name then tells
 * which one.
 */
#include "worksheet/account_hold.h"

#include "platform/system.h"

namespace worksheet {

namespace {

// Module-level: the hold belongs to the account being worked, not to any
// one call, and must outlive "close all files".
struct AccountHold {
    platform::FileHandle lock = platform::no_file;
    std::string name;
};

AccountHold the_hold;

constexpr unsigned retry_ms = 10;

}  // namespace

std::string lock_file_name(std::string_view data_directory, std::string_view stem) {
    return std::string(data_directory) + "\\BA" + std::string(stem) + ".lock";
}

HoldOutcome hold_account(std::string_view data_directory, std::string_view stem, unsigned wait_ms) {
    const std::string name = lock_file_name(data_directory, stem);
    if (the_hold.lock != platform::no_file) {
        if (the_hold.name == name) return {};
        // The old hold ends before the new one is sought, so a failed attempt leaves no account
        // held.
        let_account_go();
    }
    for (unsigned waited = 0;; waited += retry_ms) {
        the_hold.lock = platform::take_lock_file(name);
        if (the_hold.lock != platform::no_file) {
            the_hold.name = name;
            return {};
        }
        const platform::FileError error = platform::last_file_error();
        if (!error.in_use) return {Hold::not_possible, error};
        // Tested after a try, so a wait_ms of 0 still tries once; 3000 gives up to 301 tries with
        // 300 sleeps between. Only slept time is counted.
        if (waited >= wait_ms) return {Hold::in_use, error};
        platform::sleep_ms(retry_ms);
    }
}

void let_account_go() {
    if (the_hold.lock == platform::no_file) return;
    platform::release_lock_file(the_hold.lock, the_hold.name);
    the_hold = AccountHold{};
}

bool holding_account() { return the_hold.lock != platform::no_file; }

}  // namespace worksheet
