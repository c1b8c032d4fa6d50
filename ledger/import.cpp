#include "ledger/import.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/controls.h"
#include "common/number_format.h"
#include "common/text.h"
#include "ledger/ledger_files.h"
#include "worksheet/entries.h"
#include "worksheet/lines.h"
#include "worksheet/side_order.h"
#include "worksheet/state.h"

namespace ledger {

namespace {

using controls::bank_amount_box;
using controls::bank_description_box;
using controls::bank_key_box;

// Hands the pending check to add-or-replace, as typing it would.
void write_pending(common::Cents total, ImportResult& result, const LeaveOut& leave_out) {
    std::string& amount = worksheet::edit_buffer(bank_amount_box);
    amount = common::format_cents(total, common::amount_mask);
    if (total == 0) return;
    if (leave_out && leave_out(common::trim_blanks(worksheet::edit_buffer(bank_key_box)), total)) {
        ++result.left_out;
        return;
    }
    const worksheet::Side& bank = worksheet::state().bank;
    const auto held = worksheet::find_key(bank, worksheet::padded_key(worksheet::cleaned_key(worksheet::edit_buffer(bank_key_box))));
    const bool was_there = held && worksheet::entry_amount(bank.lines, *held) == total;
    const bool taken = worksheet::add_or_replace_entry(worksheet::bank_side, worksheet::edit_buffer(bank_key_box),
                                                       worksheet::edit_buffer(bank_description_box), amount);
    ++(taken ? result.entered : result.refused);
    if (taken && was_there) ++result.already;
}

// A check's negated sum, exact: `wraps` counts how often `cents` passed an
// end of the 64-bit range (the sum is cents + wraps x 2^64), so lines that
// pass it and come back still total what they add up to.
struct RunningTotal {
    common::Cents cents = 0;
    int wraps = 0;  // at most one a line, and there are at most 32767

    void subtract(common::Cents amount) {
        if (__builtin_sub_overflow(cents, amount, &cents)) wraps += amount > 0 ? -1 : 1;
    }
    bool zero() const { return cents == 0 && wraps == 0; }
    // Beyond 64 bits, an end of the range: no line can show either.
    common::Cents value() const { return wraps == 0 ? cents : wraps > 0 ? INT64_MAX : INT64_MIN; }
};

}  // namespace

void visit_journal_lines(const std::function<bool(const JournalLine&)>& visit) {
    const Ledger& l = ledger_state();  // the count is 16-bit: never more than 32767 lines
    // Past the journal's end every line reads as zeros, and a visitor that
    // has seen one such line learns nothing from the next: a count far beyond
    // the file costs the lines it holds and one more, not 32767.
    int held = common::record_count(l.journal);
    if (common::record_in_file(l.journal, held + 1)) ++held;  // a partial last line rounded away
    const int count = std::min(l.transaction_count, held + 1);
    const std::vector<std::uint8_t> lines = common::read_records(l.journal, 1, count);
    for (int r = 0; r < count && !lines.empty(); ++r) {
        JournalLine line = decode_journal_line(std::span(lines).subspan(static_cast<std::size_t>(r) * journal_record_length, journal_record_length));
        line.record = r + 1;
        if (!visit(line)) return;
    }
}

bool journal_holds(std::string_view journal) {
    bool held = false;
    visit_journal_lines([&](const JournalLine& line) {
        held = common::trim_right_blanks(line.journal) == journal;
        return !held;
    });
    return held;
}

ImportResult import_checks(std::string_view journal, const LeaveOut& leave_out) {
    ImportResult result;
    // An empty answer would match every journal code.
    if (journal.empty() || journal == "0") return result;

    const Ledger& l = ledger_state();
    const std::string_view trimmed_journal = common::trim_right_blanks(journal);
    std::string& pending_key = worksheet::edit_buffer(bank_key_box);
    std::string& pending_description = worksheet::edit_buffer(bank_description_box);
    RunningTotal total;
    std::string last_check;

    visit_journal_lines([&](const JournalLine& line) {
        // The untrimmed answer against as many code characters as it has
        // non-blank ones: an answer with a trailing blank matches nothing.
        if (line.journal.substr(0, trimmed_journal.size()) != journal) return true;
        if (line.account == l.cash_account_key) return true;
        const common::Cents amount = common::trim_right_blanks(line.journal) == trimmed_journal ? line.amount : 0;

        if (common::trim_blanks(line.check) != common::trim_blanks(last_check) && !pending_key.empty()) {
            write_pending(total.value(), result, leave_out);
            total = RunningTotal{};
            pending_key.clear();
            pending_description.clear();
        }
        if (amount != 0) {
            pending_key = std::string(common::trim_left_blanks(line.check));
            pending_description = line.description.substr(0, 22);
            total.subtract(amount);
            last_check = pending_key;
        }
        return true;
    });
    if (!pending_key.empty() && !total.zero()) {
        write_pending(total.value(), result, leave_out);
        total = RunningTotal{};
        pending_key.clear();
        pending_description.clear();
    }
    return result;
}

}  // namespace ledger
