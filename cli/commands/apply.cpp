// ledgpair apply: operations on an account's worksheet, every one or none,
// through the operations the window's events use.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "cli/balances.h"
#include "cli/command.h"
#include "cli/company.h"
#include "cli/history.h"
#include "cli/input_file.h"
#include "cli/operations.h"
#include "worksheet/lines.h"
#include "worksheet/session.h"

namespace cli {

namespace {

// Reads a list of operations, works them on an account's worksheet in memory and writes the result
// back with its history entry. The command's define binds the command line to an Options that run
// later takes. There the whole text is parsed before the account is opened, then the worksheet is
// opened, the history begun or read, the operations worked, the entry prepared and the files
// committed, in that order. A refused operation discards the session, so an earlier one in the
// list leaves no trace either. A dry run goes the same way with the history only read and no entry
// made.
struct Options {
    std::string directory;
    std::string account;
    std::string file = standard_input_name;
    bool as_typed = false;
    bool dry_run = false;
    double wait_seconds = default_wait_seconds;
};

constexpr const char* operations_help =
    "Operations, one per line, fields separated by TAB (blank lines and lines\n"
    "starting with # are skipped):\n"
    "  add          bank|book KEY DESCRIPTION AMOUNT   (AMOUNT \"/\" and a figure clears a bank check)\n"
    "  delete       bank|book KEY\n"
    "  ending-bank  AMOUNT\n"
    "  ending-book  [AMOUNT]                           (the cash account's balance by default)\n"
    "  import       JOURNAL\n";

// Gives the form compilers use, so a refusal on the third line of ops.txt reads "ops.txt:3:
// reason".
void say(const std::string& source, const Refusal& r) { complain(source + ":" + std::to_string(r.line) + ": " + r.reason); }

int run(const Options& options) {
    const std::string source = source_name(options.file);
    const auto text = read_whole_file(options.file, "cannot read " + options.file + ": it is a directory");
    if (!text) return exit_failure;
    // Every line's shape is checked before anything is opened.
    const Reading reading = options.as_typed ? Reading::as_typed : Reading::checked;
    std::istringstream lines(*text);
    const Parsed parsed = parse_operations(lines, reading);
    if (parsed.error) {
        say(source, *parsed.error);
        return exit_usage;
    }
    // A dry run only looks; a change writes back only what commit writes.
    const auto purpose = options.dry_run ? worksheet::Purpose::look : worksheet::Purpose::change;
    worksheet::Session session;
    // An account that cannot be opened ends the run with open_account's own status, so callers can
    // tell its failures apart.
    if (const int status = open_account(options.directory, options.account, purpose, options.wait_seconds, session); status != exit_ok) {
        return status;
    }
    // A change is recorded in the account's history, and what it cleared stays cleared.
    std::optional<history::Recording> recording;
    // Just one of recording and looked is filled: recording for a change, looked for a dry run.
    // The choice of log further down relies on that.
    std::optional<history::Log> looked;
    if (!options.dry_run) {
        recording = history::begin_recording(options.directory, options.account);
        if (!recording) return exit_failure;
    } else if (looked = history::read_log(options.directory, options.account); !looked) {
        return exit_failure;
    }
    // The checks the history holds as cleared go in beside the operations, so the dry run judges
    // them by the same record as the real one.
    const Applied applied = apply_operations(parsed.operations, reading, (recording ? recording->log : *looked).cleared_checks());
    for (const auto& warning : applied.warnings) say(source, warning);
    if (applied.refusal) {
        // All or nothing: the files stay as they were.
        say(source, *applied.refusal);
        session.discard();
        complain("nothing was changed");
        return exit_failure;
    }
    // Taken from the worksheet in memory after the operations, so a dry run shows the balances the
    // change would give.
    const std::string figures = balances_text(balances());
    std::vector<worksheet::Companion> companions;
    const worksheet::WorksheetBytes after = worksheet::bytes_to_write();
    // Operations that cancel out, such as an add and a delete of the same entry, can leave the
    // bytes as they were; then no history entry is made and companions stays empty.
    if (recording && after != recording->before) {
        history::Entry entry;
        entry.kind = "apply";
        entry.cleared = applied.cleared;
        const auto kept = history::finish_recording(*recording, entry, after);
        if (!kept) return exit_failure;
        companions = *kept;
    }
    // The bytes worked out for the history are the ones written.
    if (commit(session, options.account, companions, &after) != exit_ok) return exit_failure;
    for (const auto& said : applied.imports) std::printf("%s\n", said.c_str());
    std::printf("%s %d operation%s to account %s%s: %s\n", options.dry_run ? "checked" : "applied", applied.operations,
                applied.operations == 1 ? "" : "s", options.account.c_str(), options.dry_run ? " (dry run: nothing written)" : "",
                figures.c_str());
    return exit_ok;
}

std::function<int()> define(CLI::App& c) {
    // The parser fills these fields through references after define has returned, so the returned
    // function shares ownership and keeps them alive until run reads them.
    auto o = std::make_shared<Options>();
    add_account_arguments(c, o->directory, o->account);
    c.add_option("FILE", o->file, "The operations (- or left out: standard input)");
    c.add_flag("--as-typed", o->as_typed, "Take each text as typing it into the window's boxes would");
    c.add_flag("--dry-run", o->dry_run, "Check and work everything in memory, write nothing");
    add_wait_option(c, o->wait_seconds);
    c.footer(operations_help);
    return [o] { return run(*o); };
}

}  // namespace

extern const Command apply_command{"apply", "Work an account's worksheet: every operation, or none", define};

}  // namespace cli
