#include <string>

#include "common/number_format.h"
#include "ledger/lookup.h"
#include "worksheet/balances.h"
#include "worksheet/entries.h"
#include "worksheet/state.h"

namespace worksheet {

EntryTexts ending_balance_entry(int side) {
    EntryTexts entry{std::string(ending_key), std::string(ending_description), {}};
    // The book figure defaults to what the cash account holds in the ledger.
    if (side == book_side) entry.amount = common::format_cents(ledger::compute_book_balance(), common::amount_mask);
    return entry;
}

bool enter_ending_balance(int side, std::string_view amount_text) {
    std::string key(ending_key);
    if (!add_or_replace_entry(side, key, ending_description, amount_text)) return false;
    refresh_balances();
    return true;
}

}  // namespace worksheet
