// What the command line's fuzz targets share: a small company in the
// in-memory file layer (under the fault-injecting one), its cash account
// opened as `ledgpair` opens it, the change ended with a write fault armed,
// the worksheet read back from its files, and the checks that do not trust
// the code under test (UTF-8 and the 8-bit code page decoded here by hand).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "statement/statement.h"
#include "common/amount.h"
#include "common/record_file.h"
#include "tests/fuzz/write_fault.h"
#include "worksheet/session.h"

namespace fuzz_cli {

inline const std::string data_directory = "C:\\DATA";
inline const std::string account = "1010";
// The cash account's balance in the company's chart: what `ending-book`
// without an amount enters.
inline constexpr common::Cents book_balance = 248475;

// Forgets the module's state: open files, the worksheet, the ledger's
// values. The files stay.
void reset_module();

// Puts the fault-injecting layer over the in-memory one in use, and forgets
// the module's state and every file when it goes out of scope, so that an
// input frees all it allocated: libFuzzer runs an input again under the
// leak checker whenever it allocated more than it freed.
struct ForgetAll {
    ForgetAll();
    ForgetAll(const ForgetAll&) = delete;
    ForgetAll& operator=(const ForgetAll&) = delete;
    ~ForgetAll();
};

// No files, then the company's ledger files: cash account 1010, journal CD
// of checks 1003 (80.00, "Office chairs") and 1004 (19.99, "Desk lamp"),
// journal CR of a deposit.
void put_company();

// The account's four worksheet files, as given.
struct WorksheetFiles {
    std::string bank_data, bank_index, book_data, book_index;
};
void put_worksheet(const WorksheetFiles& files);
// Bank: ending balance 1000.00, checks 1001 Rent -125.00 and 1002 Phone
// -42.10, deposit in transit DP1103 310.00; book: ending balance 875.00.
const WorksheetFiles& default_worksheet();

// The account opened as `ledgpair` opens it once its checks have passed,
// in a session of its own (checked open).
worksheet::Session open_account(worksheet::Purpose purpose);

// A side's lines, and the cents of each as its files keep them.
struct Line {
    std::string text;
    common::Cents cents;
    bool operator==(const Line&) const = default;
    auto operator<=>(const Line&) const = default;
};
struct Sides {
    std::vector<Line> bank, book;
};
Sides lines_in_memory();

// The lines a rewrite of what is in memory writes and a loading shows
// again, sorted: blank keys and zero amounts go, ending lines take their
// own description.
Sides as_loaded_again(const Sides& memory);

// The worksheet as its files give it now: loaded afresh, read only, then
// every file closed. Sorted, as as_loaded_again gives it.
Sides reloaded();

// Every file's name and bytes.
using Snapshot = std::vector<std::pair<std::string, std::string>>;
Snapshot snapshot();

// Ends the change of the open account as `ledgpair` does (the session
// committed with `write`, else discarded, which takes away the files its
// opening made), `fault` armed over it. True when the files now hold the worksheet
// written back. A fault that strikes a writing makes it fail, said with the
// fault's reason, with every file as `before`; or, only for a replace
// failing after another file was moved, it says that the next opening puts
// the new worksheet in place, and that opening (made here, then left
// unwritten) does.
bool end_change(worksheet::Session& session, bool write, const fuzz::WriteFault& fault, const Snapshot& before);
// Whether the ledger's four files are as put_company put them.
bool ledger_unchanged();

// Windows-1252 of well-formed UTF-8, or nothing when the text is not
// well-formed or holds a character the code page lacks; decoded here, not
// by the code under test.
std::optional<std::string> windows_1252(std::string_view utf8);
bool well_formed_utf8(std::string_view text);

// `text` cut or blank-padded to `width` bytes.
std::string padded(std::string_view text, std::size_t width);

// The number of lines a file's text has, as the readers count them.
int line_count(std::string_view text);

// Whether the text opens as OFX or as XML (OFX 2 or CAMT.053): the XML
// statements' target takes those, the other statement target the rest.
bool looks_like_ofx(std::string_view text);

// A statement read: an error whose line lies in the file, or lines whose
// dates, amounts and texts are what a statement may hold; the first line's
// amount and the closing balance read back in every style.
void check_statement(std::string_view text, const statement::StatementRead& read);

// Every amount read back in each style read_statement_amount accepts.
void check_amount_styles(common::Cents cents);

// `ledgpair match --apply` over the default worksheet, `fault` armed over its
// end: refused with every file unchanged, or applied so that the files give
// what was planned, or failed by the fault as end_change says.
void check_match(const statement::Statement& bank_statement, bool json, const fuzz::WriteFault& fault);

}  // namespace fuzz_cli
