/*
 * Keeps the one worksheet in static storage and hands out references into it, so callers all
 * change the same object.
 */
#include "worksheet/state.h"

#include "worksheet/account_hold.h"

namespace worksheet {

namespace {
Worksheet the_worksheet;
}

Worksheet& state() { return the_worksheet; }

Side* side_of(int side) {
    if (side == bank_side) return &the_worksheet.bank;
    if (side == book_side) return &the_worksheet.book;
    return nullptr;
}

std::string& edit_buffer(int text_box) {
    static std::string none;
    if (text_box < controls::first_text_box || text_box > controls::last_text_box) {
        // Wipes whatever an earlier caller wrote through this shared fallback.
        none.clear();
        return none;
    }
    return the_worksheet.edit_buffers[text_box - controls::first_text_box];
}

void forbid_writing_back() { the_worksheet.may_write_back = false; }

void reset_state() {
    // Worksheet has no field for the hold, so the assignment below would not release it.
    let_account_go();
    the_worksheet = Worksheet{};
}

}  // namespace worksheet
