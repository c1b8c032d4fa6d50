/*
 * Runs RECONCILE for the window scenarios, either on a thread of this process or inside a
 * glhost.exe process, and steps its dialogs from the account picker through to the exit. A Call
 * carries the state between steps: starting one records its thread id, the window searches use
 * that id to find the right dialogs, and the result is read once the thread has ended. load_module
 * has to succeed before start, because the new thread calls straight through the pointer it sets.
 * A step that does not come about in time mostly ends in a thrown Stuck.
 */
#include "tests/wine/session.h"

#include <cstdio>

#include "common/controls.h"
#include "tests/wine/checks.h"
#include "tests/wine/fixtures.h"
#include "tests/wine/gui.h"

namespace session {

using wine_tests::Stuck;
using wine_tests::wait_for;

namespace {

using Reconcile = std::int32_t(__stdcall*)(const char* const* data_directory, std::int32_t reserved);
Reconcile reconcile = nullptr;
DWORD last_host_thread = 0;

// Writes the result into the caller's Call, so that object must stay alive and in place until the
// thread has ended.
DWORD WINAPI host_thread(void* context) {
    auto* call = static_cast<Call*>(context);
    call->result = reconcile(&call->variable, 0);
    return 0;
}

}  // namespace

DWORD last_thread() { return last_host_thread; }

bool load_module() {
    // The module is never freed, so the pointer stays good once found; after a failure it is still
    // null and the next call tries again.
    if (reconcile != nullptr) return true;
    HMODULE module = LoadLibraryA((fixtures::run_folder() + "ledgpair3.dll").c_str());
    if (module == nullptr) {
        std::printf("    cannot load ledgpair3.dll from %s (error %lu)\n", fixtures::run_folder().c_str(), GetLastError());
        return false;
    }
    reconcile = reinterpret_cast<Reconcile>(reinterpret_cast<void (*)()>(GetProcAddress(module, "RECONCILE")));
    if (reconcile == nullptr) std::printf("    ledgpair3.dll exports no RECONCILE\n");
    return reconcile != nullptr;
}

void start(Call& call, const std::string& directory) {
    call.directory = directory;
    // Points into the directory string's own buffer, so the copy comes first and the string must
    // not change while the call runs.
    call.variable = call.directory.c_str();
    call.result = -1;
    call.thread = CreateThread(nullptr, 0, host_thread, &call, 0, &call.thread_id);
    if (call.thread == nullptr) throw Stuck{"no thread for the call"};
    last_host_thread = call.thread_id;
}

std::int32_t wait_return(Call& call, unsigned ms) {
    // On a timeout the handle stays open and the thread runs on, still using the Call.
    if (WaitForSingleObject(call.thread, ms) != WAIT_OBJECT_0) throw Stuck{"RECONCILE returning"};
    CloseHandle(call.thread);
    // A null handle tells pick_account that there is no thread to ask about.
    call.thread = nullptr;
    return call.result;
}

HWND wait_picker(const Call& call) { return gui::wait_window({"#32770", picker_select, false, call.thread_id}, "the account picker"); }

HWND main_window(const Call& call) {
    return gui::wait_window({"#32770", "Bank Reconcilliation (", true, call.thread_id}, "the main window");
}

// Rows count from 1, while the list box counts from 0: row 3 is selected once LB_GETCURSEL gives
// 2.
HWND pick_account(const Call& call, int row, std::size_t bank_rows, std::size_t book_rows) {
    HWND picker = wait_picker(call);
    HWND list = GetDlgItem(picker, controls::picker_list);
    gui::click(gui::row_rect(list, row));
    // Also ends when the picker vanishes, so that case gets its own message below, with the call's
    // result if it has returned.
    wait_for([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == row - 1 || !IsWindow(picker); }, "the picker row selected");
    if (!IsWindow(picker)) {
        // A host process's call has no thread handle of ours: it ends with the process.
        const bool returned = call.thread != nullptr && WaitForSingleObject(call.thread, 0) == WAIT_OBJECT_0;
        throw Stuck{std::string("the picker, which closed on its own; the call ") +
                    (returned ? "returned " + std::to_string(call.result) : "runs on")};
    }
    gui::click_button(picker, controls::picker_ok, "the picker's OK");
    gui::wait_gone(picker, "the picker closing");
    HWND main = main_window(call);
    // Finding the main window does not prove its lists are filled; both row counts must match
    // before a scenario reads them.
    wait_for(
        [&] { return rows(main, controls::bank_list).size() == bank_rows && rows(main, controls::book_list).size() == book_rows; },
        "the account's lines shown (" + std::to_string(bank_rows) + " and " + std::to_string(book_rows) + " rows)");
    return main;
}

HWND control(HWND main, int id) { return GetDlgItem(main, id); }
std::vector<std::string> rows(HWND main, int list) { return gui::rows_of(control(main, list)); }
std::string text(HWND main, int id) { return gui::text_of(control(main, id)); }

// Keys go to the foreground window: a click may have to bring it there first.
void wait_foreground(HWND window, const std::string& what) {
    wait_for([&] { return GetForegroundWindow() == window; }, what + " (the window in the foreground)");
}

// Focus and foreground are both awaited before typing, as keys sent earlier could land in another
// box or window. The expected text is separate from the typed text, so a box may show something
// other than the raw keys.
void type_into(const Call& call, HWND main, int box, const std::string& typed, const std::string& shows) {
    gui::click_window(control(main, box));
    gui::wait_focus(call.thread_id, box, "clicking into box " + std::to_string(box));
    wait_foreground(main, "clicking into box " + std::to_string(box));
    gui::type(typed);
    wait_for([&] { return text(main, box) == shows; },
             "box " + std::to_string(box) + " showing " + wine_tests::shown(shows) + " (shows " + wine_tests::shown(text(main, box)) + ")");
}

// Enter goes to whatever has the focus, so the caller must have placed it beforehand.
void press_enter_expecting_focus(const Call& call, int box, const std::string& what) {
    gui::press(VK_RETURN);
    gui::wait_focus(call.thread_id, box, what);
}

void wait_rows(HWND main, int list, const std::vector<std::string>& expected, const std::string& what) {
    try {
        wait_for([&] { return rows(main, list) == expected; }, what, 3000);
    } catch (const Stuck&) {
        // Shown row by row, then the scenario goes on from what is there.
        wine_tests::expect_rows(rows(main, list), expected, what);
    }
}

namespace {

// A spot of the main window's own background, in the margin left of the
// bank list: a click there activates the window and moves no focus inside it.
RECT blank_spot(HWND main) {
    // Halfway between the window's left edge and the list, at the list's mid-height: a list with
    // left 20, top 40 and bottom 240 gives (10, 140).
    const RECT list = gui::client_rect_in_parent(control(main, controls::bank_list));
    POINT at{list.left / 2, (list.top + list.bottom) / 2};
    // The result is the main window itself only where no visible child covers the point; a child
    // or a point outside the client area stops the scenario.
    if (ChildWindowFromPointEx(main, at, CWP_SKIPINVISIBLE) != main) throw Stuck{"a blank spot in the main window"};
    // The child lookup needs client coordinates and the click needs screen ones, so the conversion
    // comes between them.
    ClientToScreen(main, &at);
    return {at.x, at.y, at.x + 1, at.y + 1};
}

// Keys go to the foreground window. Once the thread has taken every input
// and the window is still not there, a late focus change took it away.
void bring_to_front(HWND main, const std::string& what) {
    const gui::InputProbe probe(main);
    wait_for([&] { return GetForegroundWindow() == main || probe.taken(); }, what + " (the window in the foreground)");
    // Either condition may have ended the wait, so the foreground is checked again.
    if (GetForegroundWindow() == main) return;
    std::printf("    note: %s: the window had lost the foreground; clicked back in\n", what.c_str());
    gui::click(blank_spot(main));
    wait_foreground(main, what + ", clicked back in");
}

}  // namespace

void menu_command_by_keys(HWND main, WORD menu_key, WORD item_key, const std::string& what, const std::function<bool()>& done) {
    gui::work_menu(
        main,
        [&] {
            // Done inside the opening step, right before the Alt combination, so the keys reach
            // this window.
            bring_to_front(main, what);
            gui::press_with(VK_MENU, menu_key);
        },
        [&](HWND) { gui::press(item_key); }, done, what);
}

// A hidden window counts as left too, so the call itself may still be running afterwards.
void leave_by_menu(HWND main) {
    menu_command_by_keys(main, 'F', 'X', "leaving by the File menu", [&] { return !IsWindow(main) || !IsWindowVisible(main); });
}

// Needs a Call begun by start, since wait_return waits on its thread handle; a HostProcess is
// waited for with wait_exit.
void exit_by_menu(Call& call, HWND main, unsigned return_ms) {
    leave_by_menu(main);
    wine_tests::expect_number(wait_return(call, return_ms), 0, "RECONCILE's result");
}

namespace {

// Every host the driver starts is in one job that ends with the driver: a
// scenario stopped for taking too long must not leave its hosts' windows up.
HANDLE host_job() {
    // Created on first use and kept for the life of the process. The handle is not closed here:
    // the system closes it when the driver ends, and that ends the hosts.
    static const HANDLE job = [] {
        HANDLE j = CreateJobObjectA(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (j != nullptr) SetInformationJobObject(j, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        return j;
    }();
    return job;
}

}  // namespace

HostProcess::HostProcess(const std::string& directory) : HostProcess(directory, fixtures::run_folder()) {}

HostProcess::HostProcess(const std::string& directory, const std::string& folder) {
    call.directory = directory;
    std::string command = "\"";
    command.append(folder).append("glhost.exe\" \"").append(directory).append("\"");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Suspended until it is in the job, so that no window of it can escape.
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup, &info)) {
        throw Stuck{"starting glhost.exe"};
    }
    if (host_job() != nullptr) AssignProcessToJobObject(host_job(), info.hProcess);
    ResumeThread(info.hThread);
    // The host's first thread stands in for the call's thread, so the same window searches work
    // for both kinds of call.
    call.thread_id = info.dwThreadId;
    last_host_thread = info.dwThreadId;
}

HostProcess::~HostProcess() {
    if (info.hProcess == nullptr) return;
    if (WaitForSingleObject(info.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(info.hProcess, 1);
        // Termination is only requested by the call above, so the process gets up to five seconds
        // to be gone.
        WaitForSingleObject(info.hProcess, 5000);
    }
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

// Leaves the process handle open, as the destructor still checks and closes it.
DWORD wait_exit(HostProcess& host, unsigned ms) {
    if (WaitForSingleObject(host.info.hProcess, ms) != WAIT_OBJECT_0) {
        throw Stuck{"glhost.exe " + std::to_string(host.info.dwProcessId) + " ending"};
    }
    DWORD code = 99;
    GetExitCodeProcess(host.info.hProcess, &code);
    return code;
}

}  // namespace session
