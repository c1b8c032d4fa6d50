/*
 * Takes out the line found by the cleaned, padded key, then sets the balance from lines_sum, read
 * after the removal. An unknown side or key returns before redraw is suspended, so no resume is
 * owed.
 */
#include "worksheet/entries.h"

#include "platform/ui.h"
#include "worksheet/balances.h"
#include "worksheet/lines.h"
#include "worksheet/side_order.h"
#include "worksheet/state.h"

namespace worksheet {

bool delete_entry(int side_number, std::string& key) {
    Side* side = side_of(side_number);
    if (!side) return false;
    const std::string key6 = padded_key(clean_key(key));
    const std::optional<std::size_t> found = find_key(*side, key6);
    if (!found) return false;
    platform::list_suspend_redraw(side->list);
    remove_line(*side, *found, true);
    platform::list_resume_redraw(side->list);
    side->balance = side->lines_sum.total();
    show_balance(*side);
    return true;
}

}  // namespace worksheet
