/*
 * Turns tab-separated operation lines into changes to the open account's worksheet.
 * parse_operations checks the shape of each line without touching the worksheet; apply_operations
 * then runs the results in order through an Applier, which converts texts to the files' code page,
 * checks them against the worksheet as the earlier operations left it, and calls the worksheet and
 * ledger functions. Both halves should be given the same Reading: checked refuses a value that
 * does not fit, as typed cuts it to the size of the window's box. The first refusal ends the run,
 * and the operations before it stay applied.
 */
#include "cli/operations.h"

#include <set>

#include "common/code_page.h"
#include "common/amount.h"
#include "common/number_text.h"
#include "common/text.h"
#include "ledger/import.h"
#include "worksheet/balances.h"
#include "worksheet/entries.h"
#include "worksheet/lines.h"
#include "worksheet/side_order.h"
#include "worksheet/state.h"

namespace cli {

namespace {

// Empty fields are kept, so "delete", "bank" and an empty key are still three fields. There is
// always at least one field, which lets read_operation look at f[0] without asking.
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const auto tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) return fields;
        from = tab + 1;
    }
}

// Checks only what the line itself shows: the field count, the side and, when checked, empty
// fields. Whether a key exists or an amount fits is left to the Applier. On a refusal op may be
// half filled and is to be dropped.
std::optional<Refusal> read_operation(const std::vector<std::string>& f, int number, Reading reading, Operation& op) {
    const bool as_typed = reading == Reading::as_typed;
    const std::string& name = f[0];
    // The sizes compared below include the operation's name, while the message counts only the
    // fields after it: an add of four parts in all is told "got 3".
    auto wrong_count = [&](const char* expected) {
        return Refusal{number, name + " takes " + expected + ", got " + std::to_string(f.size() - 1)};
    };
    auto side_of = [&](const std::string& text) -> std::optional<int> {
        if (text == "bank") return worksheet::bank_side;
        if (text == "book") return worksheet::book_side;
        return std::nullopt;
    };
    op.line = number;
    if (name == "add" || name == "delete") {
        const bool add = name == "add";
        // An add without a description still needs its empty field between two tabs, or the count
        // is wrong.
        if (f.size() != (add ? 5u : 3u)) return wrong_count(add ? "4 fields" : "2 fields");
        const auto side = side_of(f[1]);
        if (!side) return Refusal{number, "unknown side \"" + f[1] + "\" (bank or book)"};
        op.kind = add ? Operation::add : Operation::remove;
        op.side = *side;
        op.key = f[2];
        if (add) {
            op.description = f[3];
            op.amount = f[4];
        }
        // In the window Enter writes nothing without both; as typed, that is
        // what the line does, and checked it is refused.
        if (as_typed) return std::nullopt;
        if (op.key.empty()) return Refusal{number, name + " needs a key"};
        if (add && op.amount.empty()) return Refusal{number, "add needs an amount"};
        return std::nullopt;
    }
    if (name == "ending-bank") {
        if (f.size() != 2) return wrong_count("1 field");
        op.kind = Operation::ending_bank;
        op.amount = f[1];
        if (op.amount.empty()) return Refusal{number, "ending-bank needs an amount"};
        return std::nullopt;
    }
    if (name == "ending-book") {
        if (f.size() > 2) return wrong_count("at most 1 field");
        op.kind = Operation::ending_book;
        // "ending-book" alone asks for the cash account's balance; with a tab and nothing after it
        // there are two fields, and the empty amount is refused in either reading.
        op.amount_given = f.size() == 2;
        if (op.amount_given) op.amount = f[1];
        if (op.amount_given && op.amount.empty()) {
            return Refusal{number, "ending-book has an empty amount (leave the field out for the cash account's balance)"};
        }
        return std::nullopt;
    }
    if (name == "import") {
        if (f.size() != 2) return wrong_count("1 field");
        op.kind = Operation::import;
        op.journal = f[1];
        // As typed, 0 or nothing at the journal prompt is the aborted import.
        if (as_typed) return std::nullopt;
        if (op.journal.empty()) return Refusal{number, "import needs a journal code"};
        if (op.journal == "0") return Refusal{number, "import: 0 names no journal (it is the answer that aborts an import)"};
        return std::nullopt;
    }
    return Refusal{number, "unknown operation \"" + name + "\""};
}

const char* side_name(int side) { return side == worksheet::bank_side ? "bank" : "book"; }

// What the window's boxes let the user type: 6 characters of key, 30 of
// description, the platform's default of an amount; 255 at the journal prompt.
constexpr std::size_t key_box_limit = 6;
constexpr std::size_t description_box_limit = 30;
constexpr std::size_t amount_box_limit = 32767;
constexpr std::size_t journal_prompt_limit = 255;
// The longest code a checked import accepts. As typed, only the prompt's limit above applies.
constexpr std::size_t journal_code_width = 4;

// An optional "-", digits, and optionally "." with one or two digits.
bool plain_decimal(std::string_view text) {
    // "-12.5" passes with one place. ".50" fails for want of a digit before the point, "12." for
    // having no places and "1.234" for having three; a plus sign, a blank or a thousands comma
    // fails too.
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t digits_from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == digits_from) return false;
    if (i == text.size()) return true;
    if (text[i] != '.') return false;
    const std::size_t places = text.size() - i - 1;
    if (places < 1 || places > 2) return false;
    for (std::size_t k = i + 1; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    return true;
}

// Looks the key up in the cleaned and padded form, the same one used for the other lookups here,
// so a short key needs no padding by the caller. The key must already be in the files' code page.
bool side_holds(int side, std::string_view key) {
    const worksheet::Side* s = worksheet::side_of(side);
    return s && worksheet::find_key(*s, worksheet::padded_key(worksheet::cleaned_key(key))).has_value();
}

// One operation, its values checked (or taken as typed), on the open account.
class Applier {
public:
    // Both pointers may be null: without cleared an import leaves nothing out, without applied
    // nothing is recorded. What they point to must outlive the Applier.
    explicit Applier(Reading reading, const ClearedChecks* cleared = nullptr, Applied* applied = nullptr)
        : reading_(reading), cleared_(cleared), applied_(applied) {}

    std::optional<Refusal> apply(const Operation& op, std::vector<Refusal>& warnings) {
        // Set before anything else, as refuse() and the warnings take their line number from it.
        line_ = op.line;
        switch (op.kind) {
        case Operation::add: return add(op);
        case Operation::remove: return remove(op, warnings);
        case Operation::ending_bank: return ending(worksheet::bank_side, op.amount);
        case Operation::ending_book:
            // The worksheet's own figure is turned into UTF-8 because ending() converts its text
            // back; it then passes the same checks as a given amount.
            return ending(worksheet::book_side, op.amount_given ? op.amount : common::to_utf8(worksheet::ending_balance_entry(worksheet::book_side).amount));
        case Operation::import: return import(op);
        }
        return refuse("unknown operation");
    }

private:
    std::optional<Refusal> refuse(std::string reason) const { return Refusal{line_, std::move(reason)}; }

    // The field in the files' code page, or the refusal saying why not.
    std::optional<Refusal> convert(const char* what, const std::string& text, std::string& out) const {
        // The lengths checked or cut later are those of the converted text, where each character
        // is one byte. An accented letter that takes two bytes in UTF-8 thus counts once towards
        // the 6 of a key.
        const auto converted = common::from_utf8(text);
        if (!converted) return refuse(std::string(what) + " \"" + text + "\" holds a character the files' code page (Windows-1252) does not have");
        out = *converted;
        return std::nullopt;
    }

    std::optional<Refusal> check_key(const std::string& typed, std::string& key) const {
        if (auto r = convert("key", typed, key)) return r;
        if (reading_ == Reading::as_typed) {
            key = key.substr(0, key_box_limit);
            return std::nullopt;
        }
        if (key.size() > worksheet::key_width) return refuse("key \"" + typed + "\" is longer than 6 characters");
        // front() and back() need a key that is not empty. read_operation refuses an empty one
        // when checked, and an Operation built elsewhere must keep to that.
        if (key.front() == ' ' || key.back() == ' ') return refuse("key \"" + typed + "\" begins or ends with a blank");
        if (common::has_control_character(key)) return refuse("key \"" + typed + "\" holds a control character");
        return std::nullopt;
    }

    // As typed, any text goes on, and the worksheet functions decide whether to take it. When
    // checked, the form is tested before the size, so the message says which of the two is wrong.
    std::optional<Refusal> check_amount(const std::string& text) const {
        if (reading_ == Reading::as_typed) return std::nullopt;
        if (!plain_decimal(text)) {
            return refuse("amount \"" + text + "\" is not a plain decimal (an optional -, digits, and . with one or two digits)");
        }
        if (!worksheet::read_line_amount(text)) return refuse("amount " + text + " is more than a list line can show");
        return std::nullopt;
    }

    // What clearing `key` at `figure` would book on the book side must fit a line.
    std::optional<Refusal> check_difference(const std::string& key, const std::string& figure) const {
        const worksheet::Side& bank = worksheet::state().bank;
        const auto at = worksheet::find_key(bank, worksheet::padded_key(worksheet::cleaned_key(key)));
        common::Cents deducted = 0;
        common::Cents difference = 0;
        // The tests run in this order because each needs the one before: the entry must be found
        // before its amount is read, and the difference worked out before it is measured. An entry
        // of 100.00 cleared at 98.50 leaves 1.50 that must fit a line; cleared at 100.00 it leaves
        // zero, which needs no line.
        if (!at || !common::to_cents(common::read_number(figure), deducted) ||
            !common::subtract_cents(deducted, worksheet::entry_amount(bank.lines, *at), difference) ||
            (difference != 0 && !worksheet::fits_line(difference))) {
            return refuse("clearing check " + common::to_utf8(key) + " at " + figure + " leaves a difference no list line can show for the book side");
        }
        return std::nullopt;
    }

    // Every check comes before the one call that changes the worksheet, so a line refused by a
    // check leaves it as it was. An amount such as "/98.50" clears the check with that key at
    // 98.50 and does not enter a new amount.
    std::optional<Refusal> add(const Operation& op) {
        // As typed, Enter writes nothing without a key and an amount.
        if (reading_ == Reading::as_typed && (op.key.empty() || op.amount.empty())) return std::nullopt;
        std::string key, description, amount;
        if (auto r = check_key(op.key, key)) return r;
        if (auto r = convert("description", op.description, description)) return r;
        if (auto r = convert("amount", op.amount, amount)) return r;
        const bool clearing = amount.starts_with('/');
        if (reading_ == Reading::as_typed) {
            // Cut after the conversion, so the limit counts characters and cannot split one in
            // two.
            description = description.substr(0, description_box_limit);
            amount = amount.substr(0, amount_box_limit);
        } else {
            if (description.size() > worksheet::description_width) {
                return refuse("description \"" + op.description + "\" is longer than 22 characters");
            }
            if (common::has_control_character(description)) return refuse("description \"" + op.description + "\" holds a control character");
            if (clearing && op.side != worksheet::bank_side) return refuse("a \"/\" amount clears checks on the bank side only");
            if (clearing) {
                // Only the difference goes into a line: the bank's figure may be any plain decimal.
                if (!plain_decimal(amount.substr(1))) {
                    return refuse("amount \"" + op.amount.substr(1) + "\" is not a plain decimal (an optional -, digits, and . with one or two digits)");
                }
                // Must come before the difference is checked and before the lookup below, which
                // uses its result without testing it.
                if (!side_holds(op.side, key)) return refuse("the bank side holds no entry " + op.key + " to clear");
                if (auto r = check_difference(key, amount.substr(1))) return r;
                if (applied_) {
                    // The entry's amount is read while the entry still stands as it was, before
                    // add_or_replace_entry acts on it. The record is made ahead of that call, so
                    // cleared is to be relied on only when the run ends without a refusal.
                    const worksheet::Side& bank = worksheet::state().bank;
                    const auto at = worksheet::find_key(bank, worksheet::padded_key(worksheet::cleaned_key(key)));
                    applied_->cleared.push_back({common::to_utf8(worksheet::cleaned_key(key)), worksheet::entry_amount(bank.lines, *at)});
                }
            } else if (auto r = check_amount(amount)) {
                return r;
            }
            // Only a new key needs room. On a side already at max_entries, an add for a key it
            // holds replaces that entry and is let through.
            if (!clearing && !side_holds(op.side, key) &&
                worksheet::side_of(op.side)->lines.size() >= static_cast<std::size_t>(worksheet::max_entries)) {
                return refuse(std::string("the ") + side_name(op.side) + " side is full (32767 entries)");
            }
        }
        // The last word in both readings: as typed, an amount that was not checked above can still
        // be refused here.
        if (!worksheet::add_or_replace_entry(op.side, key, description, amount)) {
            return refuse(std::string(side_name(op.side)) + " entry " + op.key +
                          " refused: the amount cannot be shown in a list line, or the side is full");
        }
        worksheet::refresh_balances();
        return std::nullopt;
    }

    // A key the side does not hold is treated by reading: checked, it is refused and the run
    // stops; as typed, it becomes a warning and the run goes on.
    std::optional<Refusal> remove(const Operation& op, std::vector<Refusal>& warnings) {
        std::string key;
        // A delete's key is no typed one: Delete entry cleans it before it
        // cuts it to 6 characters, so it is passed on whole.
        if (reading_ == Reading::as_typed) {
            if (auto r = convert("key", op.key, key)) return r;
        } else if (auto r = check_key(op.key, key)) {
            return r;
        }
        if (reading_ == Reading::checked && !side_holds(op.side, key)) {
            return refuse(std::string("the ") + side_name(op.side) + " side holds no entry " + op.key);
        }
        if (!worksheet::delete_entry(op.side, key)) {
            warnings.push_back({line_, std::string("no ") + side_name(op.side) + " line has the key " + op.key});
        }
        return std::nullopt;
    }

    // Serves both sides. The amount is cut only as typed, and check_amount then lets it by,
    // leaving the decision to enter_ending_balance.
    std::optional<Refusal> ending(int side, const std::string& typed) {
        std::string amount;
        if (auto r = convert("amount", typed, amount)) return r;
        if (reading_ == Reading::as_typed) amount = amount.substr(0, amount_box_limit);
        if (auto r = check_amount(amount)) return r;
        if (!worksheet::enter_ending_balance(side, amount)) {
            return refuse(std::string("ending balance per ") + side_name(side) +
                          " refused: the amount cannot be shown in a list line, or the side is full");
        }
        return std::nullopt;
    }

    std::optional<Refusal> import(const Operation& op) {
        std::string journal;
        if (auto r = convert("journal", op.journal, journal)) return r;
        if (reading_ == Reading::as_typed) {
            // As typed, an empty code or "0" is passed on to import_checks like any other.
            journal = journal.substr(0, journal_prompt_limit);
        } else if (journal.size() > journal_code_width || !ledger::journal_holds(journal)) {
            return refuse("no journal line has the journal code \"" + op.journal + "\"");
        }
        // Checked, what a recorded reconciliation cleared stays cleared.
        std::set<std::string> days;
        // Stays empty as typed or when no cleared checks are known. Otherwise import_checks is
        // handed this test, which also notes in days when the checks left out were cleared; days
        // is a set, so each day is named once and in order.
        ledger::LeaveOut leave_out;
        if (reading_ == Reading::checked && cleared_ && !cleared_->empty()) {
            leave_out = [&](std::string_view key, common::Cents cents) {
                // The recorded keys are UTF-8, hence the conversion. A key can have several
                // records, so the amount decides: with check 101 recorded as cleared at 2500
                // cents, a 101 of 2500 is left out and a 101 of 3000 is brought in.
                const auto [from, to] = cleared_->equal_range(common::to_utf8(key));
                for (auto it = from; it != to; ++it) {
                    if (it->second.first != cents) continue;
                    days.insert(it->second.second);
                    return true;
                }
                return false;
            };
        }
        const ledger::ImportResult result = ledger::import_checks(journal, leave_out);
        // Done before the refusals are looked at, since checks may have been entered even when
        // others were refused.
        worksheet::refresh_balances();
        if (applied_) {
            // With 3 entered, 1 already there and 2 left out, this reads "brought in 3 checks of
            // journal 5, 1 of them outstanding already; 2 left out, cleared on" and then the days,
            // parted by commas.
            std::string said = "brought in " + std::to_string(result.entered) + (result.entered == 1 ? " check" : " checks") + " of journal " + op.journal;
            if (result.already > 0) said += ", " + std::to_string(result.already) + " of them outstanding already";
            if (result.left_out > 0) {
                std::string on;
                for (const auto& d : days) on += (on.empty() ? "" : ", ") + d;
                said += "; " + std::to_string(result.left_out) + " left out, cleared on " + on;
            }
            applied_->imports.push_back(said);
        }
        // A single refused check makes the whole operation a refusal, though the summary above has
        // been recorded by then and the checks that were entered remain.
        if (result.refused == 0) return std::nullopt;
        return refuse(std::to_string(result.refused) + " of the checks of journal " + op.journal +
                      " refused: an amount no list line can show, or a full bank side");
    }

    Reading reading_;
    const ClearedChecks* cleared_;
    Applied* applied_;
    int line_ = 0;
};

}  // namespace

// Stops at the first bad line. The operations read before it are still in the result, so error
// must be looked at before any are applied. Blank and comment lines are counted, so a refusal's
// number is the line's place in the input.
Parsed parse_operations(std::istream& in, Reading reading) {
    Parsed parsed;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        // A byte-order mark some editors put first is no part of the line.
        if (number == 1 && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        // getline removes only the newline. Left in, the carriage return of a CRLF file would end
        // up in the last field.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // A comment needs its # in the first column; with a blank before it the line is read as an
        // operation and refused as unknown.
        if (common::trim_blanks(text).empty() || text.starts_with('#')) continue;
        Operation op;
        if (auto error = read_operation(split_tabs(text), number, reading, op)) {
            parsed.error = error;
            return parsed;
        }
        parsed.operations.push_back(op);
    }
    return parsed;
}

// The count covers only operations carried out: if the third of five is refused, operations is 2,
// and the changes of those two remain on the worksheet for the caller to keep or drop.
Applied apply_operations(const std::vector<Operation>& operations, Reading reading, const ClearedChecks& cleared) {
    Applied applied;
    for (const auto& op : operations) {
        // A fresh Applier each time, so operations affect one another only through the worksheet
        // and through applied.
        applied.refusal = Applier(reading, &cleared, &applied).apply(op, applied.warnings);
        if (applied.refusal) return applied;
        ++applied.operations;
    }
    return applied;
}

// Runs one operation with no cleared checks and no record, so an import through here leaves no
// check out and reports nothing beyond a refusal.
std::optional<Refusal> apply_operation(const Operation& operation, Reading reading, std::vector<Refusal>& warnings) {
    return Applier(reading).apply(operation, warnings);
}

}  // namespace cli
