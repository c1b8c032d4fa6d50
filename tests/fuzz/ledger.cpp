// The host ledger's files: a chart, an account index, a control file and a
// journal, with a few bytes choosing an account number, the user's answer in
// the picker and a journal code. Each input is opened as an account is, its
// checks are imported and every file is closed again. The expectations are
// worked out here from the bytes by the files' layouts, not by the module's
// decoders: the picker's lines, the lookup, the book balance, the outcome of
// opening the account and the checks the import must enter or refuse. The
// ledger files belong to the host and must come out byte for byte as they
// went in; no file is left open where an operation promises to close it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/controls.h"
#include "common/record_file.h"
#include "ledger/import.h"
#include "ledger/ledger_files.h"
#include "ledger/lookup.h"
#include "ledger/picker.h"
#include "platform/headless/headless.h"
#include "platform/memory/memory.h"
#include "tests/fuzz/fuzz_support.h"
#include "worksheet/open_account.h"
#include "worksheet/state.h"

namespace {

const std::string folder = "C:\\DATA";

// The parts of an input, in this order.
enum Part { chart_part, index_part, control_part, journal_part, choice_part, part_count };

// The ledger files' names after the folder, in the order of the parts.
constexpr std::string_view ledger_files[] = {"\\GLCOA", "\\COA.NDX", "\\GLTRAN.CTL", "\\gltran."};

__extension__ typedef __int128 Wide;  // a check's exact total: 32767 lines of up to 2^63 cents each

// ---- The files read by their layouts --------------------------------------

// Size over record length, halves to even, at most 32767.
int record_count(std::string_view file, std::size_t length) {
    std::size_t count = file.size() / length;
    const std::size_t rest = file.size() % length;
    if (2 * rest > length || (2 * rest == length && count % 2 == 1)) ++count;
    return static_cast<int>(std::min<std::size_t>(count, 32767));
}

// A file's bytes with zeros after them up to whole records and one record
// more, so that every record is a view into it.
struct Records {
    std::string bytes;
    std::size_t size;    // the file's own
    std::size_t length;  // a record's

    Records(std::string_view file, std::size_t record_length)
        : bytes(file), size(file.size()), length(record_length) {
        bytes.resize((size + length - 1) / length * length + length, '\0');
    }
    // Record r (from 1), zero bytes where the file ends.
    std::string_view operator()(int r) const {
        const std::size_t at = static_cast<std::size_t>(r - 1) * length;
        return std::string_view(bytes).substr(std::min(at, bytes.size() - length), length);
    }
    bool holds(int r) const { return static_cast<std::size_t>(r - 1) * length < size; }
};

std::int32_t int_at(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint32_t u = 0;
    for (std::size_t i = width; i-- > 0;) u = u << 8 | static_cast<unsigned char>(bytes[at + i]);
    return width == 2 ? static_cast<std::int16_t>(u) : static_cast<std::int32_t>(u);
}

std::string_view without_trailing_blanks(std::string_view text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);  // npos + 1 is 0
}
std::string_view without_leading_blanks(std::string_view text) {
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}
std::string_view without_nuls(std::string_view text) {
    text = text.substr(std::min(text.find_first_not_of('\0'), text.size()));
    return text.substr(0, text.find_last_not_of('\0') + 1);
}

// "***DELETED***" followed by blanks only.
bool deleted(std::string_view description) {
    constexpr std::string_view word = "***DELETED***";
    return description.starts_with(word) && description.find_first_not_of(' ', word.size()) == std::string_view::npos;
}

constexpr std::string_view blank_description = "                              ";  // 30

struct Account {
    std::string_view key;  // bytes 0-5 of the index record
    int chart_record;      // bytes 6-7
};

std::vector<Account> index_of(const Records& index) {
    std::vector<Account> accounts;
    const int count = record_count(std::string_view(index.bytes).substr(0, index.size), index.length);
    accounts.reserve(static_cast<std::size_t>(count));
    for (int r = 1; r <= count; ++r) accounts.push_back({index(r).substr(0, 6), int_at(index(r), 6, 2)});
    return accounts;
}

// Account number, a blank, the 30-byte description; deleted accounts and
// index records naming no chart record left out. A record beyond the chart
// has a blank description.
std::vector<std::string> expected_picker_lines(const std::vector<Account>& accounts, const Records& chart) {
    std::vector<std::string> lines;
    for (const Account& a : accounts) {
        if (a.chart_record < 1) continue;
        const std::string_view description = chart.holds(a.chart_record) ? chart(a.chart_record).substr(6, 30) : blank_description;
        if (deleted(description)) continue;
        std::string line;
        line.reserve(37);
        line.append(a.key).append(" ").append(description);
        lines.push_back(std::move(line));
    }
    return lines;
}

const Account* first_with_key(const std::vector<Account>& accounts, std::string_view key) {
    for (const Account& a : accounts) {
        if (a.key == key) return &a;
    }
    return nullptr;
}

// The four packed balance parts (32-bit whole units, then a hundredths byte
// that is always added) of the chart record the first index record of the key names.
common::Cents expected_book_balance(const std::vector<Account>& accounts, const Records& chart, std::string_view key) {
    const Account* a = first_with_key(accounts, key);
    if (!a || a->chart_record < 1) return 0;
    const std::string_view bytes = chart(a->chart_record);
    common::Cents sum = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        const std::size_t at = 63 + 5 * part;
        sum += 100 * static_cast<common::Cents>(int_at(bytes, at, 4)) + static_cast<unsigned char>(bytes[at + 4]);
    }
    return sum;
}

// Whether the chosen number, cut or padded to 6 with "$" for its first dot
// and trimmed, may stand in a file name.
bool stem_can_name_a_file(std::string account) {
    account.resize(6, ' ');
    if (const auto dot = account.find('.'); dot != std::string::npos) account[dot] = '$';
    const std::string_view stem = without_leading_blanks(without_trailing_blanks(account));
    if (!stem.empty() && stem.back() == '.') return false;
    return std::none_of(stem.begin(), stem.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
    });
}

// The double at bytes 46-53 in cents, halves to even (the default rounding
// of nearbyint); 0 when it has no 64-bit cents form.
common::Cents journal_cents(std::string_view line) {
    std::uint64_t bits = 0;
    for (std::size_t i = 8; i-- > 0;) bits = bits << 8 | static_cast<unsigned char>(line[46 + i]);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) return 0;
    const double scaled = std::nearbyint(value * 100.0);
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)) return 0;
    return static_cast<common::Cents>(scaled);
}

struct Check {
    std::string key;          // the check number without leading blanks, as handed to the side
    std::string description;  // 22 bytes of its last contributing line
    Wide total;               // negated sum of its lines
};

// The checks the import hands to the bank side: the journal's lines up to
// the transaction count whose code begins with the answer, less those posted
// to the cash account; consecutive lines of one check number make one check,
// a zero total makes none, and only lines of exactly that code count.
std::vector<Check> expected_checks(const Records& journal, int transaction_count, std::string_view answer,
                                   std::string_view cash_key) {
    std::vector<Check> checks;
    if (answer.empty() || answer == "0") return checks;
    const std::string_view code = without_trailing_blanks(answer);
    // Past the journal's end every record is zeros: the first such record may
    // still close the pending check, and after it none changes anything.
    const int records_in_file = static_cast<int>((journal.size + 53) / 54);
    const int last = std::min(transaction_count, records_in_file + 1);
    Check pending{"", "", 0};
    std::string last_check;
    const auto close_pending = [&] {
        if (pending.total != 0) checks.push_back(pending);
        pending = Check{"", "", 0};
    };
    for (int r = 1; r <= last; ++r) {
        const std::string_view line = journal(r);
        const std::string_view line_code = line.substr(0, 4);
        if (line_code.substr(0, code.size()) != answer) continue;
        if (line.substr(40, 6) == cash_key) continue;
        const common::Cents amount = without_trailing_blanks(line_code) == code ? journal_cents(line) : 0;
        const std::string_view check = line.substr(10, 5);
        if (without_leading_blanks(without_trailing_blanks(check)) !=
                without_leading_blanks(without_trailing_blanks(last_check)) &&
            !pending.key.empty()) {
            close_pending();
        }
        if (amount != 0) {
            pending.key = std::string(without_leading_blanks(check));
            pending.description = std::string(line.substr(15, 22));
            pending.total -= amount;
            last_check = pending.key;
        }
    }
    if (!pending.key.empty()) close_pending();
    return checks;
}

// What a list line can show: "#.00" in 10 columns.
bool line_can_show(Wide cents) { return cents >= -99'999'999 && cents <= 999'999'999; }

std::string amount_text(common::Cents cents) {
    const common::Cents size = cents < 0 ? -cents : cents;
    std::string hundredths = std::to_string(size % 100);
    if (hundredths.size() < 2) hundredths.insert(0, "0");
    return (cents < 0 ? "-" : "") + std::to_string(size / 100) + "." + hundredths;
}

// The bank line of a check: key cleaned of NULs, then blanks, then NULs at
// both ends, in 6 columns, the description in 22, the amount right-justified in 10.
std::string bank_line(const Check& check) {
    std::string key(without_nuls(without_leading_blanks(without_trailing_blanks(without_nuls(check.key)))));
    key.resize(6, ' ');
    const std::string amount = amount_text(static_cast<common::Cents>(check.total));
    return key + " " + check.description + " " + std::string(10 - amount.size(), ' ') + amount;
}

// ---- The choices ------------------------------------------------------------

struct Choices {
    std::string account;  // as the caller sets the chosen account number
    std::vector<headless::DialogAction> picker_answer;
    std::string journal;
    bool leave_empty_files_missing = false;
};

// Byte 0 the account: its low two bits take the key of an index record as
// stored, that key without trailing blanks, raw bytes, or a blank number; its
// upper bits which record, or how many raw bytes. Byte 1 the answer in the
// picker after a refusal: 0 Cancel, else the row to select, OK (or the close
// command with the top bit). Byte 2 the journal code: a journal line's code
// without trailing blanks, as stored, the raw bytes left, or "0". Byte 3
// flags. Raw bytes follow.
Choices choices_of(std::string_view bytes, const std::vector<Account>& accounts, std::string_view journal) {
    const auto byte = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
    std::string_view raw = bytes.substr(std::min<std::size_t>(bytes.size(), 4));
    Choices c;
    c.leave_empty_files_missing = (byte(3) & 1) != 0;

    int how = byte(0) & 3;
    const std::size_t which = byte(0) >> 2;
    if (how < 2 && accounts.empty()) how = 2;
    if (how == 2) {
        const std::size_t length = std::min<std::size_t>(which % 8, raw.size());
        c.account = std::string(raw.substr(0, length));
        raw.remove_prefix(length);
    } else if (how < 2) {
        const std::string_view key = accounts[which % accounts.size()].key;
        c.account = std::string(how == 0 ? key : without_trailing_blanks(key));
    }

    const int answer = byte(1);
    if (answer == 0) {
        c.picker_answer = {{headless::DialogAction::press, controls::picker_cancel}};
    } else {
        c.picker_answer = {{headless::DialogAction::select, answer & 0x7F},
                           {(answer & 0x80) ? headless::DialogAction::close : headless::DialogAction::press, controls::picker_ok}};
    }

    const std::size_t lines = journal.size() / 54;
    how = byte(2) & 3;
    if (how < 2 && lines == 0) how = 2;
    if (how < 2) {
        const std::string_view line_code = journal.substr(((byte(2) >> 2) % lines) * 54, 4);
        c.journal = std::string(how == 0 ? without_trailing_blanks(line_code) : line_code);
    } else {
        c.journal = how == 2 ? std::string(raw) : "0";
    }
    return c;
}

// ---- Opening an account, as expected ----------------------------------------

struct ExpectedOpen {
    worksheet::OpenResult result;
    std::string cash_key;  // when opened
    int refusals = 0;      // "INVALID ACCOUNT" messages
    int pickers = 0;       // dialogs shown
};

// The number is refused until the index holds it and it can name a file; the
// first picker after a refusal gets the scripted answer, later ones none (so
// they end with nothing picked). A blank number shows the chart and loads nothing.
ExpectedOpen expected_open(std::string account, const std::vector<Account>& accounts, const std::vector<std::string>& lines,
                           const std::vector<headless::DialogAction>& answer) {
    ExpectedOpen e{worksheet::OpenResult::opened, "", 0, 0};
    for (;;) {
        if (without_leading_blanks(without_trailing_blanks(account)).empty()) {
            ++e.pickers;
            e.result = worksheet::OpenResult::nothing_loaded;
            return e;
        }
        account.resize(6, ' ');
        if (first_with_key(accounts, account) && stem_can_name_a_file(account)) {
            e.cash_key = account;
            return e;
        }
        ++e.refusals;
        ++e.pickers;
        std::string picked;
        if (e.pickers == 1 && answer[0].kind == headless::DialogAction::select) {
            const int row = answer[0].value;
            if (row >= 1 && row <= static_cast<int>(lines.size())) picked = lines[static_cast<std::size_t>(row - 1)].substr(0, 6);
        }
        if (picked.empty()) {
            e.result = worksheet::OpenResult::no_account;
            return e;
        }
        account = picked;
    }
}

// ---- The run ------------------------------------------------------------------

void reset_module() {
    platform::use_files(memory::layer);
    common::close_all_files();
    worksheet::reset_state();
    ledger::reset_ledger_state();
    headless::reset();
    memory::reset();
}

bool is_ledger_file(const std::string& name) {
    return std::any_of(std::begin(ledger_files), std::end(ledger_files),
                       [&](std::string_view f) { return name == folder + std::string(f); });
}

bool is_worksheet_file(const std::string& name) {
    return name.rfind(folder + "\\BA", 0) == 0 || name.rfind(folder + "\\BO", 0) == 0;
}

// The input's files read by their layouts, and what follows from them.
struct LedgerInput {
    std::vector<std::string_view> parts;
    Records chart, index, journal;
    std::vector<Account> accounts;
    std::vector<std::string> picker_lines;
    int transaction_count;

    explicit LedgerInput(std::span<const std::uint8_t> input)
        : parts(fuzz::split_input(input, part_count)),
          chart(parts[chart_part], 213),
          index(parts[index_part], 8),
          journal(parts[journal_part], 54),
          accounts(index_of(index)),
          picker_lines(expected_picker_lines(accounts, chart)),
          transaction_count(int_at(Records(parts[control_part], 39)(1), 0, 2)) {}
};

void check_ledger_api(const LedgerInput& in, const std::string& account) {
    ledger::open_ledger_files(folder);
    FUZZ_CHECK(ledger::ledger_state().transaction_count == in.transaction_count);
    FUZZ_CHECK(memory::open_handles() == 4);  // the control file too, until its warning is answered
    ledger::close_control_file();
    FUZZ_CHECK(memory::open_handles() == 3);

    const std::vector<std::string> shown = ledger::picker_lines();
    FUZZ_CHECK(shown == in.picker_lines);
    for (const std::string& line : shown) {
        FUZZ_CHECK(line.size() == 37 && line[6] == ' ');
        FUZZ_CHECK(!deleted(std::string_view(line).substr(7)));
    }

    const bool found = ledger::look_up_account(account);
    FUZZ_CHECK(found == (first_with_key(in.accounts, account) != nullptr));
    FUZZ_CHECK(ledger::ledger_state().index_record_count == static_cast<int>(in.accounts.size()));
    FUZZ_CHECK(ledger::ledger_state().cash_account_key == (found ? account : ""));
    const common::Cents balance = ledger::compute_book_balance();
    FUZZ_CHECK(balance == (found ? expected_book_balance(in.accounts, in.chart, account) : 0));

    common::close_all_files();
    FUZZ_CHECK(memory::open_handles() == 0);
}

void check_import(const LedgerInput& in, const std::string& answer, const std::string& cash_key) {
    const int beeps_before = headless::beeps();
    const ledger::ImportResult result = ledger::import_checks(answer);

    const std::vector<Check> checks = expected_checks(in.journal, in.transaction_count, answer, cash_key);
    std::map<std::string, std::string> bank;  // a later check of the same key replaces the line
    int refused = 0;
    for (const Check& check : checks) {
        if (!line_can_show(check.total)) {
            ++refused;
            continue;
        }
        std::string line = bank_line(check);
        bank[line.substr(0, 6)] = std::move(line);
    }
    FUZZ_CHECK(result.entered + result.refused == static_cast<int>(checks.size()));
    FUZZ_CHECK(result.refused == refused);
    FUZZ_CHECK(headless::beeps() - beeps_before == refused);

    const auto& lines = worksheet::state().bank.lines;
    std::vector<std::string> got(lines.begin(), lines.end());
    FUZZ_CHECK(headless::rows(worksheet::bank_side) == got);
    std::vector<std::string> want;
    for (auto& [key, line] : bank) want.push_back(std::move(line));  // in key order
    std::sort(got.begin(), got.end());
    FUZZ_CHECK(got == want);
}

}  // namespace

namespace fuzz {

void one_input(std::span<const std::uint8_t> input) {
    reset_module();
    const LedgerInput in(input);
    const Choices choices = choices_of(in.parts[choice_part], in.accounts, in.parts[journal_part]);
    for (std::size_t f = 0; f < std::size(ledger_files); ++f) {
        if (in.parts[f].empty() && choices.leave_empty_files_missing) continue;
        memory::put(folder + std::string(ledger_files[f]), std::string(in.parts[f]));
    }

    check_ledger_api(in, choices.account);

    // Opening the account as the window does, the picker answering as scripted.
    worksheet::Worksheet& ws = worksheet::state();
    ws.chosen_account = choices.account;
    headless::queue_dialog_actions(choices.picker_answer);
    const worksheet::OpenResult opened = worksheet::open_account(folder);
    const ExpectedOpen expected = expected_open(choices.account, in.accounts, in.picker_lines, choices.picker_answer);
    FUZZ_CHECK(opened == expected.result);
    FUZZ_CHECK(static_cast<int>(headless::list_dialogs().size()) == expected.pickers);
    for (const auto& dialog : headless::list_dialogs()) FUZZ_CHECK(dialog.lines == in.picker_lines);

    const auto& shown = headless::message_boxes();
    const bool warned = in.transaction_count >= 32000;
    FUZZ_CHECK(shown.size() == static_cast<std::size_t>(warned + expected.refusals));
    for (std::size_t m = 0; m < shown.size(); ++m) {
        FUZZ_CHECK(shown[m].title == (warned && m == 0 ? "Warning" : "Account Not Found"));
    }
    FUZZ_CHECK(headless::beeps() == expected.refusals);

    if (opened == worksheet::OpenResult::opened) {
        FUZZ_CHECK(ledger::ledger_state().cash_account_key == expected.cash_key);
        // The journal, the chart and the index stay open, with the four
        // worksheet files and the account's hold.
        FUZZ_CHECK(memory::open_handles() == 8);
        FUZZ_CHECK(ledger::compute_book_balance() == expected_book_balance(in.accounts, in.chart, expected.cash_key));
        check_import(in, choices.journal, expected.cash_key);
    } else {
        FUZZ_CHECK(memory::open_handles() == 0);
        FUZZ_CHECK(ws.no_worksheet);
    }

    // As the window's end does. What the worksheet's rewrite writes is no
    // ledger file's business: another target's.
    worksheet::leave_account_unwritten();

    // The host's files are only read; without an account nothing else is made.
    for (std::size_t f = 0; f < std::size(ledger_files); ++f) {
        FUZZ_CHECK(memory::contents(folder + std::string(ledger_files[f])) == std::optional<std::string>(in.parts[f]));
    }
    for (const auto& [name, bytes] : memory::files()) {
        FUZZ_CHECK(is_ledger_file(name) || (opened == worksheet::OpenResult::opened && is_worksheet_file(name)));
    }
    // Everything this input made is freed again: libFuzzer looks for leaks
    // after an input that leaves more allocations than it found.
    reset_module();
}

}  // namespace fuzz
