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
#include "worksheet/balances.h"
#include "worksheet/entries.h"
#include "worksheet/lines.h"
#include "worksheet/state.h"

namespace matching {

namespace {

// OFX's types for what the bank charged or credited on its own.
const std::set<std::string, std::less<>> adjustment_types = {"FEE", "SRVCHG", "INT", "DIV"};
// CAMT's bank transaction sub-families of the same (charges, fees, interest,
// commission, taxes), the last part of DOMAIN/FAMILY/SUBFAMILY.
const std::set<std::string, std::less<>> adjustment_sub_families = {"CHRG", "FEES", "INTR", "COMM", "COMT", "TAXE"};

bool is_adjustment_type(std::string_view type) {
    if (adjustment_types.contains(type)) return true;
    const auto slash = type.rfind('/');
    return slash != std::string_view::npos && adjustment_sub_families.contains(type.substr(slash + 1));
}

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

// The day number of a DPmmdd key's date (deposit_key_date).
std::optional<int> deposit_key_day(std::string_view key, statement::Date near) {
    const auto date = deposit_key_date(key, near);
    return date ? std::optional(day_number(*date)) : std::nullopt;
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
    bool other = false;                // no check: a deposit in transit when money in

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
            if (common::read_number(key_field) == 0) {
                by_amount_.add(cents(bank_[at]), bank_, at);
                bank_[at].other = true;
            }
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
        const int line_day = day_number(date);
        Entry* first = nullptr;
        Entry* earliest = nullptr;
        int earliest_day = 0;
        for (std::uint32_t at = by_amount_.first(amount); at != Entry::none; at = bank_[at].next_amount) {
            Entry& e = bank_[at];
            // Deleting by key takes the first entry of that key: one of
            // a key another entry before it holds too is not to be had.
            if (!e.present || !first_of_its_key(e)) continue;
            if (!first) first = &e;
            const auto dated = deposit_key_day(e.key(), date);
            if (dated && *dated <= line_day && (!earliest || *dated < earliest_day)) {
                earliest = &e;
                earliest_day = *dated;
            }
        }
        return earliest ? earliest : first;
    }
    // The deposits in transit there now that deleting by key can take, in line order.
    std::vector<std::uint32_t> deposits() {
        std::vector<std::uint32_t> out;
        for (std::uint32_t at = 0; at < bank_.size(); ++at) {
            Entry& e = bank_[at];
            if (e.present && e.other && cents(e) > 0 && first_of_its_key(e)) out.push_back(at);
        }
        return out;
    }
    Entry& entry(std::uint32_t at) { return bank_[at]; }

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

// a + b, unless it overflows.
std::optional<common::Cents> added(common::Cents a, common::Cents b) {
    common::Cents sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

// The first set of 2, then 3, of `amounts` (in the order given, nearest
// first) that sums to `target`: of each size the one whose farthest member
// is nearest, then whose others are. `fits` says whether a set may be one.
template <typename Fits>
std::vector<std::size_t> summing_to(const std::vector<common::Cents>& amounts, common::Cents target, const Fits& fits) {
    const std::size_t n = amounts.size();
    for (std::size_t j = 1; j < n; ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            if (added(amounts[i], amounts[j]) == target && fits(std::vector<std::size_t>{i, j})) return {i, j};
        }
    }
    for (std::size_t k = 2; k < n; ++k) {
        for (std::size_t j = 1; j < k; ++j) {
            const auto two = added(amounts[j], amounts[k]);
            if (!two) continue;
            for (std::size_t i = 0; i < j; ++i) {
                if (added(amounts[i], *two) == target && fits(std::vector<std::size_t>{i, j, k})) return {i, j, k};
            }
        }
    }
    return {};
}

// Steps a walk for candidates may take past ones already used.
constexpr std::size_t candidate_steps = 64 * pairing_candidates;

class Planner {
public:
    Planner(const Books& books, const Options& options, std::size_t lines)
        : journals_(books.cash_lines), books_(books), options_(options) {
        plan_.decisions.reserve(lines);
        plan_.books_first = books.first;
        plan_.books_last = books.last;
    }

    // The decision for one line, and its change; a refusal stops the plan.
    // A line the worksheet does not explain waits for the passes after the
    // last line: the pairings, then the books.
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
            plan_.changes.push_back({Change::delete_deposit, std::string(deposit->key()), {}, 0, line.line, deposit->line});
        } else if (is_adjustment(line)) {
            d.action = Action::book_adjustment;
            charges_.push_back(plan_.decisions.size());
        } else {
            d.action = Action::in_both;
            open_.push_back(plan_.decisions.size());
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

    // After the last line: what the bank combined or split, then what the books hold.
    bool finish() {
        pair_deposits();
        BookMatcher books(books_);
        claim_explained(books);
        for (std::size_t i = 0, c = 0, o = 0; i < plan_.decisions.size(); ++i) {
            Decision& d = plan_.decisions[i];
            if (c < charges_.size() && charges_[c] == i) {
                ++c;
                if (!charge(books, d)) return false;
            } else if (o < open_.size() && open_[o] == i) {
                ++o;
                if (d.action == Action::in_both) ask_books(books, d, true);
            } else if (d.action == Action::applied_before && d.line->check.empty() && d.line->amount != 0 && !is_adjustment(*d.line)) {
                // Asked too, for what explains a difference later; the line stays as it was applied.
                // A charge was a book adjustment then: the worksheet stands for it.
                ask_books(books, d, false);
            }
        }
        for (const ledger::JournalLine* l : books.left()) {
            plan_.books_left.push_back({l, journal_date(l->reference)});
        }
        // The changes in the statement's order, as the lines make them; by
        // their places, so that a full side's moves no texts about.
        const auto by_line = [](const Change& a, const Change& b) { return a.line < b.line; };
        if (!std::is_sorted(plan_.changes.begin(), plan_.changes.end(), by_line)) {
            std::vector<std::uint32_t> order(plan_.changes.size());
            for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return by_line(plan_.changes[a], plan_.changes[b]); });
            std::vector<Change> sorted;
            sorted.reserve(order.size());
            for (const std::uint32_t i : order) sorted.push_back(std::move(plan_.changes[i]));
            plan_.changes = std::move(sorted);
        }
        return true;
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
        plan_.changes.push_back(
            {Change::clear_check, std::string(entry->key()), std::string(model_.description(*entry)), line.amount, line.line, entry->line});
        return true;
    }

    bool is_adjustment(const statement::StatementLine& line) const {
        if (is_adjustment_type(line.type)) return true;
        return std::any_of(options_.adjust_texts.begin(), options_.adjust_texts.end(),
                           [&](const std::string& t) { return holds_words(line.description, t) || holds_words(line.memo, t); });
    }

    // A charge or credit of the bank: entered before, in the books already
    // (within days of it: a line of that amount with no date is no proof), or a new adjustment.
    bool charge(BookMatcher& books, Decision& d) {
        const statement::StatementLine& line = *d.line;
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
        if (const auto found = books.take(line.amount, line.date, false)) {
            d.action = Action::in_books;
            d.in_books = InBooks::found;
            d.book = *found;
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

    // The journal lines the worksheet's own entries stand for: the checks
    // the statement names, and the deposits that arrived. No other line may be them.
    void claim_explained(BookMatcher& books) {
        for (const Decision& d : plan_.decisions) {
            const statement::StatementLine& line = *d.line;
            switch (d.action) {
            case Action::clear_check:
            case Action::not_outstanding: books.take_check(line.check); break;
            case Action::applied_before:
                if (!line.check.empty()) books.take_check(line.check);
                break;
            case Action::deposit_arrived: books.take(line.amount, line.date); break;
            case Action::deposits_combined:
                for (const common::Cents cents : combined_cents_.at(static_cast<std::size_t>(&d - plan_.decisions.data()))) books.take(cents, line.date);
                break;
            case Action::deposit_split:
                if (d.with_lines.back() == line.line) books.take(d.deposit, line.date);
                break;
            default: break;
            }
        }
    }

    // Whether the books hold a line no worksheet entry explains; `decide`
    // makes the answer its action.
    void ask_books(BookMatcher& books, Decision& d, bool decide) {
        const statement::StatementLine& line = *d.line;
        if (const auto found = books.take(line.amount, line.date)) {
            d.in_books = InBooks::found;
            d.book = *found;
        } else if (!books.any_lines()) {
            d.in_books = InBooks::no_lines;
        } else if (books.dated() && !books.covers(line.date)) {
            d.in_books = InBooks::not_covered;
        } else {
            d.in_books = InBooks::missing;
            if (const auto reversed = books.reversed(line.amount, line.date)) d.book = *reversed;
        }
        if (!decide) return;
        d.action = d.in_books == InBooks::found ? Action::in_books : d.in_books == InBooks::missing ? Action::not_in_books : Action::in_both;
    }

    // Money in that is several deposits in transit banked as one, then
    // deposits in transit the bank credited in parts: each line of it in
    // the sums once, the nearest candidates only, so that the search stays
    // small whatever the sizes.
    void pair_deposits() {
        struct Credit {
            std::size_t decision;
            int day;
            common::Cents cents;
            bool used = false;
        };
        struct Deposit {
            std::uint32_t entry;
            std::optional<int> day;
            common::Cents cents;
            bool used = false;
        };
        std::vector<Credit> credits;
        statement::Date last{};
        for (const std::size_t i : open_) {
            const statement::StatementLine& l = *plan_.decisions[i].line;
            if (l.amount > 0) credits.push_back({i, day_number(l.date), l.amount});
            if (l.date > last) last = l.date;
        }
        if (credits.empty()) return;
        std::vector<Deposit> deposits;
        for (const std::uint32_t at : model_.deposits()) {
            Entry& e = model_.entry(at);
            deposits.push_back({at, deposit_key_day(e.key(), last), model_.cents(e)});
        }
        if (deposits.empty()) return;

        // Dated deposits by day, then line order; the undated in line order.
        std::vector<std::size_t> dated, undated;
        for (std::size_t i = 0; i < deposits.size(); ++i) (deposits[i].day ? dated : undated).push_back(i);
        std::stable_sort(dated.begin(), dated.end(), [&](std::size_t a, std::size_t b) { return *deposits[a].day < *deposits[b].day; });

        for (Credit& c : credits) {
            std::vector<std::size_t> candidates;
            std::vector<common::Cents> amounts;
            const auto take = [&](std::size_t at) {
                Deposit& d = deposits[at];
                if (d.used || d.cents >= c.cents) return;
                candidates.push_back(at);
                amounts.push_back(d.cents);
            };
            // Nearest before the credit first.
            auto it = std::upper_bound(dated.begin(), dated.end(), c.day, [&](int day, std::size_t at) { return day < *deposits[at].day; });
            for (std::size_t steps = 0; it != dated.begin() && candidates.size() < pairing_candidates && steps < candidate_steps; ++steps) {
                --it;
                if (*deposits[*it].day < c.day - combine_days) break;
                take(*it);
            }
            for (std::size_t i = 0, steps = 0; i < undated.size() && candidates.size() < pairing_candidates && steps < candidate_steps; ++i, ++steps) {
                take(undated[i]);
            }
            auto set = summing_to(amounts, c.cents, [](const std::vector<std::size_t>&) { return true; });
            if (set.empty()) continue;
            // Named in the worksheet's order.
            std::sort(set.begin(), set.end(), [&](std::size_t x, std::size_t y) { return deposits[candidates[x]].entry < deposits[candidates[y]].entry; });
            c.used = true;
            Decision& d = plan_.decisions[c.decision];
            d.action = Action::deposits_combined;
            auto& cents = combined_cents_[c.decision];
            for (const std::size_t k : set) {
                Deposit& dep = deposits[candidates[k]];
                dep.used = true;
                Entry& e = model_.entry(dep.entry);
                d.keys.emplace_back(e.key());
                cents.push_back(dep.cents);
                model_.clear(e);
                plan_.changes.push_back({Change::delete_deposit, std::string(e.key()), {}, 0, d.line->line, e.line});
            }
        }

        // The credits left, by day, then the file's order.
        std::vector<std::size_t> by_day;
        for (std::size_t i = 0; i < credits.size(); ++i) {
            if (!credits[i].used) by_day.push_back(i);
        }
        std::stable_sort(by_day.begin(), by_day.end(), [&](std::size_t a, std::size_t b) { return credits[a].day < credits[b].day; });
        for (Deposit& dep : deposits) {
            if (dep.used) continue;
            std::vector<std::size_t> candidates;
            std::vector<common::Cents> amounts;
            // From the deposit's day on: it reaches the bank within days, in parts days apart.
            auto it = by_day.begin();
            if (dep.day) it = std::lower_bound(by_day.begin(), by_day.end(), *dep.day, [&](std::size_t at, int day) { return credits[at].day < day; });
            for (std::size_t steps = 0; it != by_day.end() && candidates.size() < pairing_candidates && steps < candidate_steps; ++it, ++steps) {
                const Credit& c = credits[*it];
                if (dep.day && c.day > *dep.day + books_days + split_days) break;
                if (c.used || c.cents >= dep.cents) continue;
                candidates.push_back(*it);
                amounts.push_back(c.cents);
            }
            const auto within_days = [&](const std::vector<std::size_t>& set) {
                int low = INT32_MAX, high = INT32_MIN;
                for (const std::size_t k : set) {
                    low = std::min(low, credits[candidates[k]].day);
                    high = std::max(high, credits[candidates[k]].day);
                }
                return high - low <= split_days;
            };
            const auto set = summing_to(amounts, dep.cents, within_days);
            if (set.empty()) continue;
            dep.used = true;
            Entry& e = model_.entry(dep.entry);
            std::vector<int> lines;
            for (const std::size_t k : set) {
                credits[candidates[k]].used = true;
                lines.push_back(plan_.decisions[credits[candidates[k]].decision].line->line);
            }
            std::sort(lines.begin(), lines.end());
            for (const std::size_t k : set) {
                Decision& d = plan_.decisions[credits[candidates[k]].decision];
                d.action = Action::deposit_split;
                d.key = std::string(e.key());
                d.deposit = dep.cents;
                d.with_lines = lines;
            }
            model_.clear(e);
            plan_.changes.push_back({Change::delete_deposit, std::string(e.key()), {}, 0, lines.back(), e.line});
        }
    }

    Model model_;
    JournalIndex journals_;
    const Books& books_;
    const Options& options_;
    Plan plan_;
    std::vector<std::size_t> charges_;  // decisions waiting for the books: the bank's charges and credits
    std::vector<std::size_t> open_;     // and the lines no entry explains
    std::unordered_map<std::size_t, std::vector<common::Cents>> combined_cents_;  // deposits_combined: the deposits' amounts
};

}  // namespace

const char* action_name(Action action) {
    switch (action) {
    case Action::clear_check: return "clear_check";
    case Action::not_outstanding: return "not_outstanding";
    case Action::deposit_arrived: return "deposit_arrived";
    case Action::deposits_combined: return "deposits_combined";
    case Action::deposit_split: return "deposit_split";
    case Action::book_adjustment: return "book_adjustment";
    case Action::entered_before: return "entered_before";
    case Action::in_books: return "in_books";
    case Action::not_in_books: return "not_in_books";
    case Action::in_both: return "in_both";
    case Action::nothing: return "nothing";
    case Action::applied_before: return "applied_before";
    case Action::same_bank_id: return "same_bank_id";
    }
    return "";
}

std::vector<std::string> Options::default_adjust_texts() {
    return {"SERVICE CHARGE", "SERVICE CHG", "SVC CHG", "SVC CHARGE", "FEE", "FEES", "INTEREST", "DIVIDEND", "NSF", "OVERDRAFT",
            "RETURNED ITEM", "ACCOUNT ANALYSIS"};
}

Plan plan(const statement::Statement& s, const Books& books, const Options& options) {
    Planner planner(books, options, s.lines.size());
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
    if (!planner.finish()) return planner.take();
    planner.ending(s);
    return planner.take();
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
