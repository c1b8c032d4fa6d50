/*
 * Builds the list of amounts that could account for a difference without changing the worksheet.
 * gather() copies both sides, applies the plan's changes to the copies, puts the ledger's balance
 * in as the book's ending balance, and turns what remains into items. With a plan and a statement
 * it then adds statement lines, checks paid at another amount and journal lines. The order
 * matters: the later steps leave out whatever the worksheet's remaining entries already stand for.
 * describe() runs last, on causes whose indices point into the same items, while the worksheet's
 * lines are still where gather() found them.
 */
#include "matching/causes.h"

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "common/code_page.h"
#include "common/number_text.h"
#include "common/text.h"
#include "worksheet/lines.h"
#include "worksheet/state.h"

namespace matching {

namespace {

// An amount a left-out line's text holds that `fits`: its fields, split at
// each of the separators a statement uses, read with a decimal mark either way.
template <typename Fits>
std::optional<common::Cents> amount_in(std::string_view text, const Fits& fits) {
    // One separator is tried at a time over the whole text, since a comma may part fields or
    // belong to an amount: in "A;1,234.56" the pass at commas cuts the figure in two, and the pass
    // at semicolons keeps it whole.
    for (const char separator : {',', ';', '\t', '|'}) {
        for (std::size_t at = 0; at < text.size();) {
            // A last field without a separator ends at the text's size, so the step to end + 1
            // also ends the loop.
            const std::size_t end = std::min(text.find(separator, at), text.size());
            const std::string field = statement::collapse_blanks(text.substr(at, end - at));
            for (const char mark : {'.', ','}) {
                if (field.empty()) break;
                const auto cents = statement::read_statement_amount(field, mark);
                if (cents && fits(*cents)) return cents;
            }
            at = end + 1;
        }
    }
    return std::nullopt;
}

// A working copy of one worksheet line, so that a plan can be tried out while the worksheet stays
// as it is.
struct SideEntry {
    std::string key;
    std::string description;  // UTF-8; of the worksheet's own entries only once a cause names them (describe())
    common::Cents cents = 0;
    bool ending = false;
};

ExplainItem entry_item(ExplainItem::Source source, const SideEntry& e, std::size_t place) {
    ExplainItem item;
    item.source = source;
    item.key = e.key;
    item.description = e.description;
    item.cents = e.cents;
    // Counted from one, and of the side's own lines, not of the items: describe() takes the one
    // off again to find the line.
    item.line = static_cast<int>(place) + 1;
    item.ending = e.ending;
    return item;
}

// An item of the bank's lines or the books'.
ExplainItem dated_item(ExplainItem::Source source, std::string key, std::string description, common::Cents cents, int line,
                       std::optional<statement::Date> date) {
    ExplainItem item;
    item.source = source;
    item.key = std::move(key);
    item.description = std::move(description);
    item.cents = cents;
    item.line = line;
    item.date = date;
    return item;
}

// Keeps one entry for each line in the side's order, so a place here is also a place in
// side.lines, which the plan's changes and describe() rely on.
std::vector<SideEntry> entries_of(const worksheet::Side& side) {
    std::vector<SideEntry> out;
    out.reserve(side.lines.size());
    for (std::size_t i = 0; i < side.lines.size(); ++i) {
        const std::string_view line = side.lines[i];
        const std::string_view key = worksheet::cleaned_key(worksheet::line_key(line));
        out.push_back({std::string(key), {}, worksheet::entry_amount(side.lines, i), worksheet::is_ending_line(line)});
    }
    return out;
}

}  // namespace

Gathered gather(const Plan* plan, const statement::Statement* s, const Books* books, std::optional<common::Cents> ledger_balance,
                common::Cents difference) {
    Gathered g;
    std::vector<SideEntry> bank = entries_of(worksheet::state().bank);
    std::vector<SideEntry> book = entries_of(worksheet::state().book);
    // Entries taken off are marked and not erased: erasing would move the later ones, and both the
    // places in the plan's changes and the items' line numbers would point at the wrong lines.
    std::vector<bool> bank_gone(bank.size(), false);

    // The worksheet as carrying the plan out would leave it.
    if (plan) {
        std::unordered_map<std::string, std::size_t> book_place;  // made when a check's difference needs it
        const auto book_at = [&](const std::string& key) -> std::optional<std::size_t> {
            if (book_place.empty()) {
                // Filled from the end backwards, so that of several entries with one key the first
                // is the one kept.
                for (std::size_t i = book.size(); i-- > 0;) book_place[book[i].key] = i;
            }
            const auto at = book_place.find(key);
            return at == book_place.end() ? std::nullopt : std::optional(at->second);
        };
        for (const Change& c : plan->changes) {
            switch (c.kind) {
            case Change::clear_check:
            case Change::delete_deposit: {
                if (c.place >= bank.size()) break;
                bank_gone[c.place] = true;
                // The plan checked that the difference fits a line.
                const common::Cents paid_more = c.kind == Change::clear_check ? c.cents - bank[c.place].cents : 0;
                if (paid_more == 0) break;
                if (const auto at = book_at(c.key)) {
                    // The amount replaces what the entry held; it is not added to it.
                    book[*at].cents = paid_more;
                } else {
                    book_place[c.key] = book.size();
                    book.push_back({c.key, common::to_utf8(c.description), paid_more, false});
                }
                break;
            }
            case Change::add_adjustment:
                // A map not made yet needs no update: it will find this entry in the book side
                // when it is filled.
                if (!book_place.empty()) book_place[c.key] = book.size();
                book.push_back({c.key, common::to_utf8(c.description), c.cents, false});
                break;
            case Change::ending_balance: {
                bool replaced = false;
                // Only the first ending line still standing takes the new balance.
                for (std::size_t i = 0; i < bank.size() && !replaced; ++i) {
                    if (bank[i].ending && !bank_gone[i]) {
                        bank[i].cents = c.cents;
                        replaced = true;
                    }
                }
                if (!replaced) {
                    bank.push_back({std::string(worksheet::ending_key), std::string(worksheet::ending_description), c.cents, true});
                    // Grows with the bank side, because the loop over the items below reads a mark
                    // for each entry.
                    bank_gone.push_back(false);
                }
                break;
            }
            }
        }
    }

    // Gives the year for deposit keys, which hold only month and day; without statement lines a
    // fixed date stands in.
    const statement::Date near = s && !s->lines.empty() ? s->lines.back().date : statement::Date{2000, 1, 1};
    std::unordered_map<std::string, common::Cents> journal_checks;  // a check's amount on the cash account
    if (books) {
        for (const ledger::JournalLine& b : books->cash_lines) {
            const std::string_view check = common::trim_blanks(b.check);
            // Lines of one check number are summed, so a check posted at -50.00 and taken back at
            // 50.00 counts as 0.
            if (!check.empty()) journal_checks[check_key(check)] += b.amount;
        }
    }
    // Deposits in transit left, by amount: what the books' deposits of the days may be.
    std::multimap<common::Cents, std::size_t> deposits;
    std::unordered_set<std::string> outstanding;
    for (std::size_t i = 0; i < bank.size(); ++i) {
        if (bank_gone[i]) continue;
        const SideEntry& e = bank[i];
        ExplainItem item = entry_item(ExplainItem::bank_entry, e, i);
        // Money in only: most entries are checks, and reading the key as a number is the dearer test.
        item.deposit_in_transit = !e.ending && e.cents > 0 && common::read_number(e.key) == 0;
        if (item.deposit_in_transit) {
            item.date = deposit_key_date(e.key, near);
            deposits.emplace(e.cents, g.items.size());
        }
        if (statement::all_digits(e.key)) {
            outstanding.insert(check_key(e.key));
            const auto journal = journal_checks.find(check_key(e.key));
            // Compared with the net of the check's journal lines, not with any single one of them.
            item.as_in_books = journal != journal_checks.end() && journal->second == e.cents;
        }
        g.items.push_back(std::move(item));
    }
    if (ledger_balance) {
        SideEntry* ending = nullptr;
        for (SideEntry& e : book) {
            if (e.ending) {
                ending = &e;
                break;
            }
        }
        // Has to come before the book side's items are made, so that they carry the ledger's
        // figure. With 1,000.00 entered and 1,050.00 in the ledger the shift is 50.00, and a
        // difference of 80.00 leaves 30.00 to explain.
        if (!ending || ending->cents != *ledger_balance) {
            g.book_ending_replaced = true;
            g.ledger_balance = *ledger_balance;
            if (ending) g.book_ending_was = ending->cents;
            // A figure that does not fit 64 bits is left as it stands.
            if (!__builtin_sub_overflow(*ledger_balance, ending ? ending->cents : 0, &g.shift)) {
                if (ending) {
                    ending->cents = *ledger_balance;
                } else {
                    // Only reached with no ending entry found, so no pointer into the book side is
                    // in use when it grows.
                    book.push_back({std::string(worksheet::ending_key), std::string(worksheet::ending_description), *ledger_balance, true});
                }
            } else {
                g.book_ending_replaced = false;
            }
        }
    }
    std::unordered_set<std::string> book_keys;
    for (std::size_t i = 0; i < book.size(); ++i) {
        const SideEntry& e = book[i];
        // Taken after the plan's changes, so a check difference the plan enters counts as entered
        // when the paid checks are looked at below.
        book_keys.insert(e.key);
        g.items.push_back(entry_item(ExplainItem::book_entry, e, i));
    }
    // Without a plan and its statement the worksheet's entries are all there is to offer; the
    // decisions are still filled up to the items' length.
    if (!plan || !s) {
        g.decisions.resize(g.items.size(), nullptr);
        return g;
    }
    // The difference as it is to be explained, or its negative.
    common::Cents wanted = 0;
    const bool any = !__builtin_sub_overflow(difference, g.shift, &wanted);
    // Either sign will do, as a left-out line's text may show an amount without saying which way
    // it went. A difference of zero matches nothing.
    const auto holds = [&](common::Cents cents) { return any && wanted != 0 && (cents == wanted || cents == -wanted); };

    // The statement's lines the books lack, or that nothing could check.
    for (const Decision& d : plan->decisions) {
        const statement::StatementLine& l = *d.line;
        const bool unexplained = d.in_books == InBooks::missing || d.in_books == InBooks::not_covered || d.in_books == InBooks::no_lines;
        const bool unknown_check = d.action == Action::not_outstanding && d.journals.empty();
        if (unexplained || unknown_check) {
            g.items.push_back(dated_item(ExplainItem::statement_line, l.check, l.description, l.amount, l.line, l.date));
            // The resize fills the gap left by items that have no decision, which makes the last
            // place the one of the item just added.
            g.decisions.resize(g.items.size(), nullptr);
            g.decisions.back() = &d;
        } else if (d.action == Action::same_bank_id && holds(l.amount)) {
            g.skipped.push_back({l.line, l.description, "the bank's id of line " + std::to_string(d.same_as_line) + " again", l.amount});
        }
        // A check the bank paid at one amount that was taken off at another (by an earlier statement, or
        // in the window), or never entered on the bank side at the books' amount, the difference entered nowhere.
        if ((d.action == Action::applied_before || d.action == Action::not_outstanding) && !l.check.empty() && l.amount < 0) {
            const std::string number = check_key(l.check);
            const auto journal = journal_checks.find(number);
            const auto key = common::from_utf8(l.check);
            // The book side's keys are in the code page and the statement's text is UTF-8, so the
            // number is converted first; it is also looked for in the form check_key() gives.
            const bool difference_entered = key && (book_keys.contains(*key) || book_keys.contains(number));
            // A check paid at -120.00 that the journal has at -100.00 becomes an item weighing
            // -20.00, unless it is still outstanding or the book side has an entry under its
            // number.
            if (journal != journal_checks.end() && journal->second != l.amount && !outstanding.contains(number) && !difference_entered) {
                ExplainItem item = dated_item(ExplainItem::cleared_check, l.check, l.description, l.amount, l.line, l.date);
                item.cleared_at = journal->second;
                g.items.push_back(std::move(item));
            }
        }
    }
    for (const statement::SkippedLine& k : s->skipped) {
        if (const auto cents = amount_in(k.text, holds)) g.skipped.push_back({k.line, k.text, k.reason, cents});
    }

    // The books' lines of the statement's days that nothing stands for: a
    // deposit in transit or an outstanding check never entered.
    std::optional<statement::Date> first = s->period_start, last = s->closing ? std::optional(s->closing->date) : s->period_end;
    for (const auto& l : s->lines) {
        if (!first || l.date < *first) first = l.date;
        if (!last || l.date > *last) last = l.date;
    }
    // With no date at either end no journal line can be placed in the statement's days, so none is
    // offered.
    if (!first || !last) {
        g.decisions.resize(g.items.size(), nullptr);
        return g;
    }
    for (const BookLine& b : plan->books_left) {
        if (!b.date || *b.date < *first || *b.date > *last || b.cents() == 0) continue;
        // The outstanding entry already stands for this check, even where the two amounts differ.
        if (!b.check().empty() && outstanding.contains(check_key(b.check()))) continue;
        if (b.check().empty() && b.cents() > 0) {
            const auto it = deposits.find(b.cents());
            if (it != deposits.end()) {
                // Each deposit in transit answers for one journal line: with two lines of 500.00
                // and one such deposit, the second line becomes an item. Only the amounts are
                // compared, not the days.
                deposits.erase(it);
                continue;
            }
        }
        ExplainItem item = dated_item(ExplainItem::journal_line, std::string(b.check()), common::to_utf8(b.description()), b.cents(), b.record(), b.date);
        item.journal = common::to_utf8(b.journal());
        g.items.push_back(std::move(item));
    }
    // Checks paid at another amount and journal lines have no decision, so the list is brought to
    // the items' length once more.
    g.decisions.resize(g.items.size(), nullptr);
    return g;
}

void describe(Gathered& g, const Explanation& e) {
    const worksheet::Side* sides[] = {&worksheet::state().bank, &worksheet::state().book};
    for (const Cause& c : e.causes) {
        for (const std::size_t i : c.items) {
            ExplainItem& item = g.items[i];
            // Entries the plan added or the bank's and books' lines may have their text already,
            // and it is kept.
            if ((item.source != ExplainItem::bank_entry && item.source != ExplainItem::book_entry) || !item.description.empty()) continue;
            const worksheet::Side& side = *sides[item.source == ExplainItem::bank_entry ? 0 : 1];
            const auto at = static_cast<std::size_t>(item.line - 1);
            // An entry the plan added lies past the side's own lines, so there is no worksheet
            // line to read for it.
            if (item.line < 1 || at >= side.lines.size()) continue;
            item.description = common::to_utf8(common::trim_right_blanks(worksheet::line_description(side.lines[at])));
        }
    }
}

}  // namespace matching
