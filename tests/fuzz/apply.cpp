// `ledgpair apply` with its values checked: an operations text, and the
// account's four worksheet files when the input gives them (cut on the part
// marker: operations, bank data, bank index, book data, book index; no
// marker: the default worksheet; one: none, a new account). Either the operations are refused and
// every file stays as it was, or they are applied and the files, loaded
// again, show what they said: each key an add left is on its side with its
// description and amount, each key a delete took is gone, the ending
// balances are those entered, each text is the code page's form of the
// UTF-8 given, or refused, and each side's balance is the exact sum of its
// lines' own amounts (a line showing its amount cut counts what the files held).
// A fault's trailer after it all arms a write fault over the change's end,
// which leaves every file as it was or, once another file was moved, the
// worksheet the next opening completes (cli_support.h, end_change).
#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/company.h"
#include "cli/operations.h"
#include "common/record_file.h"
#include "platform/memory/memory.h"
#include "tests/fuzz/cli_support.h"
#include "tests/fuzz/fuzz_support.h"
#include "worksheet/lines.h"
#include "worksheet/session.h"
#include "worksheet/records.h"
#include "worksheet/state.h"

namespace {

using namespace fuzz_cli;

// Cents of an amount the checks call a plain decimal (an optional "-",
// digits, "." and one or two digits), read here by hand; none otherwise.
std::optional<common::Cents> plain_cents(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view places = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view t) { return t.find_first_not_of("0123456789") == std::string_view::npos; };
    if (whole.empty() || !digits(whole) || !digits(places)) return std::nullopt;
    if (point != std::string_view::npos && (places.empty() || places.size() > 2)) return std::nullopt;
    common::Cents cents = 0;
    for (const char c : whole) {
        cents = cents * 10 + (c - '0');
        if (cents > 1'000'000'000'000) return cents;  // beyond any line already; no overflow
    }
    cents *= 100;
    if (!places.empty()) cents += (places[0] - '0') * 10 + (places.size() == 2 ? places[1] - '0' : 0);
    return negative ? -cents : cents;
}

bool control_character(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// What a list line's 10 amount columns hold.
bool fits_line(common::Cents cents) { return cents >= -99'999'999 && cents <= 999'999'999; }

// The lines' cents added in 128 bits, a total beyond the 64-bit range
// stopped at its edge: what a side's balance must show.
common::Cents exact_total(const std::vector<Line>& lines) {
    __extension__ typedef __int128 Wide;
    Wide sum = 0;
    for (const Line& l : lines) sum += l.cents;
    return static_cast<common::Cents>(std::clamp<Wide>(sum, INT64_MIN, INT64_MAX));
}

// The description columns of a line loaded from the files: an ending
// balance always shows its own.
std::string line_description(const std::string& key, const std::string& description) {
    return padded(key == worksheet::ending_key ? worksheet::ending_description : description, worksheet::description_width);
}

// Where a key stands after the operations, as far as they tell.
struct Expected {
    bool known = true;   // false once an operation's effect on it cannot be told
    int count = 0;       // lines with the key
    std::optional<common::Cents> cents;       // of its one line
    std::optional<std::string> description;   // of its one line, when an operation wrote it
};

// The operations' effect on each key they name, worked out from the
// worksheet as it was loaded.
class Model {
public:
    explicit Model(const Sides& loaded) : loaded_(loaded) {}

    void add(int side, const std::string& key, const std::string& description, common::Cents cents) {
        Expected& e = at(side, key);
        if (!e.known) return;
        if (e.count > 1) {  // the first of them replaced: which one is not told
            e.cents.reset();
            e.description.reset();
            return;
        }
        e.count = 1;
        e.cents = cents;
        e.description = line_description(key, description);
    }

    // A "/" amount: the bank's check goes, a difference from it goes to the book side.
    void clear(const std::string& key, const std::string& description, common::Cents deducted) {
        Expected& bank = at(worksheet::bank_side, key);
        const std::optional<common::Cents> entered = bank.known && bank.count == 1 ? bank.cents : std::nullopt;
        forget_one(bank);
        if (entered) {
            common::Cents difference = 0;
            FUZZ_CHECK(!__builtin_sub_overflow(deducted, *entered, &difference) && worksheet::fits_line(difference));
        }
        Expected& book = at(worksheet::book_side, key);
        if (!entered) {
            book.known = false;
        } else if (*entered != deducted && book.known) {
            ++book.count;
            book.cents = book.count == 1 ? std::optional(deducted - *entered) : std::nullopt;
            book.description = book.count == 1 ? std::optional(line_description(key, description)) : std::nullopt;
        }
    }

    void remove(int side, const std::string& key) { forget_one(at(side, key)); }

    // Each key as the files show it again.
    void check(const Sides& again) const {
        check_side(bank_, again.bank);
        check_side(book_, again.book);
    }

private:
    Expected& at(int side, const std::string& key) {
        auto& keys = side == worksheet::bank_side ? bank_ : book_;
        auto [it, fresh] = keys.try_emplace(key);
        if (fresh) {
            for (const Line& l : side == worksheet::bank_side ? loaded_.bank : loaded_.book) {
                if (worksheet::line_key(l.text) != key) continue;
                ++it->second.count;
                it->second.cents = l.cents;
            }
            if (it->second.count != 1) it->second.cents.reset();
        }
        return it->second;
    }

    static void forget_one(Expected& e) {
        if (!e.known) return;
        FUZZ_CHECK(e.count > 0);  // the checks refuse a delete or a clearing of what is not there
        --e.count;
        e.cents.reset();
        e.description.reset();
    }

    static void check_side(const std::map<std::string, Expected>& keys, const std::vector<Line>& lines) {
        for (const auto& [key, e] : keys) {
            if (!e.known) continue;
            int count = 0;
            const Line* found = nullptr;
            for (const Line& l : lines) {
                if (worksheet::line_key(l.text) != key) continue;
                ++count;
                found = &l;
            }
            if (e.count == 0) {
                FUZZ_CHECK(count == 0);
            } else if (e.count == 1 && e.description) {
                // A zero line is dropped when the worksheet is loaded; an ending balance never.
                const bool dropped = *e.cents == 0 && key != worksheet::ending_key;
                FUZZ_CHECK(count == (dropped ? 0 : 1));
                if (dropped) continue;
                FUZZ_CHECK(found->cents == *e.cents);
                FUZZ_CHECK(worksheet::line_description(found->text) == *e.description);
            } else if (e.count == 1) {
                FUZZ_CHECK(count == 1);  // a loaded line, untouched
            } else {
                FUZZ_CHECK(count <= e.count);
            }
        }
    }

    const Sides& loaded_;
    std::map<std::string, Expected> bank_, book_;
};

// The UTF-8 texts of an operation the checks convert.
std::vector<const std::string*> converted_texts(const cli::Operation& op) {
    switch (op.kind) {
    case cli::Operation::add: return {&op.key, &op.description, &op.amount};
    case cli::Operation::remove: return {&op.key};
    case cli::Operation::ending_bank: return {&op.amount};
    case cli::Operation::ending_book: return op.amount_given ? std::vector<const std::string*>{&op.amount} : std::vector<const std::string*>{};
    case cli::Operation::import: return {&op.journal};
    }
    return {};
}

// What the applied operations say of each key. Each value was accepted, so
// each is well-formed, of the code page, and a plain decimal that fits a line.
void model_operations(const std::vector<cli::Operation>& operations, Model& model) {
    for (const cli::Operation& op : operations) {
        for (const std::string* text : converted_texts(op)) FUZZ_CHECK(windows_1252(*text).has_value());
        const std::string typed_key = windows_1252(op.key).value_or("");
        const std::string key = padded(typed_key, worksheet::key_width);
        if (op.kind == cli::Operation::add || op.kind == cli::Operation::remove) {
            FUZZ_CHECK(!typed_key.empty() && typed_key.size() <= worksheet::key_width);
            FUZZ_CHECK(typed_key.front() != ' ' && typed_key.back() != ' ' && !control_character(typed_key));
        }
        const std::string description = windows_1252(op.description).value_or("");
        const bool clearing = op.kind == cli::Operation::add && op.amount.starts_with('/');
        const std::string amount = clearing ? op.amount.substr(1) : op.amount;
        std::optional<common::Cents> cents = plain_cents(amount);
        if (op.kind == cli::Operation::ending_book && !op.amount_given) cents = book_balance;
        // A "/" figure is what the bank deducted: only the difference it
        // leaves goes into a line, so only that must fit one.
        if (op.kind == cli::Operation::add || op.kind == cli::Operation::ending_bank || op.kind == cli::Operation::ending_book) {
            FUZZ_CHECK(cents && (clearing || fits_line(*cents)));
        }
        switch (op.kind) {
        case cli::Operation::add:
            FUZZ_CHECK(description.size() <= worksheet::description_width && !control_character(description));
            if (clearing) {
                FUZZ_CHECK(op.side == worksheet::bank_side);
                model.clear(key, description, *cents);
            } else {
                model.add(op.side, key, description, *cents);
            }
            break;
        case cli::Operation::remove: model.remove(op.side, key); break;
        case cli::Operation::ending_bank: model.add(worksheet::bank_side, std::string(worksheet::ending_key), "", *cents); break;
        case cli::Operation::ending_book: model.add(worksheet::book_side, std::string(worksheet::ending_key), "", *cents); break;
        case cli::Operation::import:
            // The company's journals: CD holds checks 1003 and 1004, CR none.
            FUZZ_CHECK(op.journal == "CD" || op.journal == "CR");
            if (op.journal == "CD") {
                model.add(worksheet::bank_side, padded("1003", 6), "Office chairs", -8000);
                model.add(worksheet::bank_side, padded("1004", 6), "Desk lamp", -1999);
            }
            break;
        }
    }
}

// A refusal for a text the code page cannot hold names an operation that has one.
void check_refusal(const cli::Refusal& refusal, const std::vector<cli::Operation>& operations) {
    FUZZ_CHECK(!refusal.reason.empty());
    if (!refusal.reason.ends_with("code page (Windows-1252) does not have")) return;
    bool unconvertible = false;
    for (const cli::Operation& op : operations) {
        if (op.line != refusal.line) continue;
        for (const std::string* text : converted_texts(op)) unconvertible = unconvertible || !windows_1252(*text);
    }
    FUZZ_CHECK(unconvertible);
}

// An index as given, except that a record number beyond the data file's
// end names the first record past it: any such record reads as NUL bytes
// (no entry), but loading reads the data file up to the highest number
// named, and 32767 would cost 1.7 MB a side on every input.
std::string index_within(std::string_view index, std::string_view data) {
    const int past_end = static_cast<int>(data.size() / worksheet::data_record_length) + 2;
    std::string out(index);
    for (std::size_t at = worksheet::key_width; at + 2 <= out.size(); at += worksheet::index_record_length) {
        const int number = static_cast<std::int16_t>(static_cast<unsigned char>(out[at]) | static_cast<unsigned char>(out[at + 1]) << 8);
        if (number <= past_end) continue;
        out[at] = static_cast<char>(past_end & 0xFF);
        out[at + 1] = static_cast<char>(past_end >> 8);
    }
    return out;
}

}  // namespace

namespace fuzz {

void one_input(std::span<const std::uint8_t> input) {
    const fuzz_cli::ForgetAll forget;
    const WriteFault fault = take_write_fault(input);
    const std::string_view whole(reinterpret_cast<const char*>(input.data()), input.size());
    const auto parts = split_input(input, 5);
    put_company();
    const auto first_marker = whole.find(part_marker);
    if (first_marker == std::string_view::npos) {
        put_worksheet(default_worksheet());
    } else if (whole.find(part_marker, first_marker + part_marker.size()) == std::string_view::npos) {
        // A new account: opening it creates its files.
    } else {
        put_worksheet({std::string(parts[1]), index_within(parts[2], parts[1]), std::string(parts[3]), index_within(parts[4], parts[3])});
    }
    const auto before = snapshot();

    // As `ledgpair apply` does it: every line's shape first, then the account
    // opened, every operation applied, and the worksheet written back only
    // when none was refused (else the files the opening created go again).
    std::istringstream text{std::string(parts[0])};
    const cli::Parsed parsed = cli::parse_operations(text, cli::Reading::checked);
    if (parsed.error) {
        FUZZ_CHECK(parsed.error->line >= 1 && !parsed.error->reason.empty());
        FUZZ_CHECK(snapshot() == before);
        return;
    }
    worksheet::Session session = open_account(worksheet::Purpose::change);
    const Sides loaded = lines_in_memory();
    const cli::Applied applied = cli::apply_operations(parsed.operations, cli::Reading::checked);
    if (applied.refusal) {
        FUZZ_CHECK(!fuzz_cli::end_change(session, false, fault, before));
        check_refusal(*applied.refusal, parsed.operations);
        FUZZ_CHECK(snapshot() == before);
        return;
    }
    FUZZ_CHECK(applied.operations == static_cast<int>(parsed.operations.size()));
    FUZZ_CHECK(applied.warnings.empty());  // checked: a delete of what is not there is refused
    const Sides memory = lines_in_memory();
    // A balance counts each line at its own amount, a cut one at what the files held.
    FUZZ_CHECK(worksheet::state().bank.balance == exact_total(memory.bank));
    FUZZ_CHECK(worksheet::state().book.balance == exact_total(memory.book));
    const Sides written = as_loaded_again(memory);
    if (!fuzz_cli::end_change(session, true, fault, before)) return;
    FUZZ_CHECK(ledger_unchanged());
    FUZZ_CHECK(snapshot().size() == 8);  // the ledger's and the worksheet's: nothing of the rewrite left behind

    const Sides again = reloaded();
    FUZZ_CHECK(again.bank == written.bank);
    FUZZ_CHECK(again.book == written.book);
    Model model(loaded);
    model_operations(parsed.operations, model);
    model.check(again);
}

}  // namespace fuzz
