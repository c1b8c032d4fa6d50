// The adjusted balance of each side: the plain sum of its lines' amounts.
#pragma once

#include "common/amount.h"
#include "worksheet/state.h"

namespace worksheet {

common::Cents sum_of_lines(const Side& side);

// Writes the side's balance into its label in the amount format.
void show_balance(const Side& side);

// Recomputes both balances from the lines and shows them, bank first.
void refresh_balances();

}  // namespace worksheet
