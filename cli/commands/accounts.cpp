// ledgpair accounts: the chart of accounts as the account picker lists it.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/company.h"
#include "cli/json_writer.h"
#include "cli/output.h"
#include "common/record_file.h"
#include "common/text.h"
#include "ledger/ledger_files.h"
#include "ledger/picker.h"
#include "platform/files.h"
#include "platform/system.h"

namespace cli {

namespace {

// Filled by the parser after define has returned, and read by run only then.
struct Options {
    std::string directory;
    bool json = false;
    double wait_seconds = default_wait_seconds;
};

constexpr unsigned open_retry_ms = 10;

int run(const Options& options) {
    const std::string& dir = options.directory;
    if (const int status = check_directory(dir); status != exit_ok) return status;
    const std::string index = dir + std::string(ledger::index_file);
    if (!platform::file_exists(index)) {
        complain("no chart of accounts in " + dir + " (" + shown_name(index) + " is missing)");
        return exit_failure;
    }
    // Only looked at, and shared with other readers; a program that holds a
    // file for a moment is waited for.
    std::optional<ledger::LedgerFileFailure> failed;
    // The limit is checked before each sleep, so the last one may overshoot it: 0.025 seconds is
    // 25 ms and gives tries at 0, 10, 20 and 30, four in all.
    const double wait_ms = std::max(0.0, options.wait_seconds) * 1000;
    for (double waited = 0;; waited += open_retry_ms) {
        failed = ledger::open_ledger_files(dir, common::Access::read_only, platform::Sharing::read);
        // A missing or unreadable file would not mend by waiting, so only in_use leads to another
        // round.
        if (!failed || !failed->error.in_use || waited >= wait_ms) break;
        common::close_all_files();
        platform::sleep_ms(open_retry_ms);
    }
    if (failed) {
        common::close_all_files();
        complain(failed->error.in_use ? shown_name(failed->file) + " is in use by another program"
                                      : "cannot read " + shown_name(failed->file) + ": " + failed->error.reason);
        return exit_failure;
    }
    // Taken while the files are open and kept in a local, so that they are closed before any
    // formatting starts.
    const auto lines = ledger::picker_lines();
    common::close_all_files();

    std::string out;
    if (options.json) {
        JsonWriter w(out);
        w.begin_array();
        for (const auto& line : lines) {
            w.begin_object();
            // Fixed columns: bytes 0 to 5 are the number, byte 6 is skipped, the description
            // follows. Lines must have at least 7 bytes, or substr throws; with exactly 7 the
            // description is empty.
            w.key("description").code_page_value(common::trim_right_blanks(std::string_view(line).substr(7)));
            w.key("number").code_page_value(common::trim_right_blanks(std::string_view(line).substr(0, 6)));
            w.end_object();
        }
        w.end_array();
        w.finish();
    } else {
        for (const auto& line : lines) put_line(out, line);
    }
    write_out(out);
    return exit_ok;
}

std::function<int()> define(CLI::App& c) {
    // Shared, because the parser holds references to these fields and the returned function reads
    // them later. Its copy of the pointer keeps them alive; a plain local would be gone by then.
    auto o = std::make_shared<Options>();
    add_company_argument(c, o->directory);
    c.add_flag("--json", o->json, "Print JSON");
    add_wait_option(c, o->wait_seconds);
    return [o] { return run(*o); };
}

}  // namespace

// Without extern this const would be private to the file, and the command table could not link to
// it.
extern const Command accounts_command{"accounts", "List the chart of accounts as the account picker lists it", define};

}  // namespace cli
