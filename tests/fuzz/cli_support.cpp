/*
 * Runs a bank statement match against an in-memory worksheet and ledger, then checks that
 * messages, files and reloaded lines agree. The check puts fresh files in place, opens the
 * account, matches, and ends the change while a write fault may be armed. It then compares the
 * files with a snapshot taken earlier, or the reloaded worksheet with the lines that were in
 * memory. Worksheet and ledger state is global to the process, so resets come before new files,
 * and lines must be copied out before a session ends. Separate checks cover parsed statements,
 * amount notations and text encodings.
 */
#include "tests/fuzz/cli_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "cli/company.h"
#include "cli/match.h"
#include "cli/demo_ledger.h"
#include "ledger/ledger_files.h"
#include "matching/plan.h"
#include "platform/memory/memory.h"
#include "tests/fuzz/fuzz_support.h"
#include "worksheet/lines.h"
#include "worksheet/load.h"
#include "worksheet/open_account.h"
#include "worksheet/records.h"
#include "worksheet/state.h"

namespace fuzz_cli {

namespace {

const std::array<const char*, 4> ledger_files = {"GLCOA", "COA.NDX", "GLTRAN.CTL", "gltran"};

// The ledger's files as the host writes them, made once per process in a
// folder of its own: the host's writer knows only real files.
const std::vector<std::pair<std::string, std::string>>& company_files() {
    // A static local set by a lambda that runs on the first call; later calls return the same
    // bytes, which also serve ledger_unchanged as the reference.
    static const auto files = [] {
        const demo::Ledger company = {
            {{"1010", "Cash in bank", {250000, 0, -1525, 0}}, {"1020", "Payroll account"}, {"4000", "Sales"}},
            {{"CD", "1003", "Office chairs", "4000", 80.00},
             {"CD", "1004", "Desk lamp", "4000", 19.99},
             {"CD", "1004", "Desk lamp", "1010", -19.99},
             {"CR", "", "Deposit week 45", "1010", 310.00}},
        };
        std::string folder = (std::filesystem::temp_directory_path() / "fuzz-company-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in the string itself, so from here on folder
        // holds the real path.
        FUZZ_CHECK(mkdtemp(folder.data()) != nullptr);
        FUZZ_CHECK(demo::write_ledger(folder, company));
        std::vector<std::pair<std::string, std::string>> bytes;
        for (const char* name : ledger_files) {
            std::ifstream in(folder + "/" + name, std::ios::binary);
            // The bytes are filed under the in-memory directory with a backslash, not under the
            // temporary folder, so the real files can go once they are read.
            bytes.emplace_back(data_directory + "\\" + name, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        std::filesystem::remove_all(folder);
        return bytes;
    }();
    return files;
}

struct Record {
    const char* key;
    const char* description;
    const char* amount;
};

// A side's data and index files, index record k naming data record k.
std::pair<std::string, std::string> side_files(const std::vector<Record>& records) {
    // Both buffers start as blanks at their full size, and each record is then encoded in place at
    // k times its record length.
    std::string data(records.size() * worksheet::data_record_length, ' ');
    std::string index(records.size() * worksheet::index_record_length, ' ');
    for (std::size_t k = 0; k < records.size(); ++k) {
        auto* data_bytes = reinterpret_cast<std::uint8_t*>(data.data()) + k * worksheet::data_record_length;
        auto* index_bytes = reinterpret_cast<std::uint8_t*>(index.data()) + k * worksheet::index_record_length;
        worksheet::encode_data_record(records[k].key, records[k].description, records[k].amount,
                                      std::span(data_bytes, worksheet::data_record_length));
        // Index records count data records from 1: the record at k = 0 is named as 1.
        worksheet::encode_index_record(records[k].key, static_cast<int>(k + 1), std::span(index_bytes, worksheet::index_record_length));
    }
    return {data, index};
}

std::string worksheet_name(const char* prefix, const char* suffix) { return data_directory + "\\" + prefix + account + suffix; }

// Lines are compared as sets with repeats, not by position, so both sides of a comparison need the
// same order first.
void sort_sides(Sides& s) {
    std::sort(s.bank.begin(), s.bank.end());
    std::sort(s.book.begin(), s.book.end());
}

std::vector<Line> lines_of(const worksheet::Side& side) {
    std::vector<Line> lines;
    lines.reserve(side.lines.size());
    for (std::size_t i = 0; i < side.lines.size(); ++i) {
        const worksheet::StoredAmount* stored = side.lines.stored_amount(i);
        // A stored amount wins over the one read from the line's text; the text is parsed only
        // when no amount is stored for that line.
        lines.push_back({side.lines[i], stored ? stored->cents : worksheet::line_amount(side.lines[i])});
    }
    return lines;
}

// Predicts what writing these lines and loading them again should leave, without touching any
// file. The result is sorted, as reloaded() sorts its own, so the two can be compared directly.
std::vector<Line> loaded_again(const std::vector<Line>& lines) {
    std::vector<Line> kept;
    for (Line line : lines) {
        const std::string_view key = worksheet::line_key(line.text);
        // Lines whose key is empty after cleaning are expected to vanish in the round trip.
        if (worksheet::cleaned_key(key).empty()) continue;
        const bool ending = key == worksheet::ending_key;
        // A zero amount drops an ordinary line, but the ending line stays even at 0.00, since it
        // carries the balance.
        if (line.cents == 0 && !ending) continue;
        // The ending line comes back with the standard description whatever it held before. The
        // description starts at offset 7 of the text, and padding to the full width keeps the
        // columns after it in place.
        if (ending) line.text.replace(7, worksheet::description_width, padded(worksheet::ending_description, worksheet::description_width));
        kept.push_back(std::move(line));
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

// Unicode's table of well-formed UTF-8: the second byte's range by the first.
bool next_code_point(std::string_view text, std::size_t& i, char32_t& c) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        c = b0;
        ++i;
        return true;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 could only start overlong forms, and 80 to BF are continuation bytes, so none of
    // them may lead; nor may anything above F4.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        // The narrower second byte after E0 shuts out overlong forms, and the one after ED shuts
        // out the surrogates D800 to DFFF.
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        // In the same way F0 needs at least 90 to avoid an overlong form, and F4 at most 8F to
        // stay within U+10FFFF.
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return false;
    }
    if (text.size() - i < length) return false;
    if (byte(i + 1) < low || byte(i + 1) > high) return false;
    // Keeps the lead byte's payload bits. For E2 82 AC the length is 3, the mask is 0F and c
    // starts as 2; the next bytes make it 82 and then 20AC, the euro sign.
    c = b0 & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return false;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return true;
}

// Windows-1252's bytes 0x80-0x9F; 0 for the five it leaves unused, which
// stand for the C1 controls of their own value.
constexpr char32_t windows_1252_high[32] = {
    U'\u20AC', 0, U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', 0, U'\u017D', 0,
    0, U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', 0, U'\u017E', U'\u0178',
};

// The Windows-1252 byte for a character, or nothing if it has none. U+20AC is found at k = 0 and
// gives 0x80.
std::optional<char> byte_for(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    if (c >= 0x80 && c <= 0x9F) {
        // U+0081 maps to byte 81, which the table leaves unused, but U+0085 has no byte, because
        // 85 already means the ellipsis U+2026.
        if (windows_1252_high[c - 0x80] == 0) return static_cast<char>(c);
        return std::nullopt;
    }
    for (std::size_t k = 0; k < 32; ++k) {
        // The table's zeros can't match here, as c = 0 was answered by the first test.
        if (windows_1252_high[k] == c) return static_cast<char>(0x80 + k);
    }
    return std::nullopt;
}

// What `work` writes on stderr, kept off the terminal. glibc's stderr is a
// variable a program may set: the module's messages go through it, the
// sanitizers' and libFuzzer's reports do not.
std::string said_on_stderr(const std::function<void()>& work) {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* const capture = open_memstream(&text, &size);
    FUZZ_CHECK(capture != nullptr);
    FILE* const terminal = stderr;
    stderr = capture;
    work();
    stderr = terminal;
    // A memory stream sets text and size only when flushed or closed, so the close must come
    // before they are read. The buffer then belongs to the caller and is freed by hand.
    std::fclose(capture);
    std::string said(text, size);
    std::free(text);
    return said;
}

// True when the text has no space at either end, no two spaces in a row, and no tab, CR or LF
// anywhere. Empty text passes.
bool collapsed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (blank(text[i]) && (text[i] != ' ' || (i > 0 && text[i - 1] == ' '))) return false;
    }
    return true;
}

}  // namespace

// Closes the module's open files first, then clears the worksheet and ledger state. The files in
// memory stay, which lets reloaded() use this to read them afresh.
void reset_module() {
    common::close_all_files();
    worksheet::reset_state();
    ledger::reset_ledger_state();
}

// Memory takes the place of the real files while this object lives; its end clears both the
// module's state and the files, so nothing carries over into the next input.
ForgetAll::ForgetAll() { fuzz::use_faulty_memory(); }

ForgetAll::~ForgetAll() {
    reset_module();
    memory::reset();
}

// Starts from nothing, then puts in the ledger files alone. It wipes what was there, so the
// worksheet has to be put in after this call, not before.
void put_company() {
    reset_module();
    memory::reset();
    for (const auto& [name, bytes] : company_files()) memory::put(name, bytes);
}

// The data files' names end in a bare dot after the account, and the index files' in .IDX.
void put_worksheet(const WorksheetFiles& files) {
    memory::put(worksheet_name("BA", "."), files.bank_data);
    memory::put(worksheet_name("BA", ".IDX"), files.bank_index);
    memory::put(worksheet_name("BO", "."), files.book_data);
    memory::put(worksheet_name("BO", ".IDX"), files.book_index);
}

const WorksheetFiles& default_worksheet() {
    static const WorksheetFiles files = [] {
        // The key of tildes marks the ending line, which holds the side's balance. The 310.00
        // deposit also stands in the ledger made above, so a statement can meet it on both sides.
        const auto bank = side_files({{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-125.00"}, {"1002", "Phone", "-42.10"},
                                      {"DP1103", "Deposit", "310.00"}});
        const auto book = side_files({{"~~~~~~", "", "875.00"}});
        return WorksheetFiles{bank.first, bank.second, book.first, book.second};
    }();
    return files;
}

worksheet::Session open_account(worksheet::Purpose purpose) {
    worksheet::Opening opening;
    worksheet::Session session = worksheet::Session::open(data_directory, account, purpose, 0, opening);
    FUZZ_CHECK(session.is_open());
    return session;
}

// Copies the lines out of the module's state, so the result outlives the session and any reset.
Sides lines_in_memory() { return Sides{lines_of(worksheet::state().bank), lines_of(worksheet::state().book)}; }

Sides as_loaded_again(const Sides& memory) { return Sides{loaded_again(memory.bank), loaded_again(memory.book)}; }

// Reads the worksheet back from its files as a fresh process would. It throws away the module's
// state, so lines still needed from memory must be taken before the call.
Sides reloaded() {
    // The worksheet's files alone: the ledger has nothing to do with what they hold.
    reset_module();
    std::string chosen = account;
    FUZZ_CHECK(worksheet::load_worksheet(data_directory, chosen, common::Access::read_only, 0).result == worksheet::LoadOutcome::loaded);
    FUZZ_CHECK(worksheet::state().may_write_back);
    // The copy has to be made before the account is left.
    Sides sides = lines_in_memory();
    worksheet::leave_account_unwritten();
    FUZZ_CHECK(memory::open_handles() == 0);
    sort_sides(sides);
    return sides;
}

Snapshot snapshot() { return memory::files(); }

// Ends the session by commit or discard with the fault armed, and checks that status, message and
// files tell the same story. Returns true when the change is in the files or has been completed by
// a later opening, false when they are as before.
bool end_change(worksheet::Session& session, bool write, const fuzz::WriteFault& fault, const Snapshot& before) {
    int status = cli::exit_ok;
    std::string said;
    bool struck = false;
    std::string reason;
    {
        // The fault is armed for this block only, so the checks and the reopening below run
        // without it. Whether it struck, and why, must be read before the block ends.
        const fuzz::ArmedFault armed(fault);
        said = said_on_stderr([&] {
            if (write) {
                status = cli::commit(session, account);
            } else {
                session.discard();
            }
        });
        struck = armed.struck();
        reason = armed.reason();
    }
    FUZZ_CHECK(memory::open_handles() == 0);
    FUZZ_CHECK(!worksheet::holding_account());
    // Nothing struck, or nothing was to be written (a fault can then strike
    // only the closing of files that were read): as without a fault.
    if (!write || !struck) {
        FUZZ_CHECK(status == cli::exit_ok);
        FUZZ_CHECK(said.empty());
        return write;
    }
    FUZZ_CHECK(status == cli::exit_failure);
    FUZZ_CHECK(said.starts_with("ledgpair: cannot write "));
    FUZZ_CHECK(said.find(": " + reason + "; ") != std::string::npos);
    // The message decides what is checked: if it says nothing changed, every file must equal the
    // snapshot taken before the session.
    if (said.ends_with("; nothing was changed\n")) {
        FUZZ_CHECK(snapshot() == before);
        return false;
    }
    // The other ending is allowed only for a replace fault with after above 0; any other failure
    // must leave the files as they were.
    FUZZ_CHECK(fault.kind == fuzz::WriteFault::replace && fault.after > 0);
    FUZZ_CHECK(said.ends_with("; the new worksheet is complete beside the old one, and the next opening of account " + account +
                              " puts it in place\n"));
    // Opening the account for change is what puts the new worksheet in place, as the message
    // promises; discarding then adds no change of its own.
    open_account(worksheet::Purpose::change).discard();
    return true;
}

bool ledger_unchanged() {
    for (const auto& [name, bytes] : company_files()) {
        if (memory::contents(name) != bytes) return false;
    }
    return true;
}

// Converts the whole text or nothing: one malformed sequence or one character without a byte gives
// no result. Empty text gives an empty string.
std::optional<std::string> windows_1252(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        if (!next_code_point(utf8, i, c)) return std::nullopt;
        const auto b = byte_for(c);
        if (!b) return std::nullopt;
        out += *b;
    }
    return out;
}

bool well_formed_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        if (!next_code_point(text, i, c)) return false;
    }
    return true;
}

// Exactly width bytes: longer text is cut, shorter text filled with blanks. "Rent" at width 6
// becomes "Rent" and two blanks.
std::string padded(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

int line_count(std::string_view text) {
    // LF, CR LF and a lone CR each end a line.
    int ends = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF is passed over and its LF counted, so the pair ends one line. "a", CR
        // LF, "b" has one end here, and the unended "b" below makes it 2.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++ends;
    }
    return ends + (!text.empty() && text.back() != '\n' && text.back() != '\r' ? 1 : 0);
}

// Looks only at how the text opens, after an optional UTF-8 byte order mark and blanks. Any XML
// declaration counts, so other XML formats pass too.
bool looks_like_ofx(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return false;
    text.remove_prefix(start);
    const auto opens = [&](std::string_view word) {
        if (text.size() < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            // Only the text is raised to capitals, and only ASCII letters, so the words passed in
            // must be in capitals already.
            const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
            if (c != word[i]) return false;
        }
        return true;
    };
    return opens("OFXHEADER") || opens("<?XML") || opens("<?OFX") || opens("<OFX");
}

// Checks what holds for every reading, good or failed, whatever the text was. A failed one needs
// only a reason and a line within the file.
void check_statement(std::string_view text, const statement::StatementRead& read) {
    const int lines = std::max(1, line_count(text));
    if (read.error) {
        FUZZ_CHECK(!read.error->reason.empty());
        // Line 0 speaks of the file as a whole.
        FUZZ_CHECK(read.error->line >= 0 && read.error->line <= lines);
        return;
    }
    const statement::Statement& s = read.statement;
    const std::array<std::string_view, 6> formats = {"CSV", "QIF", "OFX", "QFX", "QBO", "CAMT.053"};
    FUZZ_CHECK(std::find(formats.begin(), formats.end(), s.format) != formats.end());
    FUZZ_CHECK(!s.encoding.empty());
    for (const statement::SkippedLine& k : s.skipped) {
        FUZZ_CHECK(k.line >= 0 && k.line <= lines && !k.reason.empty() && well_formed_utf8(k.text));
    }
    // The first two inferences have fixed places, format and then encoding; the size is tested
    // first so that indexing them is valid.
    FUZZ_CHECK(s.inferences.size() >= 2 && s.inferences[0].what == "format" && s.inferences[1].what == "encoding");
    for (const statement::StatementLine& l : s.lines) FUZZ_CHECK(l.check != "0");
    int previous = 0;
    for (const statement::StatementLine& l : s.lines) {
        FUZZ_CHECK(l.line >= 1 && l.line <= lines);
        // QIF starts each transaction on a line of its own; a CSV's records
        // may share one (a CR alone ends a record), and so may OFX's.
        FUZZ_CHECK(s.format == "QIF" ? l.line > previous : l.line >= previous);
        previous = l.line;
        // A date must come back equal when built again from its parts, which an impossible day or
        // month would not.
        FUZZ_CHECK(statement::make_date(l.date.year, l.date.month, l.date.day) == l.date);
        FUZZ_CHECK(l.amount != std::numeric_limits<common::Cents>::min());  // its negation is a Cents too
        for (const std::string* t : {&l.description, &l.memo, &l.check, &l.type}) {
            FUZZ_CHECK(well_formed_utf8(*t));
            FUZZ_CHECK(t->find_first_of("\r\n") == std::string::npos);
            FUZZ_CHECK(collapsed(*t));
        }
    }
    // Each style of every amount would cost more than the reading itself:
    // the first line's and the closing balance stand for the rest.
    if (!s.lines.empty()) check_amount_styles(s.lines.front().amount);
    if (s.closing) {
        FUZZ_CHECK(s.closing->line >= 1 && s.closing->line <= lines);
        FUZZ_CHECK(statement::make_date(s.closing->date.year, s.closing->date.month, s.closing->date.day) == s.closing->date);
        check_amount_styles(s.closing->amount);
    }
}

// Writes the amount in many notations and expects each to read back as the same cents.
void check_amount_styles(common::Cents cents) {
    // The smallest value has no positive counterpart, so it can't be negated below. Its text must
    // be refused instead.
    if (cents == std::numeric_limits<common::Cents>::min()) {
        FUZZ_CHECK(!statement::read_statement_amount("-92233720368547758.08"));
        return;
    }
    const bool negative = cents < 0;
    const auto magnitude = static_cast<std::uint64_t>(negative ? -cents : cents);
    const std::string whole = std::to_string(magnitude / 100);
    const unsigned hundredths = static_cast<unsigned>(magnitude % 100);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one at i
        // = 1 and one at i = 4, giving 1,234,567.
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    const std::string decimals = {'.', static_cast<char>('0' + hundredths / 10), static_cast<char>('0' + hundredths % 10)};
    std::vector<std::string> figures = {whole + decimals, grouped + decimals};
    // Shorter forms are added only where they lose nothing: 1,200.50 is also tried as 1,200.5, and
    // 1,200.00 also as 1,200.0, 1200 and 1,200.
    if (hundredths % 10 == 0) figures.push_back(grouped + decimals.substr(0, 2));
    if (hundredths == 0) figures.insert(figures.end(), {whole, grouped});
    const std::string sign = negative ? "-" : "+";
    for (const std::string& f : figures) {
        // An explicit sign may stand before or after the dollar sign, with blanks around the
        // whole. Unsigned figures are added only for amounts that aren't negative; negative ones
        // get brackets, a trailing minus or DR instead.
        std::vector<std::string> styles = {sign + f, "$" + sign + f, sign + "$" + f, " " + sign + f + "\t"};
        if (negative) {
            styles.insert(styles.end(), {"(" + f + ")", "($" + f + ")", "( " + f + " )"});
        } else {
            styles.insert(styles.end(), {f, "$" + f});
        }
        if (negative) styles.insert(styles.end(), {f + "-", f + " DR", "USD " + f + "-", "\xE2\x82\xAC" + f + " DR"});
        if (!negative) styles.insert(styles.end(), {f + " CR", f + " EUR", "\xC2\xA3" + f});
        for (const std::string& text : styles) FUZZ_CHECK(statement::read_statement_amount(text) == cents);
        // The same with the decimal comma and points (or blanks) between the thousands.
        std::string european = f;
        // Both marks are swapped in one pass, since replacing one and then the other would merge
        // them: 1,234.56 becomes 1.234,56.
        for (char& c : european) c = c == ',' ? '.' : c == '.' ? ',' : c;
        FUZZ_CHECK(statement::read_statement_amount(sign + european, ',') == cents);
        // Points now stand only between thousands, so this gives 1 234,56 and leaves the decimal
        // comma alone.
        std::replace(european.begin(), european.end(), '.', ' ');
        FUZZ_CHECK(statement::read_statement_amount(sign + european + " \xE2\x82\xAC", ',') == cents);
    }
}

// Plays a whole match with apply set, from fresh files to the reloaded worksheet. The fault may
// strike the write at the end, and both outcomes are checked.
void check_match(const statement::Statement& bank_statement, bool json, const fuzz::WriteFault& fault) {
    put_company();
    put_worksheet(default_worksheet());
    // Taken before the account is opened, so it shows the files untouched by the session.
    const auto before = snapshot();
    worksheet::Session session = open_account(worksheet::Purpose::change);

    cli::MatchOptions o;
    o.directory = data_directory;
    o.account = account;
    o.statement = "statement";
    o.apply = true;
    o.json = json;
    // What the plan alone says it leaves must be what carrying it out leaves.
    const matching::Plan plan = matching::plan(bank_statement, matching::books_of_open_account(), {});
    const cli::MatchOutcome outcome = cli::match_statement(o, bank_statement, std::nullopt);
    if (!outcome.refusal) {
        FUZZ_CHECK(plan.bank_balance == worksheet::state().bank.balance);
        FUZZ_CHECK(plan.book_balance == worksheet::state().book.balance);
    }
    // Taken while the session still holds the lines, since end_change gives the account up.
    const Sides planned = as_loaded_again(lines_in_memory());
    // As `ledgpair match --apply` ends: written back only when planned whole and changing something.
    const bool written = end_change(session, !outcome.refusal && outcome.changes > 0, fault, before);
    // A refusal must leave the files alone, even though the match was asked to apply its changes.
    if (outcome.refusal) {
        FUZZ_CHECK(!outcome.refusal->reason.empty());
        FUZZ_CHECK(snapshot() == before);
        return;
    }
    FUZZ_CHECK(!outcome.out.empty());
    // This holds for a closing balance of 0.00 too, as loaded_again keeps a zero ending line.
    if (bank_statement.closing) {
        // The one ending line per bank holds the closing balance.
        int endings = 0;
        for (const Line& l : planned.bank) {
            if (worksheet::is_ending_line(l.text)) {
                ++endings;
                FUZZ_CHECK(l.cents == bank_statement.closing->amount);
            }
        }
        FUZZ_CHECK(endings == 1);
    }
    // Reached when there was nothing to change, or when the fault stopped the write before it
    // altered a file.
    if (!written) {
        FUZZ_CHECK(snapshot() == before);
        return;
    }
    FUZZ_CHECK(ledger_unchanged());
    FUZZ_CHECK(snapshot().size() == before.size());  // nothing of the rewrite left behind
    const Sides again = reloaded();
    // Both lists are already sorted, so equality here means the same lines with the same amounts,
    // repeats included.
    FUZZ_CHECK(again.bank == planned.bank);
    FUZZ_CHECK(again.book == planned.book);
}

}  // namespace fuzz_cli
