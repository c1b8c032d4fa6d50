// The match step of ledgpair match: the statement planned against the open
// account's worksheet and carried out in memory (matching/), and the plan
// said in words or as JSON.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/balances.h"
#include "cli/causes_text.h"
#include "cli/company.h"
#include "cli/input_file.h"
#include "cli/json_writer.h"
#include "cli/match.h"
#include "common/code_page.h"
#include "common/number_format.h"
#include "common/text.h"
#include "ledger/lookup.h"
#include "matching/causes.h"
#include "matching/explain.h"
#include "matching/plan.h"
#include "statement/statement.h"
#include "worksheet/lines.h"
#include "worksheet/open_account.h"

namespace cli {

namespace {

using matching::Action;
using matching::Decision;
using matching::EndingDecision;

// Takes whole cents and formats them with the one mask used for amounts throughout the plan, in
// the text and in the JSON alike, so the two forms show an amount the same way.
std::string amount_text(common::Cents cents) { return common::format_cents(cents, common::amount_mask); }

// The files' code page as the terminal shows it.
std::string shown(std::string_view code_page_text) { return common::to_utf8(code_page_text); }

// The check goes through matching::check_key before the lookup, so c.cleared_on has to be keyed by
// that same form. The pointer points into c's own map and holds only while c lives and the entry
// stays; null means no day is recorded.
const std::string* cleared_day(const PlanContext& c, std::string_view check) {
    const auto it = c.cleared_on.find(matching::check_key(check));
    return it == c.cleared_on.end() ? nullptr : &it->second;
}

// A line of the transaction file as a plan names it: "journal CR line 57 of 2026-11-04".
std::string book_line_text(const matching::BookLine& b) {
    std::string out = "journal " + shown(b.journal()) + " line " + std::to_string(b.record());
    if (!b.check().empty()) out += ", check " + shown(b.check());
    out += b.date ? " of " + statement::iso_text(*b.date) : " (no date)";
    return out;
}

// Chooses the words by d.in_books and not by the action, which is why three actions in
// decision_text can share it. A decision that was not asked about falls out of the switch to the
// last return.
std::string books_text(const Decision& d, const matching::Plan& p) {
    using matching::InBooks;
    switch (d.in_books) {
    // This state needs d.book set, since it is read here without a test; under missing below it is
    // optional.
    case InBooks::found: return "in the books: " + book_line_text(*d.book) + ", nothing to enter";
    case InBooks::missing: {
        std::string out = "not in the books: enter it in the ledger, or look";
        // Here d.book is not a match but a line that may be the same entry with its sign turned,
        // so its own amount is said for comparison.
        if (d.book) out += "; " + book_line_text(*d.book) + " has " + amount_text(d.book->cents()) + ", the sign reversed?";
        if (!p.books_first) out += " (by amount alone: the transaction file gives no dates)";
        return out;
    }
    // Both of the plan's book dates are read without a test, so a plan may use this state only
    // when it has them.
    case InBooks::not_covered:
        return "not checked against the books: the transaction file's dates run from " + statement::iso_text(*p.books_first) + " to " +
               statement::iso_text(*p.books_last);
    case InBooks::no_lines: return "not checked against the books: the transaction file holds no line of this account";
    case InBooks::not_asked: break;
    }
    return "in both, nothing to enter";
}

// Joins numbers as a sentence would: {3} gives "3", {3, 5} gives "3 and 5", and {3, 5, 8} gives
// "3, 5 and 8". An empty list gives empty text.
std::string lines_text(const std::vector<int>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i == 0 ? "" : i + 1 == lines.size() ? " and " : ", ") + std::to_string(lines[i]);
    return out;
}

// One decision in words, shared by the text table and the "plan" value of each JSON line. Which
// fields of d may be read depends on the action: d.applied for applied_before, a non-empty
// with_lines for deposit_split.
std::string decision_text(const Decision& d, const PlanContext& c, const matching::Plan& p) {
    switch (d.action) {
    case Action::applied_before: return "applied " + d.applied->date + " from " + d.applied->file;
    case Action::same_bank_id: return "the bank's id of line " + std::to_string(d.same_as_line) + " again: one transaction, entered once";
    case Action::nothing: return "0.00, nothing to enter";
    case Action::clear_check: {
        std::string text = "clear check " + shown(d.key);
        // The difference is the bank's amount less the entered one: entered -12000 cents and
        // banked -12500 leaves -500 for the book side. When the two agree, nothing more is said.
        if (d.entered != d.line->amount) {
            text += ", entered " + amount_text(d.entered) + ": " + amount_text(d.line->amount - d.entered) + " to the book side";
        }
        return text;
    }
    // The reasons are tried from the surest down: a recorded clearing day, then no journal holding
    // the check, then the journals that do. import_note passes over the first two cases in the
    // same way, so a change of order here belongs there too.
    case Action::not_outstanding: {
        if (const std::string* day = cleared_day(c, d.line->check)) return "not outstanding here: cleared on " + *day;
        if (d.journals.empty()) return "not outstanding here: cleared before, or never entered";
        std::string names;
        for (const auto& j : d.journals) names += (names.empty() ? "" : ", ") + shown(j);
        return "not outstanding here: journal " + names + " has it";
    }
    case Action::deposit_arrived: return "delete deposit in transit " + shown(d.key) + ": it has arrived";
    case Action::deposits_combined: {
        std::string keys;
        for (const auto& k : d.keys) keys += (keys.empty() ? "" : " + ") + shown(k);
        return "delete deposits in transit " + keys + ": banked as one";
    }
    case Action::deposit_split: {
        const std::string parts = "deposit in transit " + shown(d.key) + " (" + amount_text(d.deposit) + ") credited in parts on lines " + lines_text(d.with_lines);
        return d.with_lines.back() == d.line->line ? "delete " + parts : "part of " + parts;
    }
    case Action::in_books:
    case Action::not_in_books: return books_text(d, p);
    case Action::book_adjustment: return "add book adjustment " + shown(d.key);
    case Action::entered_before: return "book adjustment " + shown(d.key) + " entered before, nothing to enter";
    case Action::in_both: return books_text(d, p);
    }
    return "";
}

// Says what happens to the ending balance per bank and what it was before. The statement's closing
// balance is read without a test when the kind is older, so that kind needs one.
std::string ending_text(const EndingDecision& e, const statement::Statement& s) {
    const std::string was = e.was ? amount_text(*e.was) : "none entered";
    switch (e.kind) {
    case EndingDecision::none: return "left as it is (" + was + "): the statement gives no closing balance; --ending AMOUNT gives one";
    case EndingDecision::older:
        return "left as it is (" + was + "): the statement closes on " + statement::iso_text(s.closing->date) +
               ", before the last one applied; --ending AMOUNT enters one";
    case EndingDecision::unchanged: return amount_text(e.amount) + " already, nothing to enter";
    case EndingDecision::enter: {
        // The closing balance is read only when the amount did not come from --ending, so an
        // ending given by option works for a statement that has no closing balance.
        const std::string source =
            e.from_option ? "as --ending gives" : "the statement's closing balance of " + statement::iso_text(s.closing->date);
        return "enter " + amount_text(e.amount) + ", " + source + " (was " + was + ")";
    }
    }
    return "";
}

// Where the statement begins is not where the last one recorded ended.
std::string opening_text(const matching::OpeningDifference& d, const matching::LastEnding& last, const PlanContext& c) {
    std::string out = "the statement opens at " + amount_text(d.opening) + " on " + statement::iso_text(d.opening_date);
    // Lines applied before are already counted in the recorded balance, so the opening is also
    // said with their sum added: an opening of 100000 cents with -20000 applied is said as 80000
    // too.
    if (d.applied_sum != 0) out += ", " + amount_text(d.opening + d.applied_sum) + " with its lines applied before,";
    out += " but the ending balance per bank last recorded is " + amount_text(last.amount) + " of " + statement::iso_text(last.date) +
           " (" + last.file + "): " + amount_text(d.difference) + " apart";
    // Several causes can hold at once, so those that fit are gathered first and joined afterwards,
    // with commas and a last "or".
    std::vector<std::string> maybe;
    if (d.starts_after_gap) maybe.push_back("a statement between them missing (a month skipped?)");
    if (d.starts_before_end) maybe.push_back("a statement of another period");
    if (c.changed_outside) maybe.push_back("changes made since the last recorded reconciliation");
    // Without this fallback the sentence would break off after "it may be" when none of the three
    // signs is there.
    if (maybe.empty()) maybe.push_back("a statement of another period or account, or a wrong one");
    out += "; it may be ";
    for (std::size_t i = 0; i < maybe.size(); ++i) out += (i == 0 ? "" : i + 1 == maybe.size() ? " or " : ", ") + maybe[i];
    return out;
}

// Turns the planner's refusal into a line number and a sentence. What r.text holds depends on the
// kind: a description, a check, the front part of a key or the name of a side. Only the check is
// converted from the files' code page here.
Refusal refusal_of(const matching::Refusal& r) {
    switch (r.kind) {
    case matching::Refusal::text_not_in_code_page:
        return {r.line, "description \"" + r.text + "\" holds a character the files' code page (Windows-1252) does not have"};
    case matching::Refusal::amount_too_wide: return {r.line, "amount " + amount_text(r.cents) + " is more than a list line can show"};
    case matching::Refusal::difference_too_wide:
        return {r.line, "clearing check " + shown(r.text) + " leaves a difference no list line can show for the book side"};
    case matching::Refusal::no_free_key:
        return {r.line, "no key " + r.text + "A to " + r.text + "Z is free on the book side for this adjustment"};
    case matching::Refusal::side_full: return {r.line, "the " + r.text + " side is full (32767 entries)"};
    }
    return {r.line, "refused"};
}

// Blank-padded to `width` characters of UTF-8.
std::string padded(const std::string& text, std::size_t width) {
    // The width is counted in characters, not bytes: an accented letter takes two bytes in UTF-8
    // but one column. Longer text comes back whole, so a caller that needs a fixed column has to
    // cut it first.
    const std::size_t n = common::character_count(text);
    return n >= width ? text : text + std::string(width - n, ' ');
}

// The cast to int picks one overload of JsonWriter::value; an unsigned size would fit its integer
// and bool overloads equally well and not compile.
int changes_of(const matching::Plan& p) { return static_cast<int>(p.changes.size()); }

// No changes is tested before --apply, so applying an empty plan says "nothing to do" and not
// "applied 0 changes". The balances close the sentence in each case.
std::string summary(const MatchOptions& o, int changes, const Balances& b) {
    const std::string figures = balances_text(b);
    if (changes == 0) return "nothing to do for account " + o.account + ": " + figures;
    const std::string count = std::to_string(changes) + " change" + (changes == 1 ? "" : "s");
    if (o.apply) return "applied " + count + " to account " + o.account + ": " + figures;
    return "plan of " + count + " to account " + o.account + " (nothing written; --apply makes them): " + figures;
}

// Checks the journal has that the bank side lacks: most likely not imported yet.
std::string import_note(const MatchOptions& o, const matching::Plan& plan, const PlanContext& c) {
    int count = 0;
    std::string journal;
    for (const Decision& d : plan.decisions) {
        // Checks with a recorded clearing day, or found in no journal, are passed over: importing
        // a journal would not help them.
        if (d.action != Action::not_outstanding || d.journals.empty() || cleared_day(c, d.line->check)) continue;
        ++count;
        if (journal.empty()) journal = shown(d.journals.front());
    }
    if (count == 0) return "";
    // The doubled backslashes print as \t and \n in the command shown, so that the shell's printf
    // makes the tab and the line end when the user runs it.
    return std::to_string(count) + (count == 1 ? " check" : " checks") + " not outstanding here " + (count == 1 ? "is" : "are") +
           " in journal " + journal + ": unless cleared before, import " + journal + " first: printf 'import\\t" + journal +
           "\\n' | ledgpair apply " + o.directory + " " + o.account;
}

// What the reading inferred, and the lines it left out, as the plan's head says them.
std::string reading_text(const statement::Statement& s, const PlanContext& c) {
    std::string out = "read as:\n";
    for (const statement::Inference& i : s.inferences) {
        // The format is left out because plan_text has just said it on the account line; plan_json
        // lists the inferences whole. A line number of 0 means the inference comes from no one
        // line.
        if (i.what == "format") continue;
        out += "  " + i.what + ": " + i.value + (i.line > 0 ? " (line " + std::to_string(i.line) + ")" : "") + "\n";
    }
    out += "bank account: " + c.bank_account + "\n";
    if (!c.settings.empty()) out += "settings: " + c.settings + "\n";
    if (!s.skipped.empty()) {
        out += std::to_string(s.skipped.size()) + " line" + (s.skipped.size() == 1 ? "" : "s") + " of the file left out:\n";
        for (const statement::SkippedLine& k : s.skipped) {
            out += "  line " + std::to_string(k.line) + ", " + k.reason + (k.text.empty() ? "" : ": " + k.text) + "\n";
        }
    }
    return out;
}

// What a line's being in the books rests on, as the plan's head says it.
std::string books_head(const matching::Plan& p) {
    // Only the first date is tested, yet the last is read below, so a plan must set both or
    // neither.
    if (!p.books_first) return "books: the transaction file gives no dates: its lines are matched by amount alone";
    return "books: the transaction file's dates run from " + statement::iso_text(*p.books_first) + " to " + statement::iso_text(*p.books_last) +
           "; a line is in the books with one of its amount within " + std::to_string(matching::books_days) + " days";
}

// These names are values in the JSON output, so a changed spelling changes what its readers see.
const char* in_books_name(matching::InBooks b) {
    switch (b) {
    case matching::InBooks::not_asked: return "not_asked";
    case matching::InBooks::found: return "found";
    case matching::InBooks::missing: return "missing";
    case matching::InBooks::not_covered: return "not_covered";
    case matching::InBooks::no_lines: return "no_lines";
    }
    return "";
}

// The same keys are written whatever the line holds: a missing date becomes null, while a missing
// check is an empty string.
void book_line_json(JsonWriter& w, const matching::BookLine& b) {
    w.begin_object();
    w.key("cents").value(b.cents());
    w.key("check").value(shown(b.check()));
    if (b.date) {
        w.key("date").value(statement::iso_text(*b.date));
    } else {
        w.key("date").null();
    }
    w.key("journal").value(shown(b.journal()));
    w.key("record").value(b.record());
    w.end_object();
}

// Writes a balance both as formatted text and as whole cents. It is called right after key(), so
// that the object opens on the key's own line.
void side_json(JsonWriter& w, common::Cents balance) {
    w.begin_object();
    w.key("adjusted_balance").value(amount_text(balance));
    w.key("adjusted_balance_cents").value(balance);
    w.end_object();
}

// Why the account does not reconcile, when it does not.
struct Why {
    // Both parts are filled in a fixed order: gather first, then explain from the gathered items,
    // then describe with the two together. The texts and the JSON are given them as a pair.
    matching::Gathered gathered;
    matching::Explanation explanation;
};

// Builds the whole plan as text and prints nothing itself. It takes the same inputs as plan_json
// and shares its sentences, so wording is changed in the helpers for both.
std::string plan_text(const MatchOptions& o, const statement::Statement& s, const matching::Plan& plan, const Balances& b,
                      const PlanContext& context, const std::optional<Why>& why) {
    std::string out;
    for (const std::string& w : context.warnings) out += "warning: " + w + "\n";
    out += "account " + o.account + ", statement " + source_name(o.statement) + " (" + s.format + "): " +
                      std::to_string(s.lines.size()) + " transaction" + (s.lines.size() == 1 ? "" : "s") + "\n";
    out += reading_text(s, context);
    out += books_head(plan) + "\n";
    out += "  line  date        check        amount  description             plan\n";
    for (const Decision& d : plan.decisions) {
        std::string line_number = std::to_string(d.line->line);
        // Pads on the left to six columns, so 57 gets four blanks; the test also keeps the
        // subtraction from wrapping round for a longer number, which is left whole.
        if (line_number.size() < 6) line_number.insert(0, 6 - line_number.size(), ' ');
        // The description is cut before it is padded, since padded never shortens; otherwise a
        // long one would push the plan column out of line.
        out += line_number + "  " + statement::iso_text(d.line->date) + "  " + padded(d.line->check, 6) + " " + common::right_justify(amount_text(d.line->amount), 12) + "  " +
               padded(common::first_characters(d.line->description, worksheet::description_width), worksheet::description_width) +
               "  " + decision_text(d, context, plan) + "\n";
    }
    out += "ending balance per bank: " + ending_text(plan.ending, s) + "\n";
    if (const std::string note = import_note(o, plan, context); !note.empty()) out += note + "\n";
    out += summary(o, changes_of(plan), b) + "\n";
    if (why) out += causes_text(b.difference, why->explanation, why->gathered);
    return out;
}

std::string plan_json(const MatchOptions& o, const statement::Statement& s, const matching::Plan& plan, const Balances& b,
                      const PlanContext& context, const std::optional<Why>& why) {
    // The writer keeps a reference to this string, so it is declared first and outlives it.
    std::string out;
    JsonWriter w(out);
    w.begin_object();
    w.key("account").value(o.account);
    // True only when --apply was given and there was something to change; applying an empty plan
    // gives false.
    w.key("applied").value(o.apply && changes_of(plan) > 0);
    w.key("bank");
    side_json(w, b.bank);
    w.key("book");
    side_json(w, b.book);
    w.key("books").begin_object();
    w.key("days").value(matching::books_days);
    if (plan.books_first) {
        w.key("first").value(statement::iso_text(*plan.books_first));
        w.key("last").value(statement::iso_text(*plan.books_last));
    } else {
        w.key("first").null();
        w.key("last").null();
    }
    w.key("plan").value(books_head(plan));
    w.end_object();
    w.key("changes").value(changes_of(plan));
    w.key("difference").value(amount_text(b.difference));
    w.key("difference_cents").value(b.difference);
    const EndingDecision& e = plan.ending;
    // Indexed by e.kind, so the names must stand in the order of the enumerators' values. A kind
    // added or moved there needs the same change here.
    const char* kinds[] = {"enter", "unchanged", "none", "older"};
    w.key("ending_balance").begin_object();
    w.key("action").value(kinds[e.kind]);
    // With none and older the balance is left as it is, so there is no new amount and both keys
    // are absent, not null.
    if (e.kind != EndingDecision::none && e.kind != EndingDecision::older) {
        w.key("amount").value(amount_text(e.amount));
        w.key("cents").value(e.amount);
    }
    w.key("plan").value(ending_text(e, s));
    if (e.was) {
        w.key("was_cents").value(*e.was);
    } else {
        w.key("was_cents").null();
    }
    w.end_object();
    w.key("explain");
    // An account that reconciles has no causes, and the key is then written with null.
    if (why) {
        causes_json(w, b.difference, why->explanation, why->gathered);
    } else {
        w.null();
    }
    w.key("lines").begin_array();
    for (const Decision& d : plan.decisions) {
        const statement::StatementLine& l = *d.line;
        w.begin_object();
        w.key("action").value(matching::action_name(d.action));
        w.key("amount").value(amount_text(l.amount));
        // The object is absent when the books were not asked. A line in it does not by itself mean
        // a match, since a missing entry can carry one with the sign reversed; the state tells
        // which.
        if (d.in_books != matching::InBooks::not_asked) {
            w.key("books").begin_object();
            w.key("line");
            if (d.book) {
                book_line_json(w, *d.book);
            } else {
                w.null();
            }
            w.key("state").value(in_books_name(d.in_books));
            w.end_object();
        }
        w.key("cents").value(l.amount);
        w.key("check").value(l.check);
        w.key("date").value(statement::iso_text(l.date));
        // Keys that make sense for one action only are written for that action alone, so a reader
        // should look at "action" before expecting them.
        if (d.action == Action::deposit_split) {
            w.key("deposit_cents").value(d.deposit);
        }
        w.key("description").value(l.description);
        if (d.action == Action::clear_check) {
            // The same subtraction as in decision_text, but written even when it is 0.
            w.key("difference_cents").value(l.amount - d.entered);
            w.key("entered_cents").value(d.entered);
        }
        if (d.action == Action::not_outstanding) {
            w.key("journals").begin_array();
            for (const auto& j : d.journals) w.value(shown(j));
            w.end_array();
        }
        w.key("key").value(shown(d.key));
        if (d.action == Action::deposits_combined) {
            w.key("keys").begin_array();
            for (const auto& k : d.keys) w.value(shown(k));
            w.end_array();
        }
        w.key("line").value(l.line);
        w.key("plan").value(decision_text(d, context, plan));
        if (d.applied) {
            w.key("applied_before").begin_object();
            w.key("date").value(d.applied->date);
            w.key("file").value(d.applied->file);
            w.end_object();
        }
        // Zero stands for no earlier line, and the key is then left out.
        if (d.same_as_line) w.key("same_as_line").value(d.same_as_line);
        w.key("type").value(l.type);
        if (d.action == Action::deposit_split) {
            w.key("with_lines").begin_array();
            for (const int n : d.with_lines) w.value(n);
            w.end_array();
        }
        w.end_object();
    }
    w.end_array();
    w.key("reconciled").value(b.reconciled());
    w.key("settings").begin_object();
    w.key("adjust_words").begin_array();
    for (const auto& word : context.adjust_words) w.value(word);
    w.end_array();
    w.key("bank_account").value(context.bank_account);
    w.key("remembered").value(context.settings);
    w.end_object();
    w.key("statement").begin_object();
    if (s.account) {
        w.key("bank_account").begin_object();
        w.key("bank").value(s.account->bank);
        w.key("id").value(s.account->id);
        w.key("kind").value(s.account->kind);
        w.end_object();
    } else {
        w.key("bank_account").null();
    }
    if (s.closing) {
        w.key("closing_balance").begin_object();
        w.key("amount").value(amount_text(s.closing->amount));
        w.key("cents").value(s.closing->amount);
        w.key("date").value(statement::iso_text(s.closing->date));
        w.key("line").value(s.closing->line);
        w.end_object();
    } else {
        w.key("closing_balance").null();
    }
    w.key("encoding").value(s.encoding);
    w.key("file").value(source_name(o.statement));
    w.key("format").value(s.format);
    w.key("inferences").begin_array();
    for (const statement::Inference& i : s.inferences) {
        w.begin_object();
        w.key("line").value(i.line);
        w.key("value").value(i.value);
        w.key("what").value(i.what);
        w.end_object();
    }
    w.end_array();
    w.key("skipped").begin_array();
    for (const statement::SkippedLine& k : s.skipped) {
        w.begin_object();
        w.key("line").value(k.line);
        w.key("reason").value(k.reason);
        w.key("text").value(k.text);
        w.end_object();
    }
    w.end_array();
    w.key("transactions").value(static_cast<std::int64_t>(s.lines.size()));
    w.end_object();
    w.key("summary").value(summary(o, changes_of(plan), b));
    w.key("warnings").begin_array();
    for (const auto& warning : context.warnings) w.value(warning);
    w.end_array();
    w.end_object();
    // The writer holds its last block until finish(), so this must come before the return: a
    // document shorter than a block would otherwise come back empty.
    w.finish();
    return out;
}

// ledgpair explain: the warnings, the balances, the causes.
std::string why_text(const MatchOptions& o, const statement::Statement& s, const Balances& b, const PlanContext& context, const Why& why) {
    std::string out;
    for (const std::string& w : context.warnings) out += "warning: " + w + "\n";
    out += "account " + o.account + " with statement " + source_name(o.statement) + " (" + s.format + "), as match would leave it: " +
           balances_text(b) + "\n";
    return out + causes_text(b.difference, why.explanation, why.gathered);
}

// ledgpair explain --json; without a statement, `warnings` is null.
std::string why_json(const MatchOptions& o, const Balances& b, const std::vector<std::string>* warnings, const Why& why) {
    // A null `warnings` also stands for having no statement, and both keys are then null. A
    // statement without warnings gives an empty array instead.
    std::string out;
    JsonWriter w(out);
    w.begin_object();
    w.key("account").value(o.account);
    w.key("bank");
    side_json(w, b.bank);
    w.key("book");
    side_json(w, b.book);
    w.key("explain");
    causes_json(w, b.difference, why.explanation, why.gathered);
    w.key("reconciled").value(b.reconciled());
    w.key("statement");
    if (warnings) {
        w.value(source_name(o.statement));
    } else {
        w.null();
    }
    w.key("warnings");
    if (warnings) {
        w.begin_array();
        for (const auto& warning : *warnings) w.value(warning);
        w.end_array();
    } else {
        w.null();
    }
    w.end_object();
    w.finish();
    return out;
}


}  // namespace

// For a caller with no remembered settings or history: it fills in the default adjustment words
// and the account the statement names, then goes the same way as the full form.
MatchOutcome match_statement(const MatchOptions& o, const statement::Statement& s, std::optional<common::Cents> ending) {
    PlanContext context;
    context.adjust_words = matching::Options::default_adjust_texts();
    context.bank_account = s.account ? s.account->shown() : "the file names none";
    return match_statement(o, s, ending, context);
}

// Plans first, then checks the opening, and changes the worksheet only at the carry_out step under
// --apply. A refusal returns at once with no output text, so a caller has to look at
// outcome.refusal before using the rest.
MatchOutcome match_statement(const MatchOptions& o, const statement::Statement& s, std::optional<common::Cents> ending,
                             const PlanContext& given) {
    matching::Options options;
    options.adjust_texts = given.adjust_words;
    options.ending = ending;
    options.applied = given.applied;
    if (given.last_ending) options.last_closing = given.last_ending->date;
    const matching::Books books = matching::books_of_open_account();
    const matching::Plan plan = matching::plan(s, books, options);
    // A copy, because the opening check may add a warning and the caller's context is const.
    PlanContext context = given;
    std::vector<bool> applied(s.lines.size(), false);
    // Decisions and statement lines are paired by position. The second bound keeps the index
    // inside the flags, and a line without a decision stays false.
    for (std::size_t i = 0; i < plan.decisions.size() && i < applied.size(); ++i) applied[i] = plan.decisions[i].action == Action::applied_before;
    if (const auto opening = matching::check_opening(s, applied, context.last_ending)) {
        // Put in front so that it is read before the warnings the caller gave.
        context.warnings.insert(context.warnings.begin(), opening_text(*opening, *context.last_ending, context));
    }
    MatchOutcome outcome;
    // Tested before the plan's balances are used and before anything is carried out.
    if (plan.refusal) {
        outcome.refusal = refusal_of(*plan.refusal);
        return outcome;
    }
    // Only --apply carries the plan out: a plan's balances are its own.
    Balances b = balances_of(plan.bank_balance, plan.book_balance);
    // Gathered from the worksheet before the plan is carried out: it reckons the plan's changes in.
    std::optional<Why> why;
    if (!b.reconciled() || o.explain) {
        why.emplace();
        why->gathered = matching::gather(&plan, &s, &books, ledger::compute_book_balance(), b.difference);
        // The shift found while gathering is taken off first, so the items have to account only
        // for the rest: a difference of 1500 cents with a shift of 500 leaves 1000 to explain.
        why->explanation = matching::explain(b.difference - why->gathered.shift, why->gathered.items, why->gathered.skipped);
        matching::describe(why->gathered, why->explanation);
    }
    // Returns ahead of the --apply step, so asking for an explanation changes nothing even when
    // both are set, and the outcome carries only the text.
    if (o.explain) {
        MatchOutcome said;
        said.out = o.json ? why_json(o, b, &context.warnings, *why) : why_text(o, s, b, context, *why);
        return said;
    }
    if (o.apply) {
        if (const auto refused = matching::carry_out(plan)) {
            outcome.refusal = refusal_of(*refused);
            return outcome;
        }
        // From here on the figures are read from the worksheet as it now stands, not from the
        // plan's reckoning.
        b = balances();
    }
    outcome.changes = changes_of(plan);
    outcome.out = o.json ? plan_json(o, s, plan, b, context, why) : plan_text(o, s, plan, b, context, why);
    // An applied run keeps both forms whichever was asked for; the one already built for the
    // output is reused and only the other is made.
    if (o.apply) {
        outcome.text = o.json ? plan_text(o, s, plan, b, context, why) : outcome.out;
        outcome.json = o.json ? outcome.out : plan_json(o, s, plan, b, context, why);
        const std::vector<matching::LineIdentity> identities = matching::line_identities(s);
        for (std::size_t i = 0; i < plan.decisions.size(); ++i) {
            const Decision& d = plan.decisions[i];
            // A check not outstanding yet may be imported and cleared by the next run.
            if (d.action == Action::applied_before || d.action == Action::same_bank_id || d.action == Action::not_outstanding) continue;
            // Lines that needed no entry, such as those found in the books, are listed too, so
            // this list can be longer than the count of changes. The identities are taken by the
            // same position as the decisions.
            outcome.applied_lines.push_back({identities[i], d.line->line, statement::iso_text(d.line->date), d.line->amount});
            // The amount kept is the one entered for the check, not the bank's: entered -12000 and
            // banked -12500 keeps -12000.
            if (d.action == Action::clear_check) outcome.cleared.push_back({shown(d.key), d.entered});
        }
    }
    return outcome;
}

// Explains the open account as it stands, with no plan and no statement, and changes nothing
// through carry_out. The steps are those of match_statement, but the difference comes from the
// live balances.
std::string explain_worksheet(const MatchOptions& o) {
    const Balances b = balances();
    Why why;
    const matching::Books books = matching::books_of_open_account();
    // The two nulls stand for the plan and the statement, so the causes come from the worksheet
    // and the books alone.
    why.gathered = matching::gather(nullptr, nullptr, &books, ledger::compute_book_balance(), b.difference);
    why.explanation = matching::explain(b.difference - why.gathered.shift, why.gathered.items, why.gathered.skipped);
    matching::describe(why.gathered, why.explanation);
    if (o.json) return why_json(o, b, nullptr, why);
    std::string out = "account " + o.account + ", from its worksheet alone (a statement file shows its lines and the books' too): " +
                      balances_text(b) + "\n";
    return out + causes_text(b.difference, why.explanation, why.gathered);
}

}  // namespace cli
