// OFX statements, read as `ledgpair match` reads them: the values the plan
// rests on from the text, the rest by libofx, which reads only from a file:
// each input is written to one temporary file of this process first
// (the same name each time).
// Inputs that are not OFX are the other statement target's. A fault's
// trailer after the statement arms a write fault over the match's end.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "statement/statement.h"
#include "tests/fuzz/cli_support.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/write_fault.h"

namespace {

const std::string& statement_file() {
    static const std::string name = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-statement-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        FUZZ_CHECK(fd >= 0);
        close(fd);
        return pattern;
    }();
    return name;
}

}  // namespace

// libofx loses a few small blocks of its own on every file it reads (504
// bytes in 7 blocks for a short statement), all allocated inside it; they
// are none of this program's to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libofx.so\n"; }

namespace fuzz {

void one_input(std::span<const std::uint8_t> input) {
    const fuzz_cli::ForgetAll forget;
    const WriteFault fault = take_write_fault(input);
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    if (!fuzz_cli::looks_like_ofx(text)) return;
    std::FILE* file = std::fopen(statement_file().c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(text.data(), 1, text.size(), file) == text.size());
    FUZZ_CHECK(std::fclose(file) == 0);

    const statement::StatementRead read = statement::read_statement(text);
    // Gone after each input: libFuzzer ends without running exit handlers.
    std::remove(statement_file().c_str());
    fuzz_cli::check_statement(text, read);
    if (read.error) return;
    FUZZ_CHECK(read.statement.format == "OFX");
    fuzz_cli::check_match(read.statement, input.size() % 2 == 1, fault);
}

}  // namespace fuzz
