// A command of ledgpair: its name, what it does in a line, and how it reads
// its arguments. Each lives in a file of its own in cli/commands/, and the
// table in cli/commands.cpp is the one place a command is listed (the README's
// Layout says how one is added).
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace cli {

struct Command {
    const char* name;
    const char* summary;  // one line, for `ledgpair --help`
    // Adds the command's arguments and options (and any help of its own) to
    // `command`, and gives back what runs it with what they parse to.
    std::function<int()> (*define)(CLI::App& command);
};

// In the order `ledgpair --help` lists them.
const std::vector<const Command*>& commands();

// What every command's help ends with.
extern const char* const exit_status_help;

// --wait SECONDS, for the commands that open a company's files.
void add_wait_option(CLI::App& command, double& seconds);

// DIR, the company's data directory, and ACCOUNT, the cash account's number.
void add_company_argument(CLI::App& command, std::string& directory);
void add_account_arguments(CLI::App& command, std::string& directory, std::string& account);

// A file's name, which an empty text is not.
extern const CLI::Validator named_file;

}  // namespace cli
