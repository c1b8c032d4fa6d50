// The bank's statement files `ledgpair match` reads that do not open as OFX
// or XML (those have a target of their own): CSV, QIF, CAMT from its
// <Document>. A file is refused by a line it has, or read into lines of real
// dates, amounts that read back in every style the reader takes, and UTF-8
// texts of one line each. A statement read is then matched against the
// default worksheet, which is refused with every file unchanged or applied
// as planned; a fault's trailer after the statement arms a write fault over
// the match's end (cli_support.h).
#include <cstring>
#include <string_view>

#include "statement/statement.h"
#include "tests/fuzz/cli_support.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/write_fault.h"

namespace fuzz {

void one_input(std::span<const std::uint8_t> input) {
    const fuzz_cli::ForgetAll forget;
    const WriteFault fault = take_write_fault(input);
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    if (input.size() >= sizeof(common::Cents)) {
        common::Cents cents = 0;
        std::memcpy(&cents, input.data(), sizeof cents);
        fuzz_cli::check_amount_styles(cents);
    }
    if (fuzz_cli::looks_like_ofx(text)) return;
    const statement::StatementRead read = statement::read_statement(text);
    fuzz_cli::check_statement(text, read);
    if (read.error) return;
    FUZZ_CHECK(read.statement.format != "OFX" && read.statement.format != "QFX");
    // The plan as text and as JSON, each for half the inputs.
    fuzz_cli::check_match(read.statement, input.size() % 2 == 1, fault);
}

}  // namespace fuzz
