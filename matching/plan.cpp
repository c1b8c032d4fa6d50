#include "matching/plan.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/ascii.h"
#include "common/code_page.h"
#include "common/number_format.h"
#include "common/number_text.h"
#include "common/text.h"
#include "ledger/import.h"
#include "worksheet/balances.h"
#include "worksheet/entries.h"
#include "worksheet/lines.h"
#include "worksheet/state.h"

namespace matching {

namespace {

// OFX's types for what the bank charged or credited on its own.
const std::set<std::string, std::less<>> adjustment_types = {"FEE", "SRVCHG", "INT", "DIV"};

bool is_word_character(char c) { return common::is_ascii_alphanumeric(c) || static_cast<unsigned char>(c) >= 0x80; }

// Whether `text` holds `word` as whole words, case aside: NSF is in
// "NSF FEE", not in "TRANSFER".
bool holds_words(std::string_view text, std::string_view word) {
    if (word.empty() || word.size() > text.size()) return false;
    const char first = common::ascii_upper(word.front());
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        // The first letter alone turns most places away, cheaply.
        if (common::ascii_upper(text[at]) != first || !common::equal_ignoring_case(text.substr(at, word.size()), word)) continue;
        const bool starts = at == 0 || !is_word_character(text[at - 1]) || !is_word_character(word.front());
        const bool ends = at + word.size() == text.size() || !is_word_character(text[at + word.size()]) || !is_word_character(word.back());
        if (starts && ends) return true;
    }
    return false;
}

// Keys and check numbers of up to 8 bytes as one number for the look-ups:
// a worksheet key has at most 6, so a longer number names no entry.
constexpr std::size_t packed_width = 8;
std::optional<std::uint64_t> packed(std::string_view text) {
    if (text.size() > packed_width - 1) return std::nullopt;
    std::uint64_t value = text.size();
    for (const char c : text) value = value << 8 | static_cast<unsigned char>(c);
    return value;
}

// A check number as the figures that matter: 01044 is 1044. A key and a
// check number name one check when both are figures of one value, or, when
// either is not all figures, when they are the same text.
std::string_view significant(std::string_view figures) {
    const auto first = figures.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view("0") : figures.substr(first);
}

// An ordinal of a day that orders dates and tells roughly how far apart they are.
int day_ordinal(int year, int month, int day) { return (year * 12 + month - 1) * 31 + day; }

// The date a DPmmdd key carries, in the year that puts it nearest the
// statement line's date; nothing for any other key.
std::optional<int> deposit_key_date(std::string_view key, statement::Date near) {
    if (key.size() != 6 || common::ascii_upper(key[0]) != 'D' || common::ascii_upper(key[1]) != 'P' || !statement::all_digits(key.substr(2))) {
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

struct Entry {
    // The key, cleaned, held here: taken from the line's head, so that the
    // model of a full side reads no line's text.
    char key_bytes[worksheet::key_width] = {};
    std::uint8_t key_size = 0;
    std::uint32_t line = 0;    // its place on the side
    common::Cents cents = 0;   // once known: a side's checks are read only when one is cleared
    bool cents_known = false;
    bool present = true;
    std::uint32_t next = none;         // the next entry of the same key or figures, in line order
    std::uint32_t next_amount = none;  // the next entry of the same amount, in line order

    static constexpr std::uint32_t none = UINT32_MAX;

    std::string_view key() const { return {key_bytes, key_size}; }
};

// A book adjustment of the form an earlier run enters.
struct Adjustment {
    std::string_view key;
    std::string_view description;  // as the line shows it, blanks on the right taken off
    common::Cents cents = 0;
};

// S + mmdd + a letter: the keys of the bank's charges and credits.
bool is_adjustment_key(std::string_view key) { return key.size() == 6 && key[0] == 'S' && key.back() >= 'A' && key.back() <= 'Z'; }

// Entries found by one look-up (a key, a check's figures, an amount): the
// first of each chained to the next, in line order, so that a side of many
// entries costs one table slot per look-up, not a list each. The slots are
// one array probed in turn from a multiplied hash: a full side's look-ups
// touch no nodes and divide nothing.
template <typename Key, std::uint32_t Entry::*Next>
class Chains {
public:
    void add(const Key& key, std::vector<Entry>& entries, std::uint32_t at) {
        if (2 * (used_ + 1) > slots_.size()) grow();
        Slot& slot = find(key);
        if (slot.first == Entry::none) {
            slot = {key, at, at};
            ++used_;
            return;
        }
        entries[slot.last].*Next = at;
        slot.last = at;
    }
    std::uint32_t first(const Key& key) const {
        if (slots_.empty()) return Entry::none;
        return const_cast<Chains*>(this)->find(key).first;
    }
    void reserve(std::size_t n) {
        while (slots_.size() < 2 * n) grow();
    }

private:
    struct Slot {
        Key key{};
        std::uint32_t first = Entry::none;  // none: an empty slot
        std::uint32_t last = Entry::none;
    };

    // The key's slot, or the empty one where it would go.
    Slot& find(const Key& key) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15u) >> shift_) & mask;
        while (slots_[i].first != Entry::none && slots_[i].key != key) i = (i + 1) & mask;
        return slots_[i];
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : 2 * old.size(), Slot{});
        shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots_.size()));
        for (const Slot& s : old) {
            if (s.first != Entry::none) find(s.key) = s;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    unsigned shift_ = 0;
};

// The worksheet as the plan goes along: the entries each statement line may
// find, found by key and by amount rather than by scanning the side, so that
// a statement of many lines against a full side plans in linear time. Chains
// keep line order, which is the order the worksheet's own operations find
// entries in.
class Model {
public:
    Model() {
        const worksheet::Side& bank = worksheet::state().bank;
        bank_.reserve(bank.lines.size());
        by_key_.reserve(bank.lines.size());
        by_figures_.reserve(bank.lines.size());
        for (std::size_t i = 0; i < bank.lines.size(); ++i) {
            // A list line's first 6 bytes are its key field.
            char field[worksheet::key_width];
            const std::uint64_t head = bank.lines.head(i);
            for (std::size_t b = 0; b < worksheet::key_width; ++b) field[b] = static_cast<char>(head >> (56 - 8 * b));
            const std::string_view key_field(field, worksheet::key_width);
            if (key_field == worksheet::ending_key) {
                if (!ending_was_) ending_was_ = worksheet::entry_amount(bank.lines, i);
                continue;
            }
            const std::string_view key = worksheet::cleaned_key(key_field);
            const auto at = static_cast<std::uint32_t>(bank_.size());
            Entry& e = bank_.emplace_back();
            std::copy(key.begin(), key.end(), e.key_bytes);
            e.key_size = static_cast<std::uint8_t>(key.size());
            e.line = static_cast<std::uint32_t>(i);
            if (const auto figures = statement::all_digits(key) ? packed(significant(key)) : std::nullopt) {
                by_figures_.add(*figures, bank_, at);
            } else if (const auto whole = packed(key)) {
                by_key_.add(*whole, bank_, at);
            }
            // What the report counts as a deposit in transit or other bank entry.
            if (common::read_number(key_field) == 0) by_amount_.add(cents(bank_[at]), bank_, at);
        }
        bank_count_ = bank.lines.size();
        bank_sum_ = bank.lines_sum;
        const worksheet::Side& book = worksheet::state().book;
        for (std::size_t i = 0; i < book.lines.size(); ++i) {
            const std::string& line = book.lines[i];
            const std::string_view key = worksheet::cleaned_key(worksheet::line_key(line));
            if (!is_adjustment_key(key)) continue;
            book_keys_.emplace(key);
            adjustments_[std::string(key.substr(0, 5))].push_back(
                {key, common::trim_right_blanks(worksheet::line_description(line)), worksheet::entry_amount(book.lines, i)});
        }
        book_count_ = book.lines.size();
        book_sum_ = book.lines_sum;
    }

    // A bank entry's amount, as the worksheet counts it.
    common::Cents cents(Entry& e) const {
        if (!e.cents_known) {
            e.cents = worksheet::entry_amount(worksheet::state().bank.lines, e.line);
            e.cents_known = true;
        }
        return e.cents;
    }
    // Its description as the line shows it, blanks on the right taken off.
    std::string_view description(const Entry& e) const {
        return common::trim_right_blanks(worksheet::line_description(worksheet::state().bank.lines[e.line]));
    }

    // The first check on the bank side that `number` names.
    Entry* check(std::string_view number) {
        const bool figures = statement::all_digits(number);
        const auto wanted = packed(figures ? significant(number) : number);
        if (!wanted) return nullptr;
        for (std::uint32_t at = figures ? by_figures_.first(*wanted) : by_key_.first(*wanted); at != Entry::none; at = bank_[at].next) {
            if (bank_[at].present) return &bank_[at];
        }
        return nullptr;
    }

    // The deposit in transit that money in of this amount is: of several,
    // the one whose DPmmdd key is earliest and not after the line's date,
    // else the first in line order.
    Entry* deposit(common::Cents amount, statement::Date date) {
        const int line_day = day_ordinal(date.year, date.month, date.day);
        Entry* first = nullptr;
        Entry* earliest = nullptr;
        int earliest_day = 0;
        for (std::uint32_t at = by_amount_.first(amount); at != Entry::none; at = bank_[at].next_amount) {
            Entry& e = bank_[at];
            // Deleting by key takes the first entry of that key: one of
            // a key another entry before it holds too is not to be had.
            if (!e.present || !first_of_its_key(e)) continue;
            if (!first) first = &e;
            const auto dated = deposit_key_date(e.key(), date);
            if (dated && *dated <= line_day && (!earliest || *dated < earliest_day)) {
                earliest = &e;
                earliest_day = *dated;
            }
        }
        return earliest ? earliest : first;
    }
    bool first_of_its_key(const Entry& e) const {
        const bool figures = statement::all_digits(e.key());
        const auto wanted = packed(figures ? significant(e.key()) : e.key());
        if (!wanted) return true;
        for (std::uint32_t at = figures ? by_figures_.first(*wanted) : by_key_.first(*wanted); at != Entry::none; at = bank_[at].next) {
            if (bank_[at].present && bank_[at].key() == e.key()) return &bank_[at] == &e;
        }
        return true;
    }

    // An adjustment of an earlier run that stands for this statement line.
    const Adjustment* entered_before(const std::string& stem, common::Cents cents, std::string_view description) {
        const auto found = adjustments_.find(stem);
        if (found == adjustments_.end()) return nullptr;
        for (const Adjustment& e : found->second) {
            const std::string key(e.key);
            if (claimed_.contains(key) || e.cents != cents || e.description != description) continue;
            claimed_.insert(key);
            return &e;
        }
        return nullptr;
    }

    // The first of stem + A to Z the book side does not hold, now taken.
    std::optional<std::string> free_key(const std::string& stem) {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            std::string key = stem + letter;
            if (book_keys_.contains(key)) continue;
            book_keys_.insert(key);
            claimed_.insert(key);
            return key;
        }
        return std::nullopt;
    }

    void clear(Entry& e) {
        e.present = false;
        --bank_count_;
        bank_sum_.subtract(cents(e));
    }
    // A line of `key` and `cents` onto the book side, unless it is full.
    bool add_to_book(std::string_view key, common::Cents cents) {
        if (book_count_ >= static_cast<std::size_t>(worksheet::max_entries)) return false;
        ++book_count_;
        book_sum_.add(cents);
        if (is_adjustment_key(key)) book_keys_.emplace(key);
        return true;
    }
    // The ending balance per bank entered: its line replaced, or added unless the side is full.
    bool enter_ending(common::Cents cents) {
        if (ending_was_) {
            bank_sum_.subtract(*ending_was_);
        } else {
            if (bank_count_ >= static_cast<std::size_t>(worksheet::max_entries)) return false;
            ++bank_count_;
        }
        bank_sum_.add(cents);
        return true;
    }
    std::optional<common::Cents> ending_was() const { return ending_was_; }
    // The adjusted balances the changes so far leave, summed as the worksheet sums its sides.
    common::Cents bank_balance() const { return bank_sum_.total(); }
    common::Cents book_balance() const { return book_sum_.total(); }

private:
    std::vector<Entry> bank_;
    Chains<std::uint64_t, &Entry::next> by_key_;      // keys not all figures
    Chains<std::uint64_t, &Entry::next> by_figures_;  // all-figure keys, by their figures that matter
    Chains<common::Cents, &Entry::next_amount> by_amount_;
    std::unordered_map<std::string, std::vector<Adjustment>> adjustments_;  // S + mmdd + a letter, by S + mmdd
    std::unordered_set<std::string> book_keys_;  // of the adjustments' form only: the keys free_key() may give
    std::unordered_set<std::string> claimed_;
    std::optional<common::Cents> ending_was_;
    std::size_t bank_count_ = 0;
    std::size_t book_count_ = 0;
    common::ExactSum bank_sum_;
    common::ExactSum book_sum_;
};

// The journals holding each check of the cash account, by the check's
// figures that matter (or its text, when not all figures), each once.
class JournalIndex {
public:
    explicit JournalIndex(const std::vector<ledger::JournalLine>& cash_lines) {
        for (const auto& l : cash_lines) {
            const std::string check(common::trim_blanks(l.check));
            if (check.empty()) continue;
            auto& journals = by_check_[statement::all_digits(check) ? std::string(significant(check)) : check];
            const std::string journal(common::trim_right_blanks(l.journal));
            if (std::find(journals.begin(), journals.end(), journal) == journals.end()) journals.push_back(journal);
        }
    }
    std::vector<std::string> journals(std::string_view number) const {
        const auto found = by_check_.find(std::string(statement::all_digits(number) ? significant(number) : number));
        return found == by_check_.end() ? std::vector<std::string>{} : found->second;
    }

private:
    std::unordered_map<std::string, std::vector<std::string>> by_check_;
};

class Planner {
public:
    Planner(const std::vector<ledger::JournalLine>& cash_lines, const Options& options, std::size_t lines)
        : journals_(cash_lines), options_(options) {
        plan_.decisions.reserve(lines);
    }

    // The decision for one line, and its change; a refusal stops the plan.
    bool plan(const statement::StatementLine& line) {
        Decision d;
        d.line = &line;
        if (line.amount == 0) {
            d.action = Action::nothing;
        } else if (!line.check.empty() && line.amount < 0) {
            if (!check(line, d)) return false;
        } else if (Entry* deposit = line.amount > 0 ? model_.deposit(line.amount, line.date) : nullptr) {
            d.action = Action::deposit_arrived;
            d.key = std::string(deposit->key());
            model_.clear(*deposit);
            plan_.changes.push_back({Change::delete_deposit, std::string(deposit->key()), {}, 0, line.line});
        } else if (is_adjustment(line)) {
            if (!adjustment(line, d)) return false;
        } else {
            d.action = Action::in_both;
        }
        plan_.decisions.push_back(std::move(d));
        return true;
    }

    void known(const statement::StatementLine& line, const AppliedBefore& before) {
        Decision d;
        d.line = &line;
        d.action = Action::applied_before;
        d.applied = &before;
        plan_.decisions.push_back(std::move(d));
    }

    void repeated(const statement::StatementLine& line, int first_line) {
        Decision d;
        d.line = &line;
        d.action = Action::same_bank_id;
        d.same_as_line = first_line;
        plan_.decisions.push_back(std::move(d));
    }

    void ending(const statement::Statement& s) {
        EndingDecision& e = plan_.ending;
        e.was = model_.ending_was();
        std::optional<common::Cents> closing = options_.ending;
        int line = 0;
        e.from_option = options_.ending.has_value();
        if (!closing && s.closing) {
            // A statement older than the last one applied does not set the ending balance back.
            if (options_.last_closing && s.closing->date < *options_.last_closing) {
                e.kind = EndingDecision::older;
                e.amount = s.closing->amount;
                return;
            }
            closing = s.closing->amount;
            line = s.closing->line;
        }
        if (!closing) {
            e.kind = EndingDecision::none;
            return;
        }
        e.amount = *closing;
        if (e.was == closing) {
            e.kind = EndingDecision::unchanged;
            return;
        }
        e.kind = EndingDecision::enter;
        if (!worksheet::fits_line(*closing)) {
            refuse({Refusal::amount_too_wide, line, {}, *closing});
            return;
        }
        if (!model_.enter_ending(*closing)) {
            refuse({Refusal::side_full, line, "bank", 0});
            return;
        }
        plan_.changes.push_back({Change::ending_balance, std::string(worksheet::ending_key), {}, *closing, line});
    }

    Plan take() {
        plan_.bank_balance = model_.bank_balance();
        plan_.book_balance = model_.book_balance();
        return std::move(plan_);
    }
    bool refused() const { return plan_.refusal.has_value(); }

private:
    bool refuse(Refusal r) {
        plan_.refusal = std::move(r);
        return false;
    }

    bool check(const statement::StatementLine& line, Decision& d) {
        const auto number = common::from_utf8(line.check);
        Entry* entry = number ? model_.check(*number) : nullptr;
        if (!entry) {
            d.action = Action::not_outstanding;
            if (number) d.journals = journals_.journals(*number);
            return true;
        }
        d.action = Action::clear_check;
        d.key = std::string(entry->key());
        d.entered = model_.cents(*entry);
        common::Cents difference = 0;
        // Only the difference goes into a line, so only it must fit one.
        if (!common::subtract_cents(line.amount, d.entered, difference) || (difference != 0 && !worksheet::fits_line(difference))) {
            return refuse({Refusal::difference_too_wide, line.line, std::string(entry->key()), difference});
        }
        if (difference != 0 && !model_.add_to_book(entry->key(), difference)) return refuse({Refusal::side_full, line.line, "book", 0});
        model_.clear(*entry);
        // The check's own description goes with the "/" entry, as the
        // bookkeeper types it: a difference goes to the book side under it.
        plan_.changes.push_back({Change::clear_check, std::string(entry->key()), std::string(model_.description(*entry)), line.amount, line.line});
        return true;
    }

    bool is_adjustment(const statement::StatementLine& line) const {
        if (adjustment_types.contains(line.type)) return true;
        return std::any_of(options_.adjust_texts.begin(), options_.adjust_texts.end(),
                           [&](const std::string& t) { return holds_words(line.description, t) || holds_words(line.memo, t); });
    }

    bool adjustment(const statement::StatementLine& line, Decision& d) {
        char stem_text[8];
        std::snprintf(stem_text, sizeof stem_text, "S%02d%02d", line.date.month, line.date.day);
        const std::string stem = stem_text;
        const std::string cut = common::first_characters(line.description, worksheet::description_width);
        const auto description = common::from_utf8(cut);
        if (!description) return refuse({Refusal::text_not_in_code_page, line.line, cut, 0});
        const std::string shown(common::trim_right_blanks(*description));
        // The same charge entered by an earlier run, each such entry standing for one line.
        if (const Adjustment* before = model_.entered_before(stem, line.amount, shown)) {
            d.action = Action::entered_before;
            d.key = std::string(before->key);
            return true;
        }
        const auto key = model_.free_key(stem);
        if (!key) return refuse({Refusal::no_free_key, line.line, stem, 0});
        if (!worksheet::fits_line(line.amount)) return refuse({Refusal::amount_too_wide, line.line, {}, line.amount});
        if (!model_.add_to_book(*key, line.amount)) return refuse({Refusal::side_full, line.line, "book", 0});
        d.action = Action::book_adjustment;
        d.key = *key;
        plan_.changes.push_back({Change::add_adjustment, *key, *description, line.amount, line.line});
        return true;
    }

    Model model_;
    JournalIndex journals_;
    const Options& options_;
    Plan plan_;
};

}  // namespace

const char* action_name(Action action) {
    switch (action) {
    case Action::clear_check: return "clear_check";
    case Action::not_outstanding: return "not_outstanding";
    case Action::deposit_arrived: return "deposit_arrived";
    case Action::book_adjustment: return "book_adjustment";
    case Action::entered_before: return "entered_before";
    case Action::in_both: return "in_both";
    case Action::nothing: return "nothing";
    case Action::applied_before: return "applied_before";
    case Action::same_bank_id: return "same_bank_id";
    }
    return "";
}

std::vector<std::string> Options::default_adjust_texts() {
    return {"SERVICE CHARGE", "FEE", "INTEREST", "NSF", "OVERDRAFT"};
}

Plan plan(const statement::Statement& s, const std::vector<ledger::JournalLine>& cash_lines, const Options& options) {
    Planner planner(cash_lines, options, s.lines.size());
    // Nothing applied before (a first statement): no line need be known again.
    const bool any_applied = options.applied && !options.applied->empty();
    const std::vector<LineIdentity> identities = any_applied ? line_identities(s) : std::vector<LineIdentity>{};
    std::unordered_map<std::string_view, int> first_with_id;
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        const statement::StatementLine& line = s.lines[i];
        if (any_applied) {
            if (const AppliedBefore* before = options.applied->find(identities[i])) {
                planner.known(line, *before);
                continue;
            }
        }
        if (!line.bank_id.empty()) {
            const auto [first, fresh] = first_with_id.try_emplace(line.bank_id, line.line);
            if (!fresh) {
                planner.repeated(line, first->second);
                continue;
            }
        }
        if (!planner.plan(line)) return planner.take();
    }
    planner.ending(s);
    return planner.take();
}

std::vector<ledger::JournalLine> cash_account_lines() {
    std::vector<ledger::JournalLine> lines;
    const std::string& cash = ledger::ledger_state().cash_account_key;
    ledger::visit_journal_lines([&](const ledger::JournalLine& l) {
        if (l.account == cash) lines.push_back(l);
        return true;
    });
    return lines;
}

std::optional<Refusal> carry_out(const Plan& plan) {
    for (const Change& c : plan.changes) {
        std::string key = c.key;
        bool done = false;
        int side = worksheet::bank_side;
        switch (c.kind) {
        case Change::clear_check:
            done = worksheet::clear_check(key, c.description, c.cents);
            break;
        case Change::delete_deposit:
            done = worksheet::delete_entry(worksheet::bank_side, key);
            break;
        case Change::add_adjustment:
            side = worksheet::book_side;
            done = worksheet::add_or_replace_entry(worksheet::book_side, key, c.description, common::format_cents(c.cents, common::amount_mask));
            break;
        case Change::ending_balance:
            done = worksheet::enter_ending_balance(worksheet::bank_side, common::format_cents(c.cents, common::amount_mask));
            break;
        }
        worksheet::refresh_balances();
        if (!done) return Refusal{Refusal::side_full, c.line, side == worksheet::bank_side ? "bank" : "book", 0};
    }
    return std::nullopt;
}

}  // namespace matching
