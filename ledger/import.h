#pragma once

#include <functional>
#include <string_view>

#include "ledger/ledger_files.h"

namespace ledger {

// Brings the checks of journal `journal` into the bank side of the open
// account, one entry per check: key the check number, amount the negated
// total of the check's consecutive lines. The pending check lives in the
// bank side's edit buffers, which each check is handed through to
// add-or-replace. An empty journal or "0" (the answers that abort the
// window's prompt) imports nothing. Callers refresh the balances afterwards.
//
// `leave_out`, when given, is asked of each check (its key and amount)
// before it goes in: a check it names is counted and not entered.
struct ImportResult {
    int entered = 0;   // checks add-or-replace took
    int refused = 0;   // checks it refused (an amount no line can show, a full side)
    int left_out = 0;  // checks `leave_out` named
    int already = 0;   // of those entered, checks the bank side held already at that amount (replaced by themselves)
};
using LeaveOut = std::function<bool(std::string_view key, common::Cents amount)>;
ImportResult import_checks(std::string_view journal, const LeaveOut& leave_out = {});

// Whether some journal line, of those up to the transaction count, carries
// exactly this journal code (its trailing blanks aside).
bool journal_holds(std::string_view journal);

// Hands `visit` the journal lines up to the transaction count, in record
// order, until it returns false.
void visit_journal_lines(const std::function<bool(const JournalLine&)>& visit);

}  // namespace ledger
