// The module as its host holds it: ledgpair3.dll loaded from the run folder
// and RECONCILE called on a thread of its own (the host's thread, which the
// module's windows belong to), while the scenario works the windows as the
// user and waits for the call to return. Also the usual steps of a user:
// picking an account, leaving by the File menu.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace session {

struct Call {
    HANDLE thread = nullptr;
    DWORD thread_id = 0;
    std::string directory;
    const char* variable = nullptr;  // the host's text variable, passed by reference
    std::int32_t result = -1;
};

// The thread of the call started last, 0 before any.
DWORD last_thread();

// Loads the module once per process; false with a message when it cannot.
bool load_module();

void start(Call& call, const std::string& directory);
// The call's result; throws when it does not return within `ms`.
std::int32_t wait_return(Call& call, unsigned ms = 10000);

inline constexpr const char* picker_select = "Chart of Accounts (select)";

// The picker of that thread, once shown.
HWND wait_picker(const Call& call);
// Clicks row `row` (1-based) and OK; returns the main window once the lists hold
// `bank_rows` and `book_rows` rows.
HWND pick_account(const Call& call, int row, std::size_t bank_rows, std::size_t book_rows);
HWND main_window(const Call& call);

HWND control(HWND main, int id);
std::vector<std::string> rows(HWND main, int list);
std::string text(HWND main, int id);

// Keys go to the foreground window: waits until `window` is there.
void wait_foreground(HWND window, const std::string& what);

// Types into a text box after clicking into it, and waits until it shows the text.
void type_into(const Call& call, HWND main, int box, const std::string& text, const std::string& shows);
void press_enter_expecting_focus(const Call& call, int box, const std::string& what);
void wait_rows(HWND main, int list, const std::vector<std::string>& expected, const std::string& what);

// A command of the main window's menus by keyboard: Alt and the menu's
// mnemonic, then the item's, until `done` holds (see gui::work_menu). The
// window is brought back to the foreground first should a late focus
// change have taken it away.
void menu_command_by_keys(HWND main, WORD menu_key, WORD item_key, const std::string& what, const std::function<bool()>& done);

// File, "E&xit" by its mnemonics (Alt+F, X), until the main window is gone.
void leave_by_menu(HWND main);
// The same, then waits for the call to return.
void exit_by_menu(Call& call, HWND main, unsigned return_ms = 10000);

// glhost.exe from the run folder (or `folder`) on `directory`, a process of
// its own. Its main thread calls RECONCILE, so `call` names that thread and
// holds no handle: the process's end is the call's return.
struct HostProcess {
    PROCESS_INFORMATION info{};
    Call call;

    explicit HostProcess(const std::string& directory);
    HostProcess(const std::string& directory, const std::string& folder);
    // One still running (its scenario got stuck) is ended: its windows must
    // not stand in the way of the next scenario.
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;
};

// The host's exit code, RECONCILE's result; throws when it does not end within `ms`.
DWORD wait_exit(HostProcess& host, unsigned ms = 10000);

}  // namespace session
