// The adjusted balance of each side: the plain sum of its lines' amounts.
#pragma once

#include "common/amount.h"
#include "worksheet/state.h"

namespace worksheet {

// The lines' amounts added one by one.
common::Cents sum_of_lines(const Side& side);

// Writes the side's balance into its label in the amount format.
void show_balance(const Side& side);

// Sets both balances to the sums of their lines and shows them, bank first.
// The sums are the ones every change of the lines keeps (Side::lines_sum),
// so a full side is not read again after each entry.
void refresh_balances();

}  // namespace worksheet
