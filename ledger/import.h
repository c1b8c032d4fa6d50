#pragma once

namespace ledger {

// Asks for a journal, then brings that journal's checks into the bank side,
// one entry per check: key the check number, amount the negated total of
// the check's consecutive lines. The pending check lives in the bank side's
// edit buffers, which each check is handed through to add-or-replace.
void import_checks();

}  // namespace ledger
