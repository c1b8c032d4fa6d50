// OFX and the XML statements (CAMT.053), read as `ledgpair match` reads
// them, from memory: OFX 1's SGML made XML and parsed, or the XML parsed,
// with every value the plan rests on checked by its line. Inputs that open
// as neither are the other statement target's. A fault's trailer after the statement arms a write
// fault over the match's end.
#include <string>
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
    if (!fuzz_cli::looks_like_ofx(text)) return;
    const statement::StatementRead read = statement::read_statement(text);
    fuzz_cli::check_statement(text, read);
    if (read.error) return;
    // QFX is OFX with Intuit's INTU.BID; an XML input may also be a CAMT.053 statement.
    FUZZ_CHECK(read.statement.format == "OFX" || read.statement.format == "QFX" || read.statement.format == "CAMT.053");
    fuzz_cli::check_match(read.statement, input.size() % 2 == 1, fault);
}

}  // namespace fuzz
