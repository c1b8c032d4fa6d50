// A small company to try the module on: a chart of accounts with three cash
// accounts, a month of journals and a started worksheet for the operating
// account.
#pragma once

#include <string>

namespace cli {

inline constexpr const char* demo_account = "1010";

// Writes the company into `folder`, which must hold no chart yet. False,
// with the reason on stderr, when it cannot.
bool make_demo_company(const std::string& folder);

}  // namespace cli
