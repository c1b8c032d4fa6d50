#include "worksheet/entries.h"

#include <optional>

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

bool add_or_replace_entry(int side_number, std::string& key, std::string_view description, std::string_view amount_text) {
    Side* side = side_of(side_number);
    if (!side) return true;
    Side& book = state().book;

    const std::string cleaned = clean_key(key);
    const std::optional<std::size_t> found = find_key(*side, padded_key(cleaned));
    const bool clearing = found && side_number == bank_side && !amount_text.empty() && amount_text[0] == '/';

    if (!clearing) {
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

    // Clearing a check: the typed figure is what the bank deducted, and the
    // difference is from the check's own amount, not the cut one its line
    // may show, or the cut would vanish from both sides.
    const common::Cents old_amount = entry_amount(side->lines, *found);
    const std::optional<LineAmount> deducted = read_line_amount(amount_text.substr(1));
    if (!deducted) return refuse();
    common::Cents difference = 0;
    const bool adjust = deducted->cents != old_amount;
    if (adjust && (!common::subtract_cents(deducted->cents, old_amount, difference) || !fits_line(difference) ||
                   book.lines.size() >= static_cast<std::size_t>(max_entries))) {
        return refuse();
    }

    platform::list_suspend_redraw(side->list);
    remove_line(*side, *found, false);
    if (adjust) {
        std::string line = make_list_line(cleaned, description, difference);
        platform::list_suspend_redraw(book.list);
        insert_in_line_order(book, std::move(line));
        platform::list_resume_redraw(book.list);
        book.balance = book.lines_sum.total();
        show_balance(book);
    }
    side->balance = side->lines_sum.total();
    show_balance(*side);
    platform::list_resume_redraw(side->list);
    return true;
}

}  // namespace worksheet
