// What an account's difference may come from, gathered for explain(): the
// worksheet as a plan leaves it, the statement's lines the books lack, the
// books' lines of the statement's days that neither the statement nor the
// worksheet stands for, the checks the bank paid at another amount than
// they were cleared at, and the lines the plan took nothing from.
#pragma once

#include <optional>
#include <vector>

#include "matching/books.h"
#include "matching/explain.h"
#include "matching/plan.h"
#include "statement/statement.h"

namespace matching {

struct Gathered {
    std::vector<ExplainItem> items;
    std::vector<SkippedItem> skipped;
    // statement_line items: the plan's decision of the line (what the books said of it).
    std::vector<const Decision*> decisions;  // beside `items`; nullptr for the others
    // When the ending balance per book is not the ledger's balance of the
    // cash account: the one that stood (none: none entered). The items then
    // hold the ledger's, and the difference to explain moves by `shift`.
    bool book_ending_replaced = false;
    std::optional<common::Cents> book_ending_was;
    common::Cents ledger_balance = 0;
    common::Cents shift = 0;  // what the difference falls by with the ledger's balance
};

// Of the open account's worksheet, as `plan` (of `s`, against `books`)
// leaves it when given (`books` alone: which checks stand as the journal has them), with the ledger's balance of the cash account as the
// ending balance per book when given. Of the lines the plan took nothing
// from, those holding the difference (bank less book, the ledger's balance
// reckoned in) as an amount.
Gathered gather(const Plan* plan, const statement::Statement* s, const Books* books, std::optional<common::Cents> ledger_balance,
                common::Cents difference);

// The descriptions of the worksheet's entries the causes name, from the
// worksheet as it stands (gathering leaves them out: a full side's are many).
void describe(Gathered& g, const Explanation& e);

}  // namespace matching
