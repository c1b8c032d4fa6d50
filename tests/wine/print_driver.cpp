// Works the real printing libraries (the run folder's printing\ folder) as a
// user would, with real keyboard and mouse input, on the printers of the
// print spooler that tests/wine/print_to_cups.sh starts. Each mode prints what
// failed and exits 0 only when nothing did; the script checks what reached
// the printers.
//
//   print_driver.exe library PRINTERS...       the libraries called directly
//   print_driver.exe gone NAME READY DONE      SpoolText on a printer taken away
//   print_driver.exe no-printers               the picker with no printer installed
//   print_driver.exe session COMPANY DATE PDF RAW DRAWN [READY DONE]
//
// PRINTERS are "NAME|PORT", the default printer first. "gone" writes READY
// once it runs, and prints on NAME once DONE exists (the printer removed). In the session
// glhost.exe opens the company's account 1010 and prints its report four
// times: Esc in the picker, PDF by mouse and OK, RAW by the arrow keys and
// Enter, DRAWN by a double-click with the check box ticked. READY and DONE
// hold the picker open for a picture: its rectangle is written to READY,
// and the session goes on once DONE exists.
#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/prnpick.h"
#include "hosts/txtspool.h"
#include "tests/wine/checks.h"
#include "tests/wine/fixtures.h"
#include "tests/wine/gui.h"
#include "tests/wine/session.h"

namespace {

using namespace wine_tests;
namespace picker = host::printer_picker;
namespace spool_result = host::spool_result;

using PickPrinter = BSTR(__stdcall*)(std::int32_t*, BSTR*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*);
using SpoolText = std::int32_t(__stdcall*)(std::int32_t, const char*);

std::string printing_folder() { return fixtures::run_folder() + "printing\\"; }

template <typename Function>
Function function_of(const char* library, const char* name) {
    HMODULE module = LoadLibraryA((printing_folder() + library).c_str());
    if (module == nullptr) throw Stuck{std::string("loading ") + printing_folder() + library};
    const auto f = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    if (f == nullptr) throw Stuck{std::string(library) + " exporting " + name};
    return f;
}

struct Printer {
    std::string name, port;
    std::string row() const { return name + "\t" + port; }
};

std::vector<Printer> printers_of(char** arguments, int count) {
    std::vector<Printer> printers;
    for (int i = 0; i < count; ++i) {
        const std::string a = arguments[i];
        const std::size_t bar = a.find('|');
        printers.push_back({a.substr(0, bar), bar == std::string::npos ? "" : a.substr(bar + 1)});
    }
    return printers;
}

// Shown is not yet ready for keys: a key pressed before the dialog is the
// foreground window with the list focused goes to whatever window was.
HWND wait_picker(DWORD thread) {
    HWND dialog = gui::wait_window({"#32770", picker::caption, false, thread}, "the Select Printer dialog");
    wait_for([&] { return GetForegroundWindow() == dialog; }, "the Select Printer dialog in the foreground");
    gui::wait_focus(thread, picker::printer_list, "the Select Printer dialog's list focused");
    return dialog;
}

int row_of(const std::vector<std::string>& rows, const Printer& p) {
    const auto at = std::find(rows.begin(), rows.end(), p.row());
    if (at == rows.end()) throw Stuck{"a row for printer " + p.name + " in the Select Printer dialog"};
    return static_cast<int>(at - rows.begin()) + 1;
}

std::string selected_row(HWND list) {
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const std::vector<std::string> rows = gui::rows_of(list);
    return at >= 0 && static_cast<std::size_t>(at) < rows.size() ? rows[static_cast<std::size_t>(at)] : "(none)";
}

// What the dialog shows when it opens: every printer with its port, the
// default one selected, the list focused, the check box clear.
void expect_picker(HWND dialog, const std::vector<Printer>& printers) {
    HWND list = GetDlgItem(dialog, picker::printer_list);
    std::vector<std::string> rows = gui::rows_of(list), expected;
    for (const Printer& p : printers) expected.push_back(p.row());
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    expect_rows(rows, expected, "the printers listed (sorted)");
    expect_text(selected_row(list), printers.front().row(), "the row selected at first: the default printer");
    expect_text(gui::text_of(GetDlgItem(dialog, picker::draw_box)), "&Draw the pages (no printer codes)", "the check box");
    check(IsDlgButtonChecked(dialog, picker::draw_box) == BST_UNCHECKED, "the check box clear at first");
    expect_text(gui::text_of(GetDlgItem(dialog, IDOK)), "OK", "the OK button");
    expect_text(gui::text_of(GetDlgItem(dialog, IDCANCEL)), "Cancel", "the Cancel button");
}

void click_row(HWND list, int row, const std::string& what) {
    gui::click(gui::row_rect(list, row));
    wait_for([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == row - 1; }, what + " selected by a click");
}

void tick(HWND dialog) {
    gui::click_window(GetDlgItem(dialog, picker::draw_box));
    wait_for([&] { return IsDlgButtonChecked(dialog, picker::draw_box) == BST_CHECKED; }, "the check box ticked");
}

// PICKPRINTER on a thread of its own, as the module's thread would call it.
struct Pick {
    PickPrinter pick;
    std::string choice = "(not returned)";
    bool null_result = false;
    HANDLE thread = nullptr;
    DWORD thread_id = 0;
};

DWORD WINAPI picking(void* context) {
    auto* p = static_cast<Pick*>(context);
    std::int32_t module = 0, arg3 = 88, arg4 = 50, arg5 = 0, arg6 = 0;
    BSTR text = SysAllocStringByteLen("", 0);
    BSTR result = p->pick(&module, &text, &arg3, &arg4, &arg5, &arg6);
    SysFreeString(text);  // the caller's, untouched by the library
    p->null_result = result == nullptr;
    p->choice = result == nullptr ? "" : std::string(reinterpret_cast<const char*>(result), SysStringByteLen(result));
    SysFreeString(result);
    return 0;
}

void start_pick(Pick& p) {
    p.choice = "(not returned)";
    p.thread = CreateThread(nullptr, 0, picking, &p, 0, &p.thread_id);
    if (p.thread == nullptr) throw Stuck{"a thread for PICKPRINTER"};
}

std::string finish_pick(Pick& p, const std::string& after) {
    if (WaitForSingleObject(p.thread, 10000) != WAIT_OBJECT_0) throw Stuck{"PICKPRINTER returning after " + after};
    CloseHandle(p.thread);
    check(!p.null_result, "PICKPRINTER answers a string, not a null");
    return p.choice;
}

// The printer choice for each way of leaving the dialog, and SpoolText's
// answer to each kind of command it cannot print.
void library(const std::vector<Printer>& printers) {
    Pick p{function_of<PickPrinter>("PRNPICK.DLL", "PICKPRINTER")};

    start_pick(p);
    HWND dialog = wait_picker(p.thread_id);
    expect_picker(dialog, printers);
    gui::click_button(dialog, IDCANCEL, "Cancel");
    expect_text(finish_pick(p, "Cancel"), "", "the choice after Cancel");

    start_pick(p);
    dialog = wait_picker(p.thread_id);
    HWND list = GetDlgItem(dialog, picker::printer_list);
    const Printer& other = printers.back();
    click_row(list, row_of(gui::rows_of(list), other), other.name);
    tick(dialog);
    gui::press(VK_RETURN);
    expect_text(finish_pick(p, "Enter"), "1*" + other.port + "*" + other.name + "*N", "the choice after Enter, the box ticked");

    start_pick(p);
    dialog = wait_picker(p.thread_id);
    gui::press(VK_ESCAPE);
    expect_text(finish_pick(p, "Esc"), "", "the choice after Esc");

    start_pick(p);
    dialog = wait_picker(p.thread_id);
    gui::click_button(dialog, IDOK, "OK");
    expect_text(finish_pick(p, "OK"), "1*" + printers.front().port + "*" + printers.front().name + "*", "the choice of the default by OK");

    const SpoolText spool = function_of<SpoolText>("TXTSPOOL.DLL", "SpoolText");
    const std::string dir = fixtures::fresh_folder("print_library");
    fixtures::write_file(dir + "\\ledgpair.txt", "A report\r\n\f\r\n");
    const std::string empty_dir = fixtures::fresh_folder("print_library_empty");
    fixtures::write_file(empty_dir + "\\ledgpair.txt", "");
    const std::string name = printers.front().name;
    struct Case {
        const char* what;
        const char* command;
        std::string text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"no command", nullptr, "", spool_result::bad_command},
        {"an empty command", "", "", spool_result::bad_command},
        {"no \" /80\"", nullptr, dir + "\\ledgpair.txt,X," + name + ",", spool_result::bad_command},
        {"an unknown option", nullptr, dir + "\\ledgpair.txt,X," + name + ",/XX /80", spool_result::bad_command},
        {"a line feed in the name", nullptr, dir + "\\ledgpair.txt,X," + name + "\n, /80", spool_result::bad_command},
        {"a missing report", nullptr, dir + "\\missing\\ledgpair.txt,X," + name + ", /80", spool_result::no_report},
        {"an empty report", nullptr, empty_dir + "\\ledgpair.txt,X," + name + ", /80", spool_result::no_report},
        {"no such printer", nullptr, dir + "\\ledgpair.txt,X,No Such Printer, /80", spool_result::no_printer},
    };
    for (const Case& c : cases) {
        const bool literal = c.command != nullptr || c.text.empty();
        expect_number(spool(0, literal ? c.command : c.text.c_str()), c.expected, std::string("SpoolText, ") + c.what);
    }
}

// A printer that the spooler had when the program started and has no longer.
// Wine keeps the printers it found at the start, so the printer still opens;
// the loss shows when the finished job is handed to the spooler.
void gone(const std::string& name, const char* ready, const char* done) {
    const SpoolText spool = function_of<SpoolText>("TXTSPOOL.DLL", "SpoolText");
    const std::string dir = fixtures::fresh_folder("print_gone");
    fixtures::write_file(dir + "\\ledgpair.txt", "A report\r\n\f\r\n");
    HANDLE printer = nullptr;
    check(OpenPrinterA(const_cast<char*>(name.c_str()), &printer, nullptr) != 0, "printer " + name + " there at the start");
    if (printer != nullptr) ClosePrinter(printer);
    fixtures::write_file(ready, "ready");
    wait_for([&] { return fixtures::file_exists(done); }, "the printer taken away", 20000);
    expect_number(spool(0, (dir + "\\ledgpair.txt,X," + name + ", /80").c_str()), spool_result::write_failed,
                  "SpoolText on a printer gone");
}

void no_printers() {
    Pick p{function_of<PickPrinter>("PRNPICK.DLL", "PICKPRINTER")};
    start_pick(p);
    HWND box = gui::wait_window({"#32770", picker::caption, false, p.thread_id}, "the message box");
    expect_text(gui::message_box_text(box), picker::no_printer_message, "the message");
    check(GetDlgItem(box, picker::printer_list) == nullptr, "a message box, not the list");
    gui::click_button(box, IDOK, "the message's OK");
    expect_text(finish_pick(p, "the message's OK"), "", "the choice with no printer");
}

HWND wait_date_prompt(DWORD thread) {
    return gui::wait_window({"#32770", "Print Bank Reconcilliation", false, thread}, "the report date prompt");
}

HWND child_with_class(HWND parent, const char* window_class) {
    for (HWND c : gui::children_of(parent)) {
        if (_stricmp(gui::class_of(c).c_str(), window_class) == 0) return c;
    }
    throw Stuck{std::string("a child of class ") + window_class};
}

// File, Print Reconcilliation (by the mnemonics: the menu bar of another
// process is not ours to measure), the date typed over today's and OK: the
// module writes the report and opens the picker, which is returned.
HWND print_until_picker(HWND main, DWORD thread, const std::string& date) {
    session::menu_command_by_keys(main, 'F', 'R', "File, Print Reconcilliation",
                                  gui::window_shown({"#32770", "Print Bank Reconcilliation", false, thread}));
    HWND prompt = wait_date_prompt(thread);
    HWND edit = child_with_class(prompt, "edit");
    gui::click_window(edit);
    gui::press(VK_END);
    gui::press_with(VK_SHIFT, VK_HOME);
    gui::type(date);
    wait_for([&] { return gui::text_of(edit) == date; }, "the date typed");
    gui::press(VK_RETURN);
    gui::wait_gone(prompt, "the date prompt closing");
    HWND dialog = wait_picker(thread);
    check(GetWindow(dialog, GW_OWNER) == main, "the Select Printer dialog owned by the main window");
    check(!IsWindowEnabled(main), "the main window disabled under the Select Printer dialog");
    return dialog;
}

BOOL CALLBACK count_visible(HWND window, LPARAM count) {
    if (IsWindowVisible(window)) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The run ends once the module's thread answers again: SpoolText has
// returned, and has shown nothing: the main window is the thread's only one.
void wait_run_ended(HWND dialog, HWND main, DWORD thread, const std::string& what) {
    gui::wait_gone(dialog, what + ": the Select Printer dialog closing");
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored)) throw Stuck{what + ": the print run ending"};
    check(IsWindowEnabled(main), what + ": the main window enabled again");
    int windows = 0;
    EnumThreadWindows(thread, count_visible, reinterpret_cast<LPARAM>(&windows));
    expect_number(windows, 1, what + ": windows the host's thread shows");
}

void hold_for_picture(HWND dialog, const char* ready, const char* done) {
    const RECT r = gui::screen_rect(dialog);
    FILE* f = std::fopen(ready, "w");
    if (f == nullptr) throw Stuck{"writing the picture's ready file"};
    std::fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    std::fclose(f);
    wait_for([&] { return fixtures::file_exists(done); }, "the picture taken", 60000);
}

void print_session(const std::string& company, const std::string& date, const Printer& pdf, const Printer& raw, const Printer& drawn,
             const char* ready, const char* done) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION host{};
    std::string command = "glhost.exe \"" + company + "\"";
    const std::string program = printing_folder() + "glhost.exe";
    if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, printing_folder().c_str(), &startup,
                        &host)) {
        throw Stuck{"starting " + program};
    }
    CloseHandle(host.hThread);
    session::Call call;
    call.thread_id = host.dwThreadId;  // the host calls RECONCILE on its main thread
    // The demo company's account 1010 with the forty checks the script added.
    HWND main = session::pick_account(call, 1, 42, 1);
    const DWORD thread = call.thread_id;

    HWND dialog = print_until_picker(main, thread, date);
    expect_picker(dialog, {raw, pdf, drawn});
    if (ready != nullptr) hold_for_picture(dialog, ready, done);
    gui::press(VK_ESCAPE);
    wait_run_ended(dialog, main, thread, "Esc");

    dialog = print_until_picker(main, thread, date);
    HWND list = GetDlgItem(dialog, picker::printer_list);
    click_row(list, row_of(gui::rows_of(list), pdf), pdf.name);
    gui::click_button(dialog, IDOK, "OK");
    wait_run_ended(dialog, main, thread, "printing on " + pdf.name);

    dialog = print_until_picker(main, thread, date);
    list = GetDlgItem(dialog, picker::printer_list);
    gui::press(VK_HOME);
    const int target = row_of(gui::rows_of(list), raw);
    for (int row = 1; row < target; ++row) gui::press(VK_DOWN);
    wait_for([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == target - 1; }, raw.name + " selected by the arrow keys");
    gui::press(VK_RETURN);
    wait_run_ended(dialog, main, thread, "printing on " + raw.name);

    dialog = print_until_picker(main, thread, date);
    list = GetDlgItem(dialog, picker::printer_list);
    tick(dialog);
    gui::double_click(gui::row_rect(list, row_of(gui::rows_of(list), drawn)));
    wait_run_ended(dialog, main, thread, "printing on " + drawn.name);

    session::leave_by_menu(main);
    if (WaitForSingleObject(host.hProcess, 10000) != WAIT_OBJECT_0) throw Stuck{"glhost.exe ending"};
    DWORD code = 1;
    GetExitCodeProcess(host.hProcess, &code);
    expect_number(code, 0, "glhost.exe's exit code (RECONCILE's result)");
    CloseHandle(host.hProcess);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "library" && argc >= 3) {
            library(printers_of(argv + 2, argc - 2));
        } else if (mode == "gone" && argc == 5) {
            gone(argv[2], argv[3], argv[4]);
        } else if (mode == "no-printers" && argc == 2) {
            no_printers();
        } else if (mode == "session" && (argc == 7 || argc == 9)) {
            const auto p = printers_of(argv + 4, 3);
            print_session(argv[2], argv[3], p[0], p[1], p[2], argc == 9 ? argv[7] : nullptr, argc == 9 ? argv[8] : nullptr);
        } else {
            std::fprintf(stderr, "usage: print_driver.exe library PRINTERS... | gone NAME READY DONE | no-printers | session COMPANY DATE PDF RAW DRAWN [READY DONE]\n");
            return 2;
        }
    } catch (const Stuck& stuck) {
        std::printf("    FAIL stuck waiting for %s\n%s", stuck.what.c_str(), gui::describe_screen(0).c_str());
        std::fflush(stdout);
        ExitProcess(1);
    }
    std::fflush(stdout);
    return failures() == 0 ? 0 : 1;
}
