// Putting entries into a side and taking them out, in memory only.
#pragma once

#include <string>
#include <string_view>

namespace worksheet {

// Adds the entry, or replaces the first one with the same key. On the bank
// side an amount "/" + number clears that check and books any difference on
// the book side. `key` comes back cleaned. Returns false, with nothing
// changed and the default beep sounded, when the amount cannot be shown in a
// list line or the side (or, for a difference, the book side) is full.
// Another side number does nothing.
bool add_or_replace_entry(int side, std::string& key, std::string_view description, std::string_view amount_text);

// Removes the first entry with that key (cleaned in place) and shows the
// side's new balance. Returns false when no line has the key: nothing is
// removed then.
bool delete_entry(int side, std::string& key);

}  // namespace worksheet
