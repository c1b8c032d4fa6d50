// Finding the company a command names, opening its account, ending a change.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/code_page.h"
#include "cli/company.h"
#include "common/record_file.h"
#include "common/text.h"
#include "ledger/ledger_files.h"
#include "platform/files.h"
#include "worksheet/account_hold.h"
#include "worksheet/lines.h"
#include "worksheet/open_account.h"
#include "worksheet/state.h"

namespace cli {

// The line break is added here, so a message comes without one. It is passed as an argument, not
// as the format, so a percent sign in a file name prints as it stands.
void complain(const std::string& message) { std::fprintf(stderr, "ledgpair: %s\n", message.c_str()); }

// Made for messages only: files are opened by the host name itself. With "/" as the system's
// separator, "DIR\BA1010." loses its final dot and comes out as "DIR/BA1010".
std::string shown_name(const std::string& host_name) {
    // The host's form, "DIR\NAME." for a name without extension, as the
    // user's own system writes it.
    // Every backslash separates folders, as the file layer reads the name
    // (the history's files lie a folder or two below the data directory).
    std::string name = host_name;
    while (!name.empty() && name.back() == '.') name.pop_back();
    for (char& c : name) {
        // The cast is needed where the separator is a wide character, as on Windows; there the
        // loop leaves the name as it was.
        if (c == '\\') c = static_cast<char>(std::filesystem::path::preferred_separator);
    }
    return name;
}

// The error_code overloads do not throw: a directory that cannot be looked at counts as a missing
// one and gets that message.
int check_directory(const std::string& directory) {
    std::error_code error;
    if (!std::filesystem::exists(directory, error)) {
        complain("no such directory: " + directory);
        return exit_failure;
    }
    if (!std::filesystem::is_directory(directory, error)) {
        complain("not a directory: " + directory);
        return exit_failure;
    }
    return exit_ok;
}

// Says nothing on a number it cannot use, unlike open_account: the empty list is the whole answer.
std::vector<std::string> worksheet_files(const std::string& directory, const std::string& account) {
    const auto number = common::from_utf8(account);
    if (!number) return {};
    std::string stem_of = *number;
    const std::string stem = worksheet::account_stem(stem_of);
    // A stem the opening refuses ("../x", say) names no file to look at.
    if (stem.empty() || !worksheet::stem_fits_file_name(stem)) return {};
    const auto names = worksheet::worksheet_file_names(directory, stem);
    // Callers get a fixed order: both data files, bank before book, then both index files in the
    // same order.
    return {names.bank_data, names.book_data, names.bank_index, names.book_index};
}

namespace {

// Compares the text exactly, so `name` must be put together as here, from the same `directory`
// string with the file's constant straight after it.
bool is_ledger_file(const std::string& directory, const std::string& name) {
    for (const std::string_view file : {ledger::journal_file, ledger::control_file, ledger::chart_file, ledger::index_file}) {
        if (name == directory + std::string(file)) return true;
    }
    return false;
}

}  // namespace

// What was typed is checked before the disk is touched. A number that cannot be used or is not in
// the chart ends in exit_usage; trouble with the folder, its files or another program ends in
// exit_failure.
int open_account(const std::string& directory, const std::string& account, worksheet::Purpose purpose, double wait_seconds,
                 worksheet::Session& session) {
    const auto number = common::from_utf8(account);
    if (!number) {
        complain("the account number \"" + account + "\" holds a character the files' code page (Windows-1252) does not have");
        return exit_usage;
    }
    // Trimmed only for this test: the opening below gets the number with its blanks.
    if (common::trim_blanks(*number).empty()) {
        complain("no account number given");
        return exit_usage;
    }
    if (const int status = check_directory(directory); status != exit_ok) return status;
    // Without an account index no account can be found, whatever is asked.
    const std::string index = directory + std::string(ledger::index_file);
    if (!platform::file_exists(index)) {
        complain("no chart of accounts in " + directory + " (" + shown_name(index) + " is missing)");
        return exit_failure;
    }
    const bool change = purpose == worksheet::Purpose::change;
    // Ends the messages about files in use or not opened. A look could not have changed anything,
    // so its messages leave this out.
    const std::string unchanged = change ? "; nothing was changed" : "";
    // A negative wait counts as none, and fractions round to the nearest millisecond: 5 gives
    // 5000, 0.25 gives 250, -1 gives 0.
    const auto wait_ms = static_cast<unsigned>(std::lround(std::max(0.0, wait_seconds) * 1000));
    worksheet::Opening opening;
    // The caller's session is replaced whatever the result; `opening` alone tells whether it holds
    // the account.
    session = worksheet::Session::open(directory, *number, purpose, wait_ms, opening);
    switch (opening.result) {
    case worksheet::Opening::opened:
        return exit_ok;
    case worksheet::Opening::no_such_account:
        complain("INVALID ACCOUNT: the chart of accounts has no account " + account);
        return exit_usage;
    case worksheet::Opening::unusable_number:
        complain("INVALID ACCOUNT: the number of account " + account +
                 " cannot name its worksheet files (it holds \\ / : * ? \" < > | or a control character, or ends in \".\")");
        return exit_usage;
    case worksheet::Opening::in_use:
        // The ledger's files serve the whole company, so the one in use is named; otherwise the
        // account is what the user has to free.
        if (is_ledger_file(directory, opening.file)) {
            complain(shown_name(opening.file) + " is in use by another program" + unchanged);
        } else {
            complain("account " + account + " is in use by another program" + unchanged);
        }
        return exit_failure;
    case worksheet::Opening::cannot_open:
        // The directory itself as the failing file means the folder refused, not one file in it.
        if (opening.file == directory) {
            complain("cannot write in " + directory + ": " + opening.error.reason + unchanged);
        } else {
            // Even for a change, a ledger file that fails here is reported as not readable; only
            // the other files are reported as not writable.
            const bool reading = !change || is_ledger_file(directory, opening.file);
            complain(std::string(reading ? "cannot read " : "cannot write ") + shown_name(opening.file) + ": " + opening.error.reason +
                     unchanged);
        }
        return exit_failure;
    }
    // Each case above returns, so only a result that none of them names gets here, and it counts
    // as a failure.
    return exit_failure;
}

// The two endings must not be mixed up: when the new worksheet waits beside the old one, the
// change still takes effect at the next opening, and "nothing was changed" would mislead the user.
void say_write_failure(const worksheet::WriteFailure& failure, const std::string& account) {
    complain("cannot write " + shown_name(failure.file) + ": " + failure.error.reason +
             (failure.completed_at_next_opening
                  ? "; the new worksheet is complete beside the old one, and the next opening of account " + account + " puts it in place"
                  : "; nothing was changed"));
}

// Undo passes the snapshot's bytes as `exact`; with null, the session's own worksheet is written.
// The companions go along either way, and an empty result means success.
int commit(worksheet::Session& session, const std::string& account, const std::vector<worksheet::Companion>& companions,
           const worksheet::WorksheetBytes* exact) {
    const std::optional<worksheet::WriteFailure> failed = exact ? session.commit_as(*exact, companions) : session.commit(companions);
    if (!failed) return exit_ok;
    say_write_failure(*failed, account);
    return exit_failure;
}

}  // namespace cli
