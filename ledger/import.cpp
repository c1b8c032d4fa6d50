#include "ledger/import.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/number_format.h"
#include "common/text.h"
#include "ledger/ledger_files.h"
#include "platform/ui.h"
#include "worksheet/entries.h"
#include "worksheet/state.h"

namespace ledger {

namespace {

constexpr int bank_key_box = 101;
constexpr int bank_description_box = 102;
constexpr int bank_amount_box = 103;

// Hands the pending check to add-or-replace, as typing it would.
void write_pending(common::Cents total) {
    std::string& amount = worksheet::edit_buffer(bank_amount_box);
    amount = common::format_cents(total, common::amount_mask);
    if (total != 0) {
        worksheet::add_or_replace_entry(worksheet::bank_side, worksheet::edit_buffer(bank_key_box),
                                        worksheet::edit_buffer(bank_description_box), amount);
    }
}

}  // namespace

void import_checks() {
    if (platform::message_box("Update reconciliation WITH CASH DISBURSEMENT from Journal transactions ?",
                              "Enter New Checks", platform::mb_yesno) != platform::id_yes) {
        return;
    }
    const std::string journal =
        platform::input_box("Update Code", "Enter G/L JOURNAL to be searched for checks (0=ABORT) ", "");
    if (journal.empty() || journal == "0") return;

    const Ledger& l = ledger_state();
    const std::string_view trimmed_journal = common::trim_right_blanks(journal);
    std::string& pending_key = worksheet::edit_buffer(bank_key_box);
    std::string& pending_description = worksheet::edit_buffer(bank_description_box);
    common::Cents total = 0;
    std::string last_check;

    const int count = l.transaction_count;  // 16-bit: never more than 32767 lines
    const std::vector<std::uint8_t> lines = common::read_records(l.journal, 1, count);
    for (int r = 0; r < count && !lines.empty(); ++r) {
        const JournalLine line =
            decode_journal_line(std::span(lines).subspan(static_cast<std::size_t>(r) * journal_record_length, journal_record_length));
        // The untrimmed answer against as many code characters as it has
        // non-blank ones: an answer with a trailing blank matches nothing.
        if (line.journal.substr(0, trimmed_journal.size()) != journal) continue;
        if (line.account == l.cash_account_key) continue;
        const common::Cents amount = common::trim_right_blanks(line.journal) == trimmed_journal ? line.amount : 0;

        if (common::trim_blanks(line.check) != common::trim_blanks(last_check) && !pending_key.empty()) {
            write_pending(total);
            total = 0;
            pending_key.clear();
            pending_description.clear();
        }
        if (amount != 0) {
            pending_key = std::string(common::trim_left_blanks(line.check));
            pending_description = line.description.substr(0, 22);
            // Far beyond what a line can show, which add-or-replace refuses anyway.
            if (__builtin_sub_overflow(total, amount, &total)) total = amount > 0 ? INT64_MIN : INT64_MAX;
            last_check = pending_key;
        }
    }
    if (!pending_key.empty() && total != 0) {
        write_pending(total);
        total = 0;
        pending_key.clear();
        pending_description.clear();
    }
}

}  // namespace ledger
