/*
 * show_balance writes whatever side.balance holds, so refresh_balances sets both from lines_sum
 * before showing either. sum_of_lines instead walks the lines through entry_amount and changes
 * neither the balance nor the kept sum.
 */
#include "worksheet/balances.h"

#include "common/number_format.h"
#include "platform/ui.h"
#include "worksheet/lines.h"

namespace worksheet {

common::ExactSum sum_of_lines(const Side& side) {
    common::ExactSum sum;
    for (std::size_t i = 0; i < side.lines.size(); ++i) sum.add(entry_amount(side.lines, i));
    return sum;
}

void show_balance(const Side& side) {
    platform::set_control_text(side.balance_label, common::format_cents(side.balance, common::amount_mask));
}

void refresh_balances() {
    Worksheet& ws = state();
    ws.bank.balance = ws.bank.lines_sum.total();
    ws.book.balance = ws.book.lines_sum.total();
    show_balance(ws.bank);
    show_balance(ws.book);
}

}  // namespace worksheet
