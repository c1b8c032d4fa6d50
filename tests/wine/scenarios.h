// The scenarios run against the real module under Wine, and what they share:
// the standard data folder and the lines it shows once account 1010 is open.
#pragma once

#include <string>
#include <vector>

#include "tests/wine/session.h"

namespace scenarios {

struct Scenario {
    const char* name;
    void (*run)();
    // Off by default: needs a screen the test starts for it (see run_wine_tests.sh).
    bool by_default = true;
};

const std::vector<Scenario>& window_scenarios();
const std::vector<Scenario>& entry_scenarios();
const std::vector<Scenario>& two_host_scenarios();

// What the screen under test is meant to be; 0 when not given.
struct Expected {
    int screen_width = 0;
    int colour_depth = 0;
};
Expected& expected();

// The ledger, and the worksheets of 1010 and 1020.
std::string standard_folder(const std::string& name);

// Starts the call on `folder` and picks account 1010 of the standard ledger,
// waiting until both its sides show; returns the main window.
HWND open_1010(session::Call& call, const std::string& folder);

// Account 1010 as loaded: the ending balance first, description replaced.
const std::vector<std::string>& bank_1010();
const std::vector<std::string>& book_1010();
inline constexpr const char* bank_1010_balance = "1100.00";
inline constexpr const char* book_1010_balance = "1089.50";

// The rewritten files of one side against the lines they should hold.
void expect_side_files(const std::string& folder, const std::string& prefix, const std::string& stem,
                       const std::vector<std::string>& lines);

}  // namespace scenarios
