// The ledgpair commands. Each returns the exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/company.h"

namespace cli {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;  // nothing was changed
inline constexpr int exit_usage = 2;    // bad usage, a line of the wrong shape, a refused account

// "ledgpair: " and the message, on stderr.
void complain(const std::string& message);

// A whole input file's bytes; none, the reason said, when it cannot be read
// (`when_directory` is what is said when the name is a folder's).
std::optional<std::string> read_whole_file(const std::string& name, const std::string& when_directory);

struct AccountsOptions {
    std::string directory;
    bool json = false;
    double wait_seconds = default_wait_seconds;  // for another program to let go
};
int accounts(const AccountsOptions& options);

struct ShowOptions {
    std::string directory;
    std::string account;
    bool json = false;
    double wait_seconds = default_wait_seconds;  // for another program to let go
};
int show(const ShowOptions& options);

struct ApplyOptions {
    std::string directory;
    std::string account;
    std::string file;  // empty: standard input
    bool as_typed = false;
    bool dry_run = false;
    double wait_seconds = default_wait_seconds;  // for another program to let go
};
int apply(const ApplyOptions& options);

struct ReportOptions {
    std::string directory;
    std::string account;
    std::string date;
    bool print = false;
    std::string pdf;  // empty: no PDF
    double wait_seconds = default_wait_seconds;  // for another program to let go
};
int report(const ReportOptions& options);

struct MatchOptions {
    std::string directory;
    std::string account;
    std::string statement;
    bool apply = false;
    bool json = false;
    std::string ending;               // empty: the statement's closing balance, if any
    std::vector<std::string> adjust;  // empty: the usual texts of bank charges and interest
    double wait_seconds = default_wait_seconds;  // for another program to let go
};
int match(const MatchOptions& options);

struct ViewOptions {
    std::string file;
    std::string pdf;  // empty: the pages go to the terminal
};
int view(const ViewOptions& options);

// The bytes of a report file; none, the reason said, when it cannot be read.
std::optional<std::string> read_report_file(const std::string& file);

int demo(const std::string& directory);

}  // namespace cli
