/*
 * Words the ranked causes of a difference, as a numbered list or as JSON. A cause holds indexes
 * into the gathered items; cause_text looks them up, item_name names each one, and equal_text adds
 * advice when one item alone is the difference. Both outputs go through cause_text and
 * book_ending_text, so their sentences agree. Two differences run side by side: the account's own,
 * passed in, and e.difference, which the causes account for once the ledger's balance has replaced
 * the book's ending.
 */
#include "cli/causes_text.h"

#include "common/code_page.h"
#include "common/number_format.h"
#include "matching/plan.h"

namespace cli {

namespace {

using matching::Cause;
using matching::ExplainItem;

std::string amount_text(common::Cents cents) { return common::format_cents(cents, common::amount_mask); }

// Brings its own comma, so that an entry with no description reads "(5.00)" and not "(, 5.00)".
std::string quoted_description(const std::string& d) { return d.empty() ? "" : d + ", "; }

std::string item_name(const ExplainItem& i) {
    switch (i.source) {
    case ExplainItem::bank_entry:
        // An ending balance is named by its side alone, as its key and description would tell the
        // reader nothing.
        if (i.ending) return "the ending balance per bank (" + amount_text(i.cents) + ")";
        return "bank entry " + common::to_utf8(i.key) + " (" + quoted_description(i.description) + amount_text(i.cents) + ")";
    case ExplainItem::book_entry:
        if (i.ending) return "the ending balance per book (" + amount_text(i.cents) + ")";
        return "book entry " + common::to_utf8(i.key) + " (" + quoted_description(i.description) + amount_text(i.cents) + ")";
    case ExplainItem::statement_line: {
        std::string out = "statement line " + std::to_string(i.line) + " (";
        if (i.date) out += statement::iso_text(*i.date) + ", ";
        if (!i.key.empty()) out += "check " + i.key + ", ";
        return out + quoted_description(i.description) + amount_text(i.cents) + ")";
    }
    case ExplainItem::journal_line: {
        std::string out = "journal " + i.journal + " line " + std::to_string(i.line) + " (";
        if (i.date) out += statement::iso_text(*i.date) + ", ";
        if (!i.key.empty()) out += "check " + common::to_utf8(i.key) + ", ";
        return out + quoted_description(i.description) + amount_text(i.cents) + ")";
    }
    // No amount here, because equal_text goes on to give both the cleared and the paid amount.
    case ExplainItem::cleared_check: return "check " + i.key + " (statement line " + std::to_string(i.line) + ")";
    }
    return "";
}

// What the books said of a statement line, as a cause repeats it.
std::string books_said(const matching::Decision* d) {
    // Null means that no decision was gathered for the item, which cause_text's lookup can return.
    if (!d) return "the books lack it";
    // Coverage is asked before the action: where the transaction file does not reach, a missing
    // line proves nothing about the books.
    switch (d->in_books) {
    case matching::InBooks::not_covered: return "not checked against the books (the transaction file does not reach its day)";
    case matching::InBooks::no_lines: return "not checked against the books (the transaction file holds no line of this account)";
    default: break;
    }
    if (d->action == matching::Action::not_outstanding) return "a check neither outstanding here nor in the journals";
    return "not in the books";
}

// What putting one item right would be, when it alone is the difference.
std::string equal_text(const ExplainItem& i, const matching::Decision* d) {
    const std::string name = item_name(i);
    switch (i.source) {
    case ExplainItem::statement_line:
        // The sign picks the advice: below zero it is taken as a charge, and the line's
        // description is offered as the text for --adjust; otherwise it is money received.
        if (i.cents < 0) {
            return name + " is the difference, " + books_said(d) + ": a charge of the bank? enter it in the ledger (or --adjust \"" +
                   i.description + "\" makes it a book adjustment)";
        }
        return name + " is the difference, " + books_said(d) + ": money the books lack; enter it in the ledger, or look";
    case ExplainItem::journal_line:
        // A key marks the journal line as a check; without one it is taken for a deposit.
        if (!i.key.empty()) return name + " is the difference: a check on neither the statement nor the bank side; import it, or enter it outstanding";
        return name + " is the difference: on neither the statement nor the bank side; a deposit in transit not entered on the bank side?";
    case ExplainItem::cleared_check:
        // The amount to enter is what was paid less what was cleared, sign kept: cents 5400 and
        // cleared_at 4500 give 9.00.
        return name + " was cleared at " + amount_text(i.cleared_at) + " but the bank paid " + amount_text(i.cents) + ": the " +
               amount_text(i.cents - i.cleared_at) + " between them is on neither side; enter it on the book side";
    case ExplainItem::bank_entry:
        if (i.deposit_in_transit) return name + " is the difference: a deposit in transit that arrived already, or entered twice?";
        return name + " is the difference: cleared already, or entered twice?";
    case ExplainItem::book_entry: return name + " is the difference: entered twice, or in the books already?";
    }
    return name;
}

// The first item is the one the sentence is about and the rest are its parts or counterparts, so
// their order matters. Each kind but skipped needs at least one item; skipped needs skipped_line
// instead.
std::string cause_text(const Cause& c, const matching::Explanation& e, const matching::Gathered& g) {
    const auto item = [&](std::size_t k) -> const ExplainItem& { return g.items[c.items[k]]; };
    // The decisions share the items' indexes but may be fewer: with 3 decisions, item 5 has none
    // and gets null instead of a read past the end.
    const auto decision = [&](std::size_t k) { return c.items[k] < g.decisions.size() ? g.decisions[c.items[k]] : nullptr; };
    const auto rest = [&](const char* joint) {
        std::string out;
        // Starts at 1 to pass over the subject: items A, B, C joined by " and " give "B and C".
        for (std::size_t k = 1; k < c.items.size(); ++k) out += (k == 1 ? "" : joint) + item_name(item(k));
        return out;
    };
    switch (c.kind) {
    case Cause::split_deposit:
        // Here the single entry is the one to delete, as its parts stand on their own.
        return item_name(item(0)) + " arrived in parts: " + rest(" and ") + " sum to it; delete " + common::to_utf8(item(0).key) +
               " (nothing to enter for the parts)";
    case Cause::combined_deposit: {
        std::string keys;
        // The other way round from a split deposit: the first item stays and the keys of all the
        // others are listed for deletion.
        for (std::size_t k = 1; k < c.items.size(); ++k) keys += (k == 1 ? "" : " and ") + common::to_utf8(item(k).key);
        return item_name(item(0)) + " is " + rest(" and ") + " banked as one; delete " + keys;
    }
    case Cause::equal: return equal_text(item(0), decision(0));
    case Cause::reversed_sign:
        // A wrong sign counts twice: 18.00 that should be -18.00 puts the balance off by 36.00. A
        // second item, when there is one, is evidence that carries the right amount.
        if (c.items.size() == 2) {
            return item_name(item(0)) + " with its sign reversed: " + item_name(item(1)) + " has " + amount_text(item(1).cents) +
                   ", which would reconcile (the difference is twice it)";
        }
        return item_name(item(0)) + " with its sign reversed: the difference is twice it; " + amount_text(-item(0).cents) + " would reconcile";
    case Cause::swapped_digits:
        // With a statement line first, the second item is the one entered wrongly; in the pair
        // below, the first is wrong and the second confirms the corrected amount. Swapping
        // neighbouring figures shifts an amount by a multiple of 9: 54.00 entered as 45.00 is off
        // by 900 cents.
        if (c.items.size() == 2 && item(0).source == ExplainItem::statement_line) {
            return item_name(item(0)) + " is in the books as " + amount_text(item(1).cents) + ", " + item_name(item(1)) +
                   ": two figures swapped (the difference divides by 9)";
        }
        if (c.items.size() == 2) {
            return item_name(item(0)) + " with two figures swapped: " + item_name(item(1)) + " has " + amount_text(c.corrected) +
                   ", which would reconcile (the difference divides by 9)";
        }
        return item_name(item(0)) + " with two figures swapped: " + amount_text(c.corrected) + " would reconcile (the difference divides by 9)";
    case Cause::negative: return item_name(item(0)) + " is the difference with the sign reversed: on the wrong side, or wanted twice?";
    case Cause::sum: {
        std::string out = item_name(item(0));
        // Only the last item is joined by "and": three give "A, B and C", two give "A and B".
        for (std::size_t k = 1; k < c.items.size(); ++k) out += (k + 1 == c.items.size() ? " and " : ", ") + item_name(item(k));
        return out + " together make the difference";
    }
    case Cause::skipped: {
        // skipped_line is an index into g.skipped, not a line number, and is read without a test,
        // so a cause of this kind must carry one.
        const matching::SkippedItem& k = g.skipped[*c.skipped_line];
        std::string out = "line " + std::to_string(k.line) + " of the file, left out (" + k.why + ")";
        if (!k.text.empty()) out += ": " + k.text;
        // Either sign counts as a match: for a difference of -3600, both 3600 and -3600 cents are
        // pointed out.
        if (k.cents && (*k.cents == e.difference || *k.cents == -e.difference)) out += "; its amount is the difference";
        return out;
    }
    }
    return "";
}

}  // namespace

// The ending balance per book that is not the ledger's.
std::string book_ending_text(common::Cents difference, const matching::Explanation& e, const matching::Gathered& g) {
    const std::string was = g.book_ending_was ? amount_text(*g.book_ending_was) : "none entered";
    std::string out = "the difference " + amount_text(difference) + ": the ending balance per book (" + was +
                      ") is not the cash account's balance in the ledger (" + amount_text(g.ledger_balance) + "); ending-book enters it";
    // The ending fits what causes_text does next: it stops here when nothing is left to explain,
    // or else appends the causes below "and then:".
    return out + (e.difference == 0 ? ", and the account reconciles\n" : ", and then:\n");
}

std::string causes_text(common::Cents difference, const matching::Explanation& e, const matching::Gathered& g) {
    // Tests the account's own difference, so a reconciled account gets this line alone, even if
    // the ledger's balance was taken as the book's ending.
    if (difference == 0) return "the difference is 0.00: reconciled, nothing to explain\n";
    std::string out;
    if (g.book_ending_replaced) {
        out = book_ending_text(difference, e, g);
        if (e.difference == 0) return out;
    }
    // out may already hold the sentence on the book's ending, so both branches add to it.
    if (e.causes.empty()) {
        return out + "the difference " + amount_text(e.difference) +
               ": no entry, statement line or journal line, alone or two or three together, accounts for it; compare the ending balances with the "
               "statement and the ledger\n";
    }
    out += "the difference " + amount_text(e.difference) + " may come from, most likely first:\n";
    for (std::size_t i = 0; i < e.causes.size(); ++i) out += "  " + std::to_string(i + 1) + ". " + cause_text(e.causes[i], e, g) + "\n";
    // Counts the sets that were found but not listed; with sums_bounded the search covered only
    // some items, so the count is not complete.
    if (e.more_sums > 0) {
        out += "  and " + std::to_string(e.more_sums) + " more set" + (e.more_sums == 1 ? "" : "s") + " of two or three that sum to it" +
               (e.sums_bounded ? " (counted among the likeliest items only)" : "") + "\n";
    }
    return out;
}

void causes_json(JsonWriter& w, common::Cents difference, const matching::Explanation& e, const matching::Gathered& g) {
    // Indexed by an item's source below, so the names must stay in the order of the enumerators.
    static constexpr const char* sources[] = {"bank_entry", "book_entry", "statement_line", "journal_line", "cleared_check"};
    w.begin_object();
    w.key("book_ending");
    if (g.book_ending_replaced) {
        w.begin_object();
        w.key("ledger_cents").value(g.ledger_balance);
        w.key("text").value(book_ending_text(difference, e, g));
        if (g.book_ending_was) {
            w.key("was_cents").value(*g.book_ending_was);
        } else {
            // Null tells that no ending was entered, which a 0 would confuse with an ending of
            // 0.00.
            w.key("was_cents").null();
        }
        w.end_object();
    } else {
        w.null();
    }
    w.key("causes").begin_array();
    for (const Cause& c : e.causes) {
        w.begin_object();
        // Written for this kind alone, so a reader of the JSON must expect the key to be absent
        // from the others.
        if (c.kind == Cause::swapped_digits) w.key("corrected_cents").value(c.corrected);
        w.key("items").begin_array();
        for (const std::size_t at : c.items) {
            const ExplainItem& i = g.items[at];
            w.begin_object();
            w.key("cents").value(i.cents);
            if (i.date) {
                w.key("date").value(statement::iso_text(*i.date));
            } else {
                w.key("date").null();
            }
            w.key("description").value(i.description);
            if (i.source == ExplainItem::journal_line) w.key("journal").value(i.journal);
            // The same split as in item_name: statement keys are not converted.
            w.key("key").value(i.source == ExplainItem::bank_entry || i.source == ExplainItem::book_entry || i.source == ExplainItem::journal_line
                                   ? common::to_utf8(i.key)
                                   : i.key);
            w.key("line").value(i.line);
            w.key("source").value(sources[i.source]);
            w.end_object();
        }
        w.end_array();
        w.key("kind").value(matching::cause_name(c.kind));
        // Turns the index into the line number in the file, which is what a user can look up.
        if (c.skipped_line) w.key("skipped_line").value(g.skipped[*c.skipped_line].line);
        w.key("text").value(cause_text(c, e, g));
        w.end_object();
    }
    w.end_array();
    w.key("difference").value(amount_text(difference));
    w.key("difference_cents").value(difference);
    // Differs from difference_cents when the ledger's balance replaced the book's ending; the
    // causes add up to this one.
    w.key("explained_cents").value(e.difference);
    w.key("more_sums").value(static_cast<std::int64_t>(e.more_sums));
    w.key("sums_bounded").value(e.sums_bounded);
    w.end_object();
}

}  // namespace cli
