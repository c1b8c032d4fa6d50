// Putting entries into a side and taking them out, in memory only.
#pragma once

#include <string>
#include <string_view>

#include "common/amount.h"

namespace worksheet {

// Adds the entry, or replaces the first one with the same key. On the bank
// side an amount "/" + number clears that check and books any difference on
// the book side. `key` comes back cleaned. Returns false, with nothing
// changed and the default beep sounded, when the amount (for "/", the
// difference) cannot be shown in a list line or the side (or, for a
// difference, the book side) is full. Another side number does nothing.
bool add_or_replace_entry(int side, std::string& key, std::string_view description, std::string_view amount_text);

// The "/" form with the deducted amount in cents: clears the bank side's
// check `key` as add_or_replace_entry does. False, with nothing changed and
// the beep, when the bank side holds no such key or add_or_replace_entry
// would refuse.
bool clear_check(std::string& key, std::string_view description, common::Cents deducted);

// Removes the first entry with that key (cleaned in place) and shows the
// side's new balance. Returns false when no line has the key: nothing is
// removed then.
bool delete_entry(int side, std::string& key);

// What an entry is made of before it goes in: key, description, amount text.
struct EntryTexts {
    std::string key;
    std::string description;
    std::string amount;
};

// The side's ending-balance entry as the Edit menu offers it: key "~~~~~~",
// description "Ending Balance", and as its amount nothing on the bank side
// and the cash account's book balance ("#.00") on the book side.
EntryTexts ending_balance_entry(int side);

// Enters the side's ending balance with that amount text, as the Enter that
// follows the Edit menu's offer does, and refreshes both balances. False
// when add-or-replace refuses the amount (nothing changes then).
bool enter_ending_balance(int side, std::string_view amount_text);

}  // namespace worksheet
