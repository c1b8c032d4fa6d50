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
    for (std::size_t i = 0; i < side->lines.size(); ++i) {
        if (line_key(side->lines[i]) != key6) continue;
        platform::list_suspend_redraw(side->list);
        side->balance -= line_amount(side->lines[i]);
        remove_line(*side, i, true);
        platform::list_resume_redraw(side->list);
        show_balance(*side);
        return true;
    }
    return false;
}

}  // namespace worksheet
