// The table of ledgpair's commands and what they share.
#include "cli/command.h"

#include <exception>

namespace cli {

// A const at namespace scope is private to its file unless it is declared extern, so the
// definitions carry the word too. A new command needs a line here and an entry in the table.
extern const Command accounts_command;
extern const Command show_command;
extern const Command apply_command;
extern const Command match_command;
extern const Command explain_command;
extern const Command report_command;
extern const Command view_command;
extern const Command undo_command;
extern const Command history_command;
extern const Command changes_command;
extern const Command demo_command;

const std::vector<const Command*>& commands() {
    // Built on the first call. It keeps only addresses, so it does not matter in which order the
    // files' globals are initialised.
    static const std::vector<const Command*> table = {&accounts_command, &show_command,    &apply_command,   &match_command,
                                                      &explain_command,  &undo_command,    &history_command, &changes_command,
                                                      &report_command,   &view_command,    &demo_command};
    return table;
}

const char* const exit_status_help =
    "Exit status: 0 done, 1 refused or failed (the message says what, if anything, changed), 2 bad usage or\n"
    "an account the chart does not hold, 128 + the signal when interrupted (130 for Ctrl-C).";

void add_company_argument(CLI::App& command, std::string& directory) {
    // The parser keeps the reference and writes through it when it parses, so the string must
    // outlive this call.
    command.add_option("DIR", directory, "The company's data directory")->required();
}

void add_account_arguments(CLI::App& command, std::string& directory, std::string& account) {
    // Positional arguments fill in the order they are added, so DIR has to come before ACCOUNT.
    add_company_argument(command, directory);
    command.add_option("ACCOUNT", account, "The cash account's number")->required();
}

// How long to wait for another program: a figure of seconds, 0 or more.
void add_wait_option(CLI::App& command, double& seconds) {
    static const CLI::Validator seconds_check(
        [](const std::string& text) {
            // stod throws on text with no number, such as "abc", and on one out of range, such as
            // "1e999"; both end in the message below.
            try {
                std::size_t used = 0;
                const double value = std::stod(text, &used);
                // An empty string means accepted. "5s" fails because stod used 1 of its 2
                // characters, and "nan" fails because it compares false with both bounds.
                if (used == text.size() && value >= 0 && value <= 86400) return std::string();
            } catch (const std::exception&) {
            }
            return std::string("the wait is a number of seconds from 0 to 86400");
        },
        "");
    command.add_option("--wait", seconds, "Seconds to wait while another program has the account or its files (default 5)")
        ->type_name("SECONDS")
        ->check(seconds_check);
}

const CLI::Validator named_file([](const std::string& name) { return name.empty() ? std::string("the file name is empty") : std::string(); },
                                "");

}  // namespace cli
