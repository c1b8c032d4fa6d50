// Two host programs on one data folder. The module holds the ledger files
// and an open account's worksheet files unshared, and its picker the account
// index: a second host started meanwhile finds the index held, so its picker
// lists nothing, no account can be chosen, and leaving the picker closes its
// window at once with every file as it was. The host that came first works
// on as if alone, and its worksheet is written as usual. Then a worksheet
// file that some other program holds: the account opens without that side's
// lines, and nothing is written back.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/controls.h"
#include "tests/wine/checks.h"
#include "tests/wine/fixtures.h"
#include "tests/wine/gui.h"
#include "tests/wine/scenarios.h"
#include "tests/wine/session.h"

namespace scenarios {

namespace {

using namespace controls;
using namespace wine_tests;
using fixtures::line;
using session::HostProcess;

// A file of a folder as a process beside the module sees it. One that
// another process holds unshared cannot be opened, here as for the module:
// only its size and last write time are seen, and those change with any write.
struct FileState {
    std::string name;
    bool held;
    unsigned long long size, written;
    std::string bytes;  // empty when held
};
using Snapshot = std::vector<FileState>;

std::string bytes_of(HANDLE file) {
    std::string bytes;
    char chunk[4096];
    DWORD n = 0;
    while (ReadFile(file, chunk, sizeof chunk, &n, nullptr) && n > 0) bytes.append(chunk, n);
    return bytes;
}

Snapshot snapshot(const std::string& dir) {
    Snapshot files;
    for (const std::string& name : fixtures::files_in(dir)) {
        const std::string path = dir + "\\" + name;
        FileState f{name, false, 0, 0, ""};
        WIN32_FILE_ATTRIBUTE_DATA seen{};
        if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &seen)) {
            f.size = (static_cast<unsigned long long>(seen.nFileSizeHigh) << 32) | seen.nFileSizeLow;
            f.written = (static_cast<unsigned long long>(seen.ftLastWriteTime.dwHighDateTime) << 32) | seen.ftLastWriteTime.dwLowDateTime;
        }
        // Sharing all a reader can, so that only an unshared holder keeps us out.
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            f.held = GetLastError() == ERROR_SHARING_VIOLATION;
        } else {
            f.bytes = bytes_of(file);
            CloseHandle(file);
        }
        files.push_back(std::move(f));
    }
    return files;
}

std::vector<std::string> names_of(const Snapshot& files, bool only_held = false) {
    std::vector<std::string> names;
    for (const FileState& f : files) {
        if (!only_held || f.held) names.push_back(f.name);
    }
    return names;
}

void expect_files(const Snapshot& got, const Snapshot& expected, const std::string& what) {
    expect_rows(names_of(got), names_of(expected), what + ": the files in the folder");
    for (const FileState& e : expected) {
        const auto it = std::find_if(got.begin(), got.end(), [&](const FileState& g) { return g.name == e.name; });
        if (it == got.end()) continue;
        const std::string file = what + ": " + e.name;
        check(it->held == e.held, file + (e.held ? " held by another process" : " free to read"));
        expect_number(static_cast<long long>(it->size), static_cast<long long>(e.size), file + " size");
        expect_number(static_cast<long long>(it->written), static_cast<long long>(e.written), file + " last write time");
        expect_text(it->bytes, e.bytes, file + " bytes");
    }
}

// The worksheet's data and index files as the rewrite leaves them for these
// lines; their times are the rewrite's own, so taken from `got`.
Snapshot rewritten(Snapshot files, const Snapshot& got, const std::vector<std::pair<std::string, std::vector<std::string>>>& sides) {
    for (const auto& [name, lines] : sides) {
        const fixtures::SideFiles side = fixtures::side_files(lines);
        for (FileState& f : files) {
            if (f.name != name && f.name != name + ".IDX") continue;
            f.bytes = f.name == name ? side.data : side.index;
            f.size = f.bytes.size();
            for (const FileState& g : got) {
                if (g.name == f.name) f.written = g.written;
            }
        }
    }
    return files;
}

BOOL CALLBACK add_shown(HWND window, LPARAM context) {
    if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

std::vector<HWND> shown_windows(DWORD thread) {
    std::vector<HWND> windows;
    EnumThreadWindows(thread, add_shown, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

struct Typed {
    std::string key, description, amount;
};
const Typed typed_entry{"1500", "Kept by the first host", "-42.00"};

// Key, Enter, description, Enter, amount: the entry stands typed in the
// bank boxes, not yet entered.
void type_bank_entry(const session::Call& call, HWND main) {
    session::type_into(call, main, bank_key_box, typed_entry.key, typed_entry.key);
    session::press_enter_expecting_focus(call, bank_description_box, "Enter in the bank key box");
    gui::type(typed_entry.description);
    session::press_enter_expecting_focus(call, bank_amount_box, "Enter in the bank description box");
    gui::type(typed_entry.amount);
    wait_for([&] { return session::text(main, bank_amount_box) == typed_entry.amount; }, "the amount typed");
}

void expect_typed(HWND main, const std::string& when) {
    expect_text(session::text(main, bank_key_box), typed_entry.key, "the first host's key box " + when);
    expect_text(session::text(main, bank_description_box), typed_entry.description, "the first host's description box " + when);
    expect_text(session::text(main, bank_amount_box), typed_entry.amount, "the first host's amount box " + when);
}

// The second host on the folder the first holds: its window and its picker
// only, the picker empty, no message; whatever the user clicks, it can only
// leave, and then the window closes and the host ends.
void second_host_finds_files_held(const std::string& dir, int leaves_by) {
    HostProcess second(dir);
    HWND picker = session::wait_picker(second.call);
    HWND main = session::main_window(second.call);
    expect_text(gui::text_of(main), "Bank Reconcilliation (" + dir + ")", "the second host's caption");
    HWND list = GetDlgItem(picker, picker_list);
    expect_rows(gui::rows_of(list), {}, "the second host's picker lines (the account index is held)");
    expect_number(static_cast<long long>(shown_windows(second.call.thread_id).size()), 2,
                  "windows the second host shows: its main window and the picker, no message box");
    expect_rows(session::rows(main, bank_list), {}, "the second host's bank rows");
    expect_rows(session::rows(main, book_list), {}, "the second host's book rows");
    expect_text(session::text(main, bank_balance), "", "the second host's bank balance");
    expect_text(session::text(main, book_balance), "", "the second host's book balance");

    // The user looks for a line to pick: there is none.
    gui::click_window(list);
    gui::wait_focus(second.call.thread_id, picker_list, "clicking into the second host's empty picker list");
    expect_number(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR, "selected line of the empty picker");
    gui::click_button(picker, leaves_by, leaves_by == picker_ok ? "the second picker's OK" : "the second picker's Cancel");
    gui::wait_gone(main, "the second host's window closing with no account chosen");
    expect_number(session::wait_exit(second), 0, "the second host's exit code, RECONCILE's result");
}

struct HeldCase {
    const char* name;
    // Where the first host is when the second starts: working in account
    // 1010 with an entry typed but not yet entered, or still at its picker.
    bool first_has_account;
    std::vector<std::string> held;  // the files the first host holds meanwhile
    int second_leaves_by;           // the second picker's button
};

const HeldCase held_cases[] = {
    {"second_host_account_open", true, {"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX", "COA.NDX", "GLCOA", "gltran"}, picker_ok},
    // The picker lets others read the chart, but not the account index.
    {"second_host_at_picker", false, {"COA.NDX"}, picker_cancel},
};

void files_held(const HeldCase& c) {
    const std::string dir = standard_folder(c.name);
    const Snapshot at_start = snapshot(dir);
    HostProcess first(dir);
    HWND first_main = nullptr;
    if (c.first_has_account) {
        first_main = session::pick_account(first.call, 1, 3, 2);
        type_bank_entry(first.call, first_main);
    } else {
        session::wait_picker(first.call);
    }
    const Snapshot before = snapshot(dir);
    expect_rows(names_of(before, true), c.held, "files the first host holds");

    second_host_finds_files_held(dir, c.second_leaves_by);
    expect_files(snapshot(dir), before, "after the second host");

    if (c.first_has_account) {
        expect_rows(session::rows(first_main, bank_list), bank_1010(), "the first host's bank rows after the second host");
        expect_typed(first_main, "after the second host");
        // The user clicks back into the first window's amount box.
        gui::click_window(session::control(first_main, bank_amount_box));
        gui::wait_focus(first.call.thread_id, bank_amount_box, "clicking back into the first host's amount box");
        session::wait_foreground(first_main, "clicking back into the first host");
    } else {
        first_main = session::pick_account(first.call, 1, 3, 2);
        type_bank_entry(first.call, first_main);
    }
    session::press_enter_expecting_focus(first.call, bank_key_box, "Enter writing the first host's entry");
    std::vector<std::string> bank = bank_1010();
    bank.insert(bank.begin() + 2, line(typed_entry.key, typed_entry.description, typed_entry.amount));
    session::wait_rows(first_main, bank_list, bank, "the first host's bank rows with its entry");
    wait_for([&] { return session::text(first_main, bank_balance) == "1058.00"; }, "the first host's bank balance");
    session::leave_by_menu(first_main);
    expect_number(session::wait_exit(first), 0, "the first host's exit code, RECONCILE's result");

    // The ledger as it was; the worksheet rewritten with the first host's
    // entry, and nothing of the rewrite's own left beside it.
    const Snapshot after = snapshot(dir);
    expect_files(after, rewritten(at_start, after, {{"BA1010", bank}, {"BO1010", book_1010()}}), "after the first host");

    // The next host to open the account finds the first host's entry.
    HostProcess next(dir);
    HWND main = session::pick_account(next.call, 1, bank.size(), 2);
    expect_rows(session::rows(main, bank_list), bank, "bank rows when the account is opened again");
    session::leave_by_menu(main);
    expect_number(session::wait_exit(next), 0, "the next host's exit code");
}

// Another program holds the bank side's data file, the ledger is free: the
// account opens with no bank lines and the book side as stored, and nothing
// is said. The worksheet was not read whole, so leaving writes no file, and
// what was entered meanwhile is not kept.
void worksheet_held_elsewhere() {
    const std::string dir = standard_folder("worksheet_held_elsewhere");
    const Snapshot before = snapshot(dir);
    HANDLE held = CreateFileA((dir + "\\BA1010").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) throw Stuck{"holding BA1010"};
    {
        HostProcess host(dir);
        HWND main = session::pick_account(host.call, 1, 0, 2);
        expect_rows(session::rows(main, book_list), book_1010(), "book rows");
        expect_text(session::text(main, bank_balance), "0.00", "bank balance");
        expect_text(session::text(main, book_balance), book_1010_balance, "book balance");
        expect_number(static_cast<long long>(shown_windows(host.call.thread_id).size()), 1, "windows the host shows: no message box");
        type_bank_entry(host.call, main);
        session::press_enter_expecting_focus(host.call, bank_key_box, "Enter writing the entry");
        session::wait_rows(main, bank_list, {line(typed_entry.key, typed_entry.description, typed_entry.amount)}, "bank rows after the entry");
        session::leave_by_menu(main);
        expect_number(session::wait_exit(host), 0, "the host's exit code, RECONCILE's result");
    }
    CloseHandle(held);
    expect_files(snapshot(dir), before, "after the host");
}

// A Windows path of the test's folders as Linux names it: Wine's drive Z:
// is the Linux root.
std::string unix_path(const std::string& windows_path) {
    std::string path = windows_path.substr(windows_path.size() >= 2 && windows_path[1] == ':' ? 2 : 0);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

struct NativeOutcome {
    int status = -1;
    std::string err;
};

// The native ledgpair (LEDGPAIR_NATIVE, set by the runner) run from here
// through a shell, as a Linux program beside the window; Wine starts Linux
// programs but cannot wait on them, so the shell leaves its exit status in a
// file, which is waited for.
NativeOutcome run_native_ledgpair(const std::string& arguments, const std::string& input) {
    const char* native = std::getenv("LEDGPAIR_NATIVE");
    if (native == nullptr) throw Stuck{"LEDGPAIR_NATIVE, the native ledgpair to run beside the window"};
    const std::string io = fixtures::fresh_folder("native_io");
    fixtures::write_file(io + "\\in", input);
    const std::string u = unix_path(io);
    std::string command = "/bin/sh -c \"'" + std::string(native) + "' " + arguments + " <'" + u + "/in' >'" + u + "/out' 2>'" + u +
                          "/err'; echo $? >'" + u + "/status.part'; mv '" + u + "/status.part' '" + u + "/status'\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessA("Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        throw Stuck{"starting the native ledgpair"};
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    wait_for([&] { return GetFileAttributesA((io + "\\status").c_str()) != INVALID_FILE_ATTRIBUTES; }, "the native ledgpair's end");
    NativeOutcome r;
    r.status = std::atoi(fixtures::file_bytes(io + "\\status").c_str());
    r.err = fixtures::file_bytes(io + "\\err");
    return r;
}

// The module under Wine and the command line on Linux keep each other out
// of one account: while the window has it open, the command line finds it in
// use and changes nothing; once the window is left, the command line's
// change goes in over the window's.
void command_line_beside_window() {
    const std::string dir = standard_folder("command_line_beside_window");
    const std::string add = "add\tbank\t1600\tBy the command line\t-9.00\n";
    const std::string apply = "apply --wait 0 '" + unix_path(dir) + "' 1010";
    std::vector<std::string> bank = bank_1010();
    {
        HostProcess host(dir);
        HWND main = session::pick_account(host.call, 1, bank.size(), 2);
        const NativeOutcome refused = run_native_ledgpair(apply, add);
        expect_number(refused.status, 1, "the command line's exit status while the window has the account");
        expect_text(refused.err, "ledgpair: account 1010 is in use by another program; nothing was changed\n",
                    "what the command line says while the window has the account");
        type_bank_entry(host.call, main);
        session::press_enter_expecting_focus(host.call, bank_key_box, "Enter writing the window's entry");
        session::leave_by_menu(main);
        expect_number(session::wait_exit(host), 0, "the host's exit code");
    }
    const NativeOutcome applied = run_native_ledgpair(apply, add);
    expect_number(applied.status, 0, "the command line's exit status once the window is left");
    expect_text(applied.err, "", "what the command line says once the window is left");
    bank.insert(bank.begin() + 2, line(typed_entry.key, typed_entry.description, typed_entry.amount));
    bank.insert(bank.begin() + 2, line("1600", "By the command line", "-9.00"));
    std::sort(bank.begin() + 1, bank.end());
    HostProcess next(dir);
    HWND main = session::pick_account(next.call, 1, bank.size(), 2);
    expect_rows(session::rows(main, bank_list), bank, "bank rows with the window's entry and the command line's");
    session::leave_by_menu(main);
    expect_number(session::wait_exit(next), 0, "the next host's exit code");
}

template <std::size_t row>
void held_case() {
    files_held(held_cases[row]);
}

}  // namespace

const std::vector<Scenario>& two_host_scenarios() {
    // On a screen of their own (run_wine_tests.sh): two hosts' windows overlap.
    static const std::vector<Scenario> all = {
        {held_cases[0].name, held_case<0>, false},
        {held_cases[1].name, held_case<1>, false},
        {"worksheet_held_elsewhere", worksheet_held_elsewhere, false},
        {"command_line_beside_window", command_line_beside_window, false},
    };
    return all;
}

}  // namespace scenarios
