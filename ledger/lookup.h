// Finding the cash account in the ledger's account index, and its balance.
#pragma once

#include <string_view>

#include "common/amount.h"

namespace ledger {

// True when an account-index record carries exactly these 6 bytes (compared
// unchanged: no trimming, no case folding). Sets the index record count, and
// on success the cash account key.
bool look_up_account(std::string_view account);

// The cash account's book balance in cents: the four balance parts of the
// chart record the index names for the cash account key; 0 when none.
common::Cents compute_book_balance();

}  // namespace ledger
