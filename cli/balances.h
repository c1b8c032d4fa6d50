// The open account's adjusted balances as the window shows them, and what
// they say about the reconciliation.
#pragma once

#include <string>

#include "common/amount.h"

namespace cli {

struct Balances {
    common::Cents bank = 0;
    common::Cents book = 0;
    common::Cents difference = 0;  // bank less book, as the report prints it
    bool reconciled() const { return difference == 0; }
};
Balances balances();
Balances balances_of(common::Cents bank, common::Cents book);

// "bank 875.00, book 875.00, difference 0.00, reconciled"
std::string balances_text(const Balances& b);

}  // namespace cli
