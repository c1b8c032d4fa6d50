#include "worksheet/entries.h"

#include <optional>

#include "common/amount.h"
#include "common/number_text.h"
#include "platform/ui.h"
#include "worksheet/balances.h"
#include "worksheet/lines.h"
#include "worksheet/side_order.h"
#include "worksheet/state.h"

namespace worksheet {

namespace {

bool refuse() {
    platform::default_beep();
    return false;
}

}  // namespace

namespace {

// The "/" form on the bank side's line `found`: the check goes, and a
// difference from what the bank deducted goes to the book side. The
// difference is from the check's own amount, not the cut one its line may
// show, or the cut would vanish from both sides; only it must fit a line.
bool clear_found(Side& bank, std::size_t found, const std::string& cleaned, std::string_view description, common::Cents deducted) {
    Side& book = state().book;
    const common::Cents old_amount = entry_amount(bank.lines, found);
    common::Cents difference = 0;
    const bool adjust = deducted != old_amount;
    if (adjust && (!common::subtract_cents(deducted, old_amount, difference) || !fits_line(difference) ||
                   book.lines.size() >= static_cast<std::size_t>(max_entries))) {
        return refuse();
    }

    platform::list_suspend_redraw(bank.list);
    remove_line(bank, found, false);
    if (adjust) {
        std::string line = make_list_line(cleaned, description, difference);
        platform::list_suspend_redraw(book.list);
        insert_in_line_order(book, std::move(line));
        platform::list_resume_redraw(book.list);
        book.balance = book.lines_sum.total();
        show_balance(book);
    }
    bank.balance = bank.lines_sum.total();
    show_balance(bank);
    platform::list_resume_redraw(bank.list);
    return true;
}

}  // namespace

bool add_or_replace_entry(int side_number, std::string& key, std::string_view description, std::string_view amount_text) {
    Side* side = side_of(side_number);
    if (!side) return true;

    const std::string cleaned = clean_key(key);
    const std::optional<std::size_t> found = find_key(*side, padded_key(cleaned));
    const bool clearing = found && side_number == bank_side && !amount_text.empty() && amount_text[0] == '/';

    if (clearing) {
        // The typed figure is what the bank deducted, whatever its width.
        common::Cents deducted = 0;
        if (!common::to_cents(common::read_number(amount_text.substr(1)), deducted)) return refuse();
        return clear_found(*side, *found, cleaned, description, deducted);
    }

    const std::optional<LineAmount> amount = read_line_amount(amount_text);
    if (!amount || (!found && side->lines.size() >= static_cast<std::size_t>(max_entries))) return refuse();
    std::string line = make_list_line(cleaned, description, *amount);
    platform::list_suspend_redraw(side->list);
    if (found) {
        replace_line(*side, *found, std::move(line));
    } else {
        insert_in_line_order(*side, std::move(line));
    }
    side->balance = side->lines_sum.total();
    show_balance(*side);
    platform::list_resume_redraw(side->list);
    return true;
}

bool clear_check(std::string& key, std::string_view description, common::Cents deducted) {
    Side& bank = state().bank;
    const std::string cleaned = clean_key(key);
    const std::optional<std::size_t> found = find_key(bank, padded_key(cleaned));
    if (!found) return refuse();
    return clear_found(bank, *found, cleaned, description, deducted);
}

}  // namespace worksheet
