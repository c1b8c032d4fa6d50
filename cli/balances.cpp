/*
 * Takes both adjusted balances from the shared worksheet state, derives their difference and words
 * the result on one line.
 */
#include "cli/balances.h"

#include <limits>

#include "common/number_format.h"
#include "worksheet/state.h"

namespace cli {

Balances balances() {
    const auto& ws = worksheet::state();
    return balances_of(ws.bank.balance, ws.book.balance);
}

Balances balances_of(common::Cents bank, common::Cents book) {
    Balances b{bank, book, 0};
    // Balances of absurd files stop at the edge of the range; so does this.
    if (__builtin_sub_overflow(b.bank, b.book, &b.difference)) {
        // The subtraction overflows only when the signs differ, so the book's sign tells which
        // edge was passed: the largest bank balance less -1 stays at the maximum.
        b.difference = b.book < 0 ? std::numeric_limits<common::Cents>::max() : std::numeric_limits<common::Cents>::min();
    }
    return b;
}

std::string balances_text(const Balances& b) {
    const auto amount = [](common::Cents c) { return common::format_cents(c, common::amount_mask); };
    return "bank " + amount(b.bank) + ", book " + amount(b.book) + ", difference " + amount(b.difference) + ", " +
           (b.reconciled() ? "reconciled" : "not reconciled");
}

}  // namespace cli
