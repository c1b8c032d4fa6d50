#include "worksheet/balances.h"

#include "common/number_format.h"
#include "platform/ui.h"
#include "worksheet/lines.h"

namespace worksheet {

common::Cents sum_of_lines(const Side& side) {
    common::Cents sum = 0;
    // Every line holds at most 10 characters of amount, so no sum of
    // 32767 of them comes near the 64-bit limit.
    for (const auto& line : side.lines) sum += line_amount(line);
    return sum;
}

void show_balance(const Side& side) {
    platform::set_control_text(side.balance_label, common::format_cents(side.balance, common::amount_mask));
}

void refresh_balances() {
    Worksheet& ws = state();
    ws.bank.balance = ws.bank.lines_sum;
    ws.book.balance = ws.book.lines_sum;
    show_balance(ws.bank);
    show_balance(ws.book);
}

}  // namespace worksheet
