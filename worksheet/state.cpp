#include "worksheet/state.h"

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

void reset_state() { the_worksheet = Worksheet{}; }

}  // namespace worksheet
