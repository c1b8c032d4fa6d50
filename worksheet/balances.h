// The adjusted balance of each side: the sum of its entries' amounts, a
// line that shows its amount cut counted at what the files held.
#pragma once

#include "common/amount.h"
#include "worksheet/state.h"

namespace worksheet {

// The lines' entry amounts added one by one, exactly.
common::ExactSum sum_of_lines(const Side& side);

// Writes the side's balance into its label in the amount format.
void show_balance(const Side& side);

// Sets both balances to the sums of their lines and shows them, bank first.
// The sums are the ones every change of the lines keeps (Side::lines_sum),
// so a full side is not read again after each entry.
void refresh_balances();

}  // namespace worksheet
