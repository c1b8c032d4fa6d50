// Works the real printing libraries (the run folder's printing\ folder) as a
// user would, with real keyboard and mouse input, on the printers of the
// print spooler that tests/wine/print_to_cups.sh starts. Each mode prints what
// failed and exits 0 only when nothing did; the script checks what reached
// the printers.
//
//   print_driver.exe library PRINTERS...       the libraries called directly
//   print_driver.exe gone NAME READY DONE      SpoolText on a printer taken away
//   print_driver.exe no-printers               the picker with no printer to offer
//   print_driver.exe session COMPANY DATE PDF RAW DRAWN [READY DONE]
//   print_driver.exe stopped COMPANY DATE PRINTER READY DONE [READY DONE]
//
// PRINTERS are "NAME|PORT", the default printer first. "gone" writes READY
// once it runs, and prints on NAME once DONE exists (the printer removed). In the session
// glhost.exe opens the company's account 1010 and prints its report four
// times: Esc in the picker, PDF by mouse and OK, RAW by the arrow keys and
// Enter, DRAWN by a double-click with the check box ticked, and no message
// may follow any of them. "stopped" opens the account, writes READY and
// prints on PRINTER through the window once DONE exists (the spooler
// stopped): SpoolText's message must say why. The last READY and DONE hold
// the picker (the session) or the message ("stopped") open for a picture:
// its rectangle is written to READY, and the run goes on once DONE exists.
#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/library_message.h"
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
namespace spool_message = host::spool_message;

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

// SpoolText on a thread of its own, as the module's thread calls it: a box
// it shows belongs to that thread, and is read, then closed by its OK.
struct Spooled {
    std::int32_t answer = -1;
    std::string message;  // "" when no box was shown
};

struct SpoolCall {
    SpoolText spool;
    const char* command;
    std::int32_t answer = -1;
};

DWORD WINAPI spooling(void* context) {
    auto* c = static_cast<SpoolCall*>(context);
    c->answer = c->spool(0, c->command);
    return 0;
}

Spooled spool_on_thread(SpoolText spool, const char* command, const std::string& what) {
    SpoolCall call{spool, command};
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, spooling, &call, 0, &id);
    if (thread == nullptr) throw Stuck{"a thread for SpoolText"};
    HWND box = nullptr;
    wait_for([&] { return (box = gui::find_window({"#32770", spool_message::caption, false, id})) != nullptr ||
                          WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; },
             what + ": SpoolText's message or its answer", 20000);
    Spooled spooled;
    if (box != nullptr) {
        spooled.message = gui::message_box_text(box);
        gui::click_button(box, IDOK, what + ": the message's OK");
    }
    if (WaitForSingleObject(thread, 10000) != WAIT_OBJECT_0) throw Stuck{what + ": SpoolText returning"};
    CloseHandle(thread);
    spooled.answer = call.answer;
    return spooled;
}

// The system's own words for an error as a message ends with them.
std::string system_words(DWORD error) {
    char text[512] = {};
    DWORD n =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n')) --n;
    return "\n\n" + std::string(host::system_said) + std::string(text, n);
}

void expect_beginning(const std::string& got, const std::string& beginning, const std::string& what) {
    check(got.rfind(beginning, 0) == 0, what + ": expected to begin " + shown(beginning) + ", got " + shown(got));
}

// The printer choice for each way of leaving the dialog, and SpoolText's
// answer and message for each kind of command it cannot print.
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
    const std::string missing = dir + "\\missing\\ledgpair.txt", empty = empty_dir + "\\ledgpair.txt";
    // A command it cannot read names no printer; once read, the message names the one it was for.
    const std::string garbled = std::string(spool_message::not_printed) + "\n\n" + spool_message::garbled_request;
    const std::string on_name = spool_message::not_printed_on(name) + "\n\n";
    struct Case {
        const char* what;
        const char* command;
        std::string text;
        std::int32_t expected;
        std::string message;
    };
    const Case cases[] = {
        {"no command", nullptr, "", spool_result::bad_command, garbled},
        {"an empty command", "", "", spool_result::bad_command, garbled},
        {"no \" /80\"", nullptr, dir + "\\ledgpair.txt,X," + name + ",", spool_result::bad_command, garbled},
        {"an unknown option", nullptr, dir + "\\ledgpair.txt,X," + name + ",/XX /80", spool_result::bad_command, garbled},
        {"a line feed in the name", nullptr, dir + "\\ledgpair.txt,X," + name + "\n, /80", spool_result::bad_command, garbled},
        {"a missing report", nullptr, missing + ",X," + name + ", /80", spool_result::no_report,
         on_name + spool_message::report_unreadable + "\n" + missing + system_words(ERROR_PATH_NOT_FOUND)},
        {"an empty report", nullptr, empty + ",X," + name + ", /80", spool_result::no_report,
         on_name + spool_message::report_empty + "\n" + empty},
        {"no such printer", nullptr, dir + "\\ledgpair.txt,X,No Such Printer, /80", spool_result::no_printer,
         spool_message::not_printed_on("No Such Printer") + "\n\n" + spool_message::no_such_printer +
             system_words(ERROR_INVALID_PRINTER_NAME)},
    };
    for (const Case& c : cases) {
        const bool literal = c.command != nullptr || c.text.empty();
        const std::string what = std::string("SpoolText, ") + c.what;
        const Spooled spooled = spool_on_thread(spool, literal ? c.command : c.text.c_str(), what);
        expect_number(spooled.answer, c.expected, what);
        expect_text(spooled.message, c.message, what + ": its message");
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
    const std::string command = dir + "\\ledgpair.txt,X," + name + ", /80";
    const Spooled spooled = spool_on_thread(spool, command.c_str(), "SpoolText on a printer gone");
    expect_number(spooled.answer, spool_result::write_failed, "SpoolText on a printer gone");
    expect_beginning(spooled.message, spool_message::not_printed_on(name) + "\n\n" + spool_message::not_taken,
                     "SpoolText's message on a printer gone");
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

// The run ends once `dialog` (the picker, or SpoolText's message) has closed
// and the module's thread answers again: SpoolText has returned, and left
// nothing shown: the main window is the thread's only one.
void wait_run_ended(HWND dialog, HWND main, DWORD thread, const std::string& what) {
    gui::wait_gone(dialog, what + ": the dialog closing");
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

// glhost.exe from the printing folder with the company's account 1010 open:
// the demo's, with the forty checks the script added. It is ended with the
// driver, should the driver be stopped: a window it left up would keep Wine
// running, and the script waiting on the output Wine still holds.
struct PrintingHost {
    session::HostProcess process;
    HWND main = nullptr;
    DWORD thread = 0;

    explicit PrintingHost(const std::string& company) : process(company, printing_folder()) {
        thread = process.call.thread_id;
        main = session::pick_account(process.call, 1, 42, 1);
    }

    void leave() {
        session::leave_by_menu(main);
        expect_number(session::wait_exit(process), 0, "glhost.exe's exit code (RECONCILE's result)");
    }
};

void print_session(const std::string& company, const std::string& date, const Printer& pdf, const Printer& raw, const Printer& drawn,
             const char* ready, const char* done) {
    PrintingHost host(company);
    HWND main = host.main;
    const DWORD thread = host.thread;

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

    host.leave();
}

// The print spooler stopped while the program runs: the picker still lists
// its printers (Wine keeps what it found at the start) and the job starts,
// but the spooler does not take it. The module ignores SpoolText's answer,
// so SpoolText's own message over the main window is all the user learns.
void spooler_stopped(const std::string& company, const std::string& date, const Printer& printer, const char* ready, const char* go,
                     const char* picture_ready, const char* picture_done) {
    PrintingHost host(company);
    fixtures::write_file(ready, "ready");
    wait_for([&] { return fixtures::file_exists(go); }, "the print spooler stopped", 20000);

    HWND dialog = print_until_picker(host.main, host.thread, date);
    HWND list = GetDlgItem(dialog, picker::printer_list);
    click_row(list, row_of(gui::rows_of(list), printer), printer.name);
    gui::click_button(dialog, IDOK, "OK");
    gui::wait_gone(dialog, "the Select Printer dialog closing");
    HWND box = gui::wait_window({"#32770", spool_message::caption, false, host.thread}, "SpoolText's message", 30000);
    check(GetWindow(box, GW_OWNER) == host.main, "SpoolText's message owned by the main window");
    check(!IsWindowEnabled(host.main), "the main window disabled under SpoolText's message");
    expect_beginning(gui::message_box_text(box), spool_message::not_printed_on(printer.name) + "\n\n" + spool_message::not_taken,
                     "SpoolText's message with the spooler stopped");
    if (picture_ready != nullptr) hold_for_picture(box, picture_ready, picture_done);
    gui::click_button(box, IDOK, "the message's OK");
    wait_run_ended(box, host.main, host.thread, "the message closed");
    host.leave();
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
        } else if (mode == "stopped" && (argc == 7 || argc == 9)) {
            spooler_stopped(argv[2], argv[3], printers_of(argv + 4, 1)[0], argv[5], argv[6], argc == 9 ? argv[7] : nullptr,
                            argc == 9 ? argv[8] : nullptr);
        } else {
            std::fprintf(stderr, "usage: print_driver.exe library PRINTERS... | gone NAME READY DONE | no-printers | "
                                 "session COMPANY DATE PDF RAW DRAWN [READY DONE] | "
                                 "stopped COMPANY DATE PRINTER READY DONE [READY DONE]\n");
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
