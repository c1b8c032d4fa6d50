// The ledgpair commands. Each returns the exit status: 0 success, 2 bad
// usage or a refused account, 1 any other failure.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

using Args = std::vector<std::string>;

int accounts(const Args& args);
int show(const Args& args);
int apply(const Args& args, std::istream& operations);
int report(const Args& args);
int view(const Args& args);
int demo(const Args& args);

// Prints the usage text to stderr and returns 2.
int usage();

// Opens the account as the main window does once it is chosen. False, with
// the reason on stderr, when the account is refused.
bool open_account(const std::string& data_directory, const std::string& account);

}  // namespace cli
