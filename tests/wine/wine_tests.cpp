// The module's scenarios under Wine. Without --run it runs each scenario in a
// process of its own (a fresh load of the module, and a hung window cannot
// take the others with it) and prints "N passed, M failed".
//
//   wine_tests.exe [--expect-width W] [--expect-depth D] [scenario...]
//   wine_tests.exe --run scenario [--expect-width W] [--expect-depth D]
//
// With no scenario named, every scenario that needs no special screen runs.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/wine/checks.h"
#include "tests/wine/fixtures.h"
#include "tests/wine/gui.h"
#include "tests/wine/scenarios.h"
#include "tests/wine/session.h"

namespace scenarios {

using fixtures::line;

// main puts the options here before run_here starts the scenario in the same process; a child gets
// them again on its own command line, since nothing set here crosses to another process.
Expected& expected() {
    static Expected e;
    return e;
}

// The counts are those of standard_folder's account 1010: three bank lines from four stored
// records, because the 0.00 one is not listed, and two book lines. With a folder of other counts
// pick_account would wait in vain.
HWND open_1010(session::Call& call, const std::string& folder) {
    session::start(call, folder);
    return session::pick_account(call, 1, 3, 2);
}

std::string standard_folder(const std::string& name) {
    const std::string dir = fixtures::fresh_folder(name);
    demo::write_ledger(dir, fixtures::standard_ledger());
    // Stored out of line order, with a 0.00 record and, on the book side, another description for
    // "~~~~~~": bank_1010 and book_1010 hold only if loading sorts, drops the zero and writes
    // "Ending Balance" itself.
    fixtures::write_side(dir, "BA", "1010",
                         {{"DP0115", "Deposit in transit", "250.00"},
                          {"~~~~~~", "Statement", "1000.00"},
                          {"1001", "Check to Acme Supply", "-150.00"},
                          {"1002", "Voided check", "0.00"}});
    fixtures::write_side(dir, "BO", "1010", {{"SC0301", "Service charge", "-10.50"}, {"~~~~~~", "whatever", "1100.00"}});
    fixtures::write_side(dir, "BA", "1020", {{"2001", "Payroll check", "-75.00"}});
    fixtures::write_side(dir, "BO", "1020", {{"~~~~~~", "Ending Balance", "500.00"}});
    return dir;
}

const std::vector<std::string>& bank_1010() {
    static const std::vector<std::string> lines{line("~~~~~~", "Ending Balance", "1000.00"),
                                                line("1001", "Check to Acme Supply", "-150.00"),
                                                line("DP0115", "Deposit in transit", "250.00")};
    return lines;
}

const std::vector<std::string>& book_1010() {
    static const std::vector<std::string> lines{line("~~~~~~", "Ending Balance", "1100.00"),
                                                line("SC0301", "Service charge", "-10.50")};
    return lines;
}

// `lines` are the lines as listed; fixtures::side_files turns them into the contents of both
// files, so data and index must each match whole, not just hold the same entries.
void expect_side_files(const std::string& folder, const std::string& prefix, const std::string& stem,
                       const std::vector<std::string>& lines) {
    const fixtures::SideFiles want = fixtures::side_files(lines);
    const std::string name = prefix + stem;
    wine_tests::expect_text(fixtures::file_bytes(folder + "\\" + name), want.data, name + " on disk");
    wine_tests::expect_text(fixtures::file_bytes(folder + "\\" + name + ".IDX"), want.index, name + ".IDX on disk");
}

}  // namespace scenarios

namespace {

using scenarios::Scenario;

std::vector<Scenario> every_scenario() {
    std::vector<Scenario> all = scenarios::window_scenarios();
    for (const Scenario& s : scenarios::entry_scenarios()) all.push_back(s);
    for (const Scenario& s : scenarios::two_host_scenarios()) all.push_back(s);
    return all;
}

// The list is static so that the pointers handed out stay valid until the process ends.
const Scenario* find(const std::string& name) {
    static const std::vector<Scenario> all = every_scenario();
    for (const Scenario& s : all) {
        if (name == s.name) return &s;
    }
    return nullptr;
}

int run_here(const Scenario& s) {
    if (!session::load_module()) return 1;
    try {
        s.run();
    } catch (const wine_tests::Stuck& stuck) {
        std::printf("    FAIL stuck waiting for %s\n%s", stuck.what.c_str(), gui::describe_screen(session::last_thread()).c_str());
        // ExitProcess skips the C library's own exit, so what printf still buffers could be lost
        // without this flush.
        std::fflush(stdout);
        // The module's thread may be inside a window that will never close.
        ExitProcess(1);
    }
    std::fflush(stdout);
    return wine_tests::failures() == 0 ? 0 : 1;
}

// One scenario in a child process; false when it failed or hung.
bool run_apart(const Scenario& s, const std::string& options) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string command = "\"";
    command.append(self).append("\" --run ").append(s.name).append(options);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    const ULONGLONG started = GetTickCount64();
    // Handles are inherited so that the child's messages reach the same output as this process's,
    // even when it is redirected.
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        std::printf("FAIL %s (cannot start)\n", s.name);
        return false;
    }
    constexpr DWORD limit_ms = 60000;
    const bool ended = WaitForSingleObject(child.hProcess, limit_ms) == WAIT_OBJECT_0;
    DWORD code = 1;
    if (ended) {
        GetExitCodeProcess(child.hProcess, &code);
    } else {
        // TerminateProcess can return before the process is gone; the wait gives it up to five
        // seconds to disappear, windows included, before the next scenario starts.
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, 5000);
    }
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    const double seconds = static_cast<double>(GetTickCount64() - started) / 1000.0;
    const bool passed = ended && code == 0;
    std::printf("%s %s (%.1f s)%s\n", passed ? "PASS" : "FAIL", s.name, seconds, ended ? "" : " timed out");
    std::fflush(stdout);
    return passed;
}

}  // namespace

int main(int argc, char** argv) {
    std::string run, options;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A last option with no value after it fails this test and the next one, is taken for a
        // scenario name and ends the run with "no scenario --run".
        if (a == "--run" && i + 1 < argc) {
            run = argv[++i];
        } else if ((a == "--expect-width" || a == "--expect-depth") && i + 1 < argc) {
            const int value = std::atoi(argv[++i]);
            (a == "--expect-width" ? scenarios::expected().screen_width : scenarios::expected().colour_depth) = value;
            // Passed on as the number read, so "24x" reaches the children as 24, and text that is
            // no number as 0.
            options += " " + a + " " + std::to_string(value);
        } else {
            names.push_back(a);
        }
    }
    if (!run.empty()) {
        const Scenario* s = find(run);
        if (s == nullptr) {
            std::printf("no scenario %s\n", run.c_str());
            return 1;
        }
        return run_here(*s);
    }

    std::vector<const Scenario*> chosen;
    if (names.empty()) {
        for (const Scenario& s : every_scenario()) {
            // The list being walked is gone after this loop, so the pointer kept comes from find's
            // static list and not from s.
            if (s.by_default) chosen.push_back(find(s.name));
        }
    }
    // The names are all looked up before a scenario runs, so one misspelt name ends the run with 1
    // and nothing done; a name given twice runs twice.
    for (const std::string& n : names) {
        const Scenario* s = find(n);
        if (s == nullptr) {
            std::printf("no scenario %s\n", n.c_str());
            return 1;
        }
        chosen.push_back(s);
    }
    int passed = 0, failed = 0;
    for (const Scenario* s : chosen) (run_apart(*s, options) ? passed : failed) += 1;
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
