// ledgpair match: the bank's statement file worked into the account's
// worksheet line by line, each line decided on the worksheet as the lines
// before left it and carried out through apply's own checked operations, so
// that the plan is what typing it into the window would do.
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli/balances.h"
#include "common/code_page.h"
#include "cli/company.h"
#include "cli/match.h"
#include "common/number_format.h"
#include "common/number_text.h"
#include "common/record_file.h"
#include "common/text.h"
#include "ledger/import.h"
#include "ledger/ledger_files.h"
#include "worksheet/lines.h"
#include "worksheet/open_account.h"
#include "worksheet/side_order.h"
#include "worksheet/state.h"

namespace cli {

using statement::Date;
using statement::Statement;
using statement::StatementLine;
using statement::StatementRead;

namespace {

const std::vector<std::string> default_adjust_texts = {"SERVICE CHARGE", "SERVICE FEE", "MONTHLY FEE", "INTEREST", "NSF", "OVERDRAFT"};
// OFX's types for what the bank charged or credited on its own.
const std::set<std::string> adjustment_types = {"FEE", "SRVCHG", "INT", "DIV"};

enum class Action { clear_check, not_outstanding, deposit_arrived, book_adjustment, entered_before, in_both, nothing };

const char* action_name(Action a) {
    switch (a) {
    case Action::clear_check: return "clear_check";
    case Action::not_outstanding: return "not_outstanding";
    case Action::deposit_arrived: return "deposit_arrived";
    case Action::book_adjustment: return "book_adjustment";
    case Action::entered_before: return "entered_before";
    case Action::in_both: return "in_both";
    case Action::nothing: return "nothing";
    }
    return "";
}

struct Planned {
    const StatementLine* line = nullptr;
    Action action = Action::in_both;
    std::string key;              // UTF-8: the entry cleared, deleted, added or found
    common::Cents entered = 0;    // a cleared check's amount as it stood on the bank side
    std::vector<std::string> journals;  // not outstanding: the journals that hold the check
    std::string text;             // the plan in words
};

struct EndingPlan {
    enum Kind { enter, unchanged, none } kind = none;
    common::Cents amount = 0;
    std::optional<common::Cents> was;
    std::string text;
};

Operation operation(Operation::Kind kind) {
    Operation op;
    op.kind = kind;
    return op;
}

std::string amount_text(common::Cents cents) { return common::format_cents(cents, common::amount_mask); }

// A key and a check number name the same check when both are figures of
// the same value (01044 is 1044), or, when either is not, when they are equal.
bool same_check(std::string_view key, std::string_view number) {
    if (statement::all_digits(key) && statement::all_digits(number)) {
        const auto significant = [](std::string_view t) {
            const auto first = t.find_first_not_of('0');
            return first == std::string_view::npos ? std::string_view("0") : t.substr(first);
        };
        return significant(key) == significant(number);
    }
    return key == number;
}

std::string entry_key(std::string_view line) { return std::string(worksheet::cleaned_key(worksheet::line_key(line))); }

// The position of a side's entry with this key, as the core's operations find it.
std::optional<std::size_t> held(const worksheet::Side& side, std::string_view key) {
    return worksheet::find_key(side, worksheet::padded_key(key));
}

char folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_word_character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
}

// Whether `text` holds `word` as whole words, case aside: NSF is in
// "NSF FEE", not in "TRANSFER".
bool holds_words(std::string_view text, std::string_view word) {
    if (word.empty() || word.size() > text.size()) return false;
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t k = 0; k < word.size() && same; ++k) same = folded(text[at + k]) == folded(word[k]);
        if (!same) continue;
        const bool starts = at == 0 || !is_word_character(text[at - 1]) || !is_word_character(word.front());
        const bool ends = at + word.size() == text.size() || !is_word_character(text[at + word.size()]) || !is_word_character(word.back());
        if (starts && ends) return true;
    }
    return false;
}

// An ordinal of a day that orders dates and tells roughly how far apart they are.
int day_ordinal(int year, int month, int day) { return (year * 12 + month - 1) * 31 + day; }

// The date a DPmmdd key carries, in the year that puts it nearest the
// statement line's date; nothing for any other key.
std::optional<int> deposit_key_date(std::string_view key, Date near) {
    if (key.size() != 6 || (key[0] != 'D' && key[0] != 'd') || (key[1] != 'P' && key[1] != 'p') || !statement::all_digits(key.substr(2))) {
        return std::nullopt;
    }
    const int month = (key[2] - '0') * 10 + (key[3] - '0');
    const int day = (key[4] - '0') * 10 + (key[5] - '0');
    if (!statement::make_date(2000, month, day)) return std::nullopt;  // a leap year: 0229 is a day too
    const int target = day_ordinal(near.year, near.month, near.day);
    int best = day_ordinal(near.year, month, day);
    for (const int year : {near.year - 1, near.year + 1}) {
        const int candidate = day_ordinal(year, month, day);
        if (std::abs(candidate - target) < std::abs(best - target)) best = candidate;
    }
    return best;
}

class Planner {
public:
    explicit Planner(std::vector<std::string> adjust_texts) : adjust_texts_(std::move(adjust_texts)) {
        ledger::visit_journal_lines([&](const ledger::JournalLine& l) {
            if (l.account == ledger::ledger_state().cash_account_key) cash_lines_.push_back(l);
            return true;
        });
    }

    // The plan for one statement line, carried out on the worksheet in memory.
    std::optional<Refusal> plan(const StatementLine& line) {
        Planned p;
        p.line = &line;
        std::optional<Refusal> refusal;
        if (line.amount == 0) {
            p.action = Action::nothing;
            p.text = "0.00, nothing to enter";
        } else if (!line.check.empty() && line.amount < 0) {
            refusal = check(line, p);
        } else if (const auto key = line.amount > 0 ? deposit_in_transit(line) : std::nullopt) {
            refusal = deposit_arrived(line, *key, p);
        } else if (is_adjustment(line)) {
            refusal = adjustment(line, p);
        } else {
            p.action = Action::in_both;
            p.text = "in both, nothing to enter";
        }
        if (!refusal) planned_.push_back(std::move(p));
        return refusal;
    }

    std::optional<Refusal> ending(std::optional<common::Cents> closing, const std::string& source, int line) {
        const worksheet::Side& bank = worksheet::state().bank;
        if (const auto at = held(bank, worksheet::ending_key)) ending_.was = worksheet::line_amount(bank.lines[*at]);
        const std::string was = ending_.was ? amount_text(*ending_.was) : "none entered";
        if (!closing) {
            ending_.kind = EndingPlan::none;
            ending_.text = "left as it is (" + was + "): the statement gives no closing balance; --ending AMOUNT gives one";
            return std::nullopt;
        }
        ending_.amount = *closing;
        if (ending_.was == closing) {
            ending_.kind = EndingPlan::unchanged;
            ending_.text = amount_text(*closing) + " already, nothing to enter";
            return std::nullopt;
        }
        ending_.kind = EndingPlan::enter;
        ending_.text = "enter " + amount_text(*closing) + ", " + source + " (was " + was + ")";
        Operation op = operation(Operation::ending_bank);
        op.amount = amount_text(*closing);
        op.line = line;
        return carry_out(op);
    }

    const std::vector<Planned>& planned() const { return planned_; }
    const EndingPlan& ending_plan() const { return ending_; }
    int changes() const { return changes_; }

private:
    std::optional<Refusal> carry_out(const Operation& op) {
        std::vector<Refusal> warnings;
        if (auto refusal = apply_operation(op, Reading::checked, warnings)) return refusal;
        ++changes_;
        return std::nullopt;
    }

    std::optional<Refusal> check(const StatementLine& line, Planned& p) {
        const worksheet::Side& bank = worksheet::state().bank;
        const auto number = common::from_utf8(line.check);
        for (const std::string& stored : bank.lines) {
            if (worksheet::is_ending_line(stored)) continue;
            const std::string key = entry_key(stored);
            if (!number || !same_check(key, *number) || !held(bank, key)) continue;
            const std::string& cleared = bank.lines[*held(bank, key)];
            p.action = Action::clear_check;
            p.key = common::to_utf8(key);
            p.entered = worksheet::line_amount(cleared);
            // The check's own description goes with the "/" entry, as the
            // bookkeeper types it: a difference goes to the book side under it.
            Operation op = operation(Operation::add);
            op.side = worksheet::bank_side;
            op.key = p.key;
            op.description = common::to_utf8(common::trim_right_blanks(worksheet::line_description(cleared)));
            op.amount = "/" + amount_text(line.amount);
            op.line = line.line;
            if (auto refusal = carry_out(op)) return refusal;
            // Taken, so the amount fits a list line and the difference is no overflow.
            p.text = "clear check " + p.key;
            if (p.entered != line.amount) {
                p.text += ", entered " + amount_text(p.entered) + ": " + amount_text(line.amount - p.entered) + " to the book side";
            }
            return std::nullopt;
        }
        p.action = Action::not_outstanding;
        for (const auto& l : cash_lines_) {
            const std::string journal = common::to_utf8(common::trim_right_blanks(l.journal));
            if (number && same_check(common::trim_blanks(l.check), *number) &&
                std::find(p.journals.begin(), p.journals.end(), journal) == p.journals.end()) {
                p.journals.push_back(journal);
            }
        }
        p.text = "not outstanding here: ";
        if (p.journals.empty()) {
            p.text += "cleared before, or never entered";
        } else {
            std::string names;
            for (const auto& j : p.journals) names += (names.empty() ? "" : ", ") + j;
            p.text += "journal " + names + " has it";
        }
        return std::nullopt;
    }

    // The deposit in transit that money in of this amount is: of several,
    // the one whose DPmmdd key is earliest and not after the line's date,
    // else the first in line order.
    std::optional<std::string> deposit_in_transit(const StatementLine& line) const {
        const worksheet::Side& bank = worksheet::state().bank;
        const int line_day = day_ordinal(line.date.year, line.date.month, line.date.day);
        std::optional<std::string> first, earliest;
        int earliest_day = 0;
        for (const std::string& stored : bank.lines) {
            // What the report counts as a deposit in transit or other bank entry.
            if (worksheet::is_ending_line(stored) || common::read_number(worksheet::line_key(stored)) != 0) continue;
            if (worksheet::line_amount(stored) != line.amount) continue;
            const std::string key = entry_key(stored);
            if (!held(bank, key)) continue;
            if (!first) first = key;
            const auto dated = deposit_key_date(key, line.date);
            if (dated && *dated <= line_day && (!earliest || *dated < earliest_day)) {
                earliest = key;
                earliest_day = *dated;
            }
        }
        return earliest ? earliest : first;
    }

    std::optional<Refusal> deposit_arrived(const StatementLine& line, const std::string& key, Planned& p) {
        p.action = Action::deposit_arrived;
        p.key = common::to_utf8(key);
        p.text = "delete deposit in transit " + p.key + ": it has arrived";
        Operation op = operation(Operation::remove);
        op.side = worksheet::bank_side;
        op.key = p.key;
        op.line = line.line;
        return carry_out(op);
    }

    bool is_adjustment(const StatementLine& line) const {
        if (adjustment_types.contains(line.type)) return true;
        return std::any_of(adjust_texts_.begin(), adjust_texts_.end(),
                           [&](const std::string& t) { return holds_words(line.description, t) || holds_words(line.memo, t); });
    }

    std::optional<Refusal> adjustment(const StatementLine& line, Planned& p) {
        const worksheet::Side& book = worksheet::state().book;
        char stem_text[8];
        std::snprintf(stem_text, sizeof stem_text, "S%02d%02d", line.date.month, line.date.day);
        const std::string stem = stem_text;
        const std::string description = common::first_characters(line.description, worksheet::description_width);
        const auto stored_description = common::from_utf8(description);
        // The same charge entered by an earlier run, each such entry standing for one line.
        for (const std::string& stored : book.lines) {
            const std::string key = entry_key(stored);
            if (key.size() != stem.size() + 1 || !key.starts_with(stem) || key.back() < 'A' || key.back() > 'Z') continue;
            if (claimed_.contains(key) || !stored_description || worksheet::line_amount(stored) != line.amount ||
                common::trim_right_blanks(worksheet::line_description(stored)) != common::trim_right_blanks(*stored_description)) {
                continue;
            }
            claimed_.insert(key);
            p.action = Action::entered_before;
            p.key = key;
            p.text = "book adjustment " + key + " entered before, nothing to enter";
            return std::nullopt;
        }
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const std::string key = stem + letter;
            if (held(book, key)) continue;
            claimed_.insert(key);
            p.action = Action::book_adjustment;
            p.key = key;
            p.text = "add book adjustment " + key;
            Operation op = operation(Operation::add);
            op.side = worksheet::book_side;
            op.key = key;
            op.description = description;
            op.amount = amount_text(line.amount);
            op.line = line.line;
            return carry_out(op);
        }
        return Refusal{line.line, "no key " + stem + "A to " + stem + "Z is free on the book side for this adjustment"};
    }

    std::vector<std::string> adjust_texts_;
    std::vector<ledger::JournalLine> cash_lines_;
    std::set<std::string> claimed_;
    std::vector<Planned> planned_;
    EndingPlan ending_;
    int changes_ = 0;
};

// Blank-padded to `width` characters of UTF-8.
std::string padded(const std::string& text, std::size_t width) {
    const std::size_t n = common::character_count(text);
    return n >= width ? text : text + std::string(width - n, ' ');
}

std::string summary(const MatchOptions& o, int changes, const Balances& b) {
    const std::string figures = balances_text(b);
    if (changes == 0) return "nothing to do for account " + o.account + ": " + figures;
    const std::string count = std::to_string(changes) + " change" + (changes == 1 ? "" : "s");
    if (o.apply) return "applied " + count + " to account " + o.account + ": " + figures;
    return "plan of " + count + " to account " + o.account + " (nothing written; --apply makes them): " + figures;
}

// Checks the journal has that the bank side lacks: most likely not imported yet.
std::string import_note(const MatchOptions& o, const Planner& planner) {
    int count = 0;
    std::string journal;
    for (const Planned& p : planner.planned()) {
        if (p.action != Action::not_outstanding || p.journals.empty()) continue;
        ++count;
        if (journal.empty()) journal = p.journals.front();
    }
    if (count == 0) return "";
    return std::to_string(count) + (count == 1 ? " check" : " checks") + " not outstanding here " + (count == 1 ? "is" : "are") +
           " in journal " + journal + ": unless cleared before, import " + journal + " first: printf 'import\\t" + journal +
           "\\n' | ledgpair apply " + o.directory + " " + o.account;
}

std::string plan_text(const MatchOptions& o, const Statement& s, const Planner& planner, const Balances& b) {
    std::string out = "account " + o.account + ", statement " + o.statement + " (" + s.format + "): " +
                      std::to_string(s.lines.size()) + " transaction" + (s.lines.size() == 1 ? "" : "s") + "\n";
    out += "  line  date        check        amount  description             plan\n";
    for (const Planned& p : planner.planned()) {
        char head[64];
        std::snprintf(head, sizeof head, "%6d  %s  ", p.line->line, statement::iso_text(p.line->date).c_str());
        out += head + padded(p.line->check, 6) + " " + common::right_justify(amount_text(p.line->amount), 12) + "  " +
               padded(common::first_characters(p.line->description, worksheet::description_width), worksheet::description_width) + "  " +
               p.text + "\n";
    }
    out += "ending balance per bank: " + planner.ending_plan().text + "\n";
    if (const std::string note = import_note(o, planner); !note.empty()) out += note + "\n";
    out += summary(o, planner.changes(), b) + "\n";
    return out;
}

nlohmann::json plan_json(const MatchOptions& o, const Statement& s, const Planner& planner, const Balances& b) {
    nlohmann::json lines = nlohmann::json::array();
    for (const Planned& p : planner.planned()) {
        nlohmann::json l = {{"line", p.line->line},
                            {"date", statement::iso_text(p.line->date)},
                            {"amount", amount_text(p.line->amount)},
                            {"cents", p.line->amount},
                            {"check", p.line->check},
                            {"description", p.line->description},
                            {"type", p.line->type},
                            {"action", action_name(p.action)},
                            {"key", p.key},
                            {"plan", p.text}};
        if (p.action == Action::clear_check) {
            l["entered_cents"] = p.entered;
            l["difference_cents"] = p.line->amount - p.entered;
        }
        if (p.action == Action::not_outstanding) l["journals"] = p.journals;
        lines.push_back(l);
    }
    const EndingPlan& e = planner.ending_plan();
    const char* kinds[] = {"enter", "unchanged", "none"};
    nlohmann::json ending = {{"action", kinds[e.kind]}, {"plan", e.text}};
    if (e.kind != EndingPlan::none) {
        ending["amount"] = amount_text(e.amount);
        ending["cents"] = e.amount;
    }
    ending["was_cents"] = e.was ? nlohmann::json(*e.was) : nlohmann::json(nullptr);
    nlohmann::json closing = nullptr;
    if (s.closing) {
        closing = {{"amount", amount_text(s.closing->amount)}, {"cents", s.closing->amount}, {"date", statement::iso_text(s.closing->date)},
                   {"line", s.closing->line}};
    }
    const auto side = [](common::Cents c) { return nlohmann::json{{"adjusted_balance", amount_text(c)}, {"adjusted_balance_cents", c}}; };
    return {{"account", o.account},
            {"statement", {{"file", o.statement}, {"format", s.format}, {"transactions", s.lines.size()}, {"closing_balance", closing}}},
            {"applied", o.apply && planner.changes() > 0},
            {"lines", lines},
            {"ending_balance", ending},
            {"changes", planner.changes()},
            {"summary", summary(o, planner.changes(), b)},
            {"bank", side(b.bank)},
            {"book", side(b.book)},
            {"difference", amount_text(b.difference)},
            {"difference_cents", b.difference},
            {"reconciled", b.reconciled()}};
}

}  // namespace

MatchOutcome match_statement(const MatchOptions& o, const Statement& s, std::optional<common::Cents> ending) {
    Planner planner(o.adjust.empty() ? default_adjust_texts : o.adjust);
    MatchOutcome outcome;
    std::optional<Refusal>& refusal = outcome.refusal;
    for (const StatementLine& line : s.lines) {
        if ((refusal = planner.plan(line))) break;
    }
    if (!refusal) {
        if (ending) {
            refusal = planner.ending(ending, "as --ending gives", 0);
        } else if (s.closing) {
            refusal = planner.ending(s.closing->amount, "the statement's closing balance of " + statement::iso_text(s.closing->date), s.closing->line);
        } else {
            refusal = planner.ending(std::nullopt, "", 0);
        }
    }
    if (refusal) return outcome;
    const Balances b = balances();
    outcome.changes = planner.changes();
    outcome.out = o.json ? plan_json(o, s, planner, b).dump(2) + "\n" : plan_text(o, s, planner, b);
    return outcome;
}

int match(const MatchOptions& o) {
    std::optional<common::Cents> ending;
    if (!o.ending.empty()) {
        ending = statement::read_statement_amount(o.ending);
        if (!ending) {
            complain("--ending \"" + o.ending + "\" is not an amount (like 22625.34 or 22,625.34)");
            return exit_usage;
        }
    }
    for (const auto& t : o.adjust) {
        if (statement::collapse_blanks(t).empty()) {
            complain("--adjust needs a text to look for");
            return exit_usage;
        }
    }
    const auto bytes = read_whole_file(o.statement, "cannot read " + o.statement + ": it is a directory");
    if (!bytes) return exit_failure;
    const StatementRead read = statement::read_statement(o.statement, *bytes);
    if (read.error) {
        complain(o.statement + (read.error->line > 0 ? ":" + std::to_string(read.error->line) : "") + ": " + read.error->reason);
        return exit_failure;
    }

    // Only --apply may write: a plan opens the account only to look.
    const auto purpose = o.apply ? worksheet::Purpose::change : worksheet::Purpose::look;
    // Opening for writing creates a new account's worksheet files; unless the plan is written, they go again.
    const std::vector<std::string> created =
        o.apply ? missing_files(worksheet_files(o.directory, o.account)) : std::vector<std::string>{};
    if (const int status = open_account(o.directory, o.account, purpose, o.wait_seconds); status != exit_ok) return status;
    const MatchOutcome outcome = match_statement(o, read.statement, ending);
    const bool write = o.apply && !outcome.refusal && outcome.changes > 0;
    if (o.apply) {
        if (end_change(o.account, created, write) != exit_ok) return exit_failure;
    } else {
        worksheet::leave_account_unwritten();
    }
    if (const auto& refusal = outcome.refusal) {
        complain((refusal->line > 0 ? o.statement + ":" + std::to_string(refusal->line) : std::string("--ending")) + ": " + refusal->reason);
        complain("nothing was changed");
        return exit_failure;
    }
    std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout);
    return exit_ok;
}

}  // namespace cli
