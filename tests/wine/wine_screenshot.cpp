// A short scripted reconciliation through the real window, held open for a
// picture: account 1010 opened, an entry typed and written on each side, then
// a half-typed entry left in the bank boxes. Writes "left top right bottom" of
// the main window to READY_FILE, waits until DONE_FILE exists, then leaves by
// the File menu, which writes the worksheet back.
//
//   wine_screenshot.exe READY_FILE DONE_FILE [COMPANY_FOLDER]
//
// Without a folder it works on a small sample company of its own; with one
// (the demo company) on that company's account 1010.
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/controls.h"
#include "tests/wine/checks.h"
#include "tests/wine/fixtures.h"
#include "tests/wine/gui.h"
#include "tests/wine/session.h"

namespace {

using namespace controls;
using namespace wine_tests;

std::string sample_folder() {
    const std::string dir = fixtures::fresh_folder("screenshot");
    demo::write_ledger(dir, fixtures::standard_ledger());
    fixtures::write_side(dir, "BA", "1010",
                         {{"~~~~~~", "Statement", "4310.27"},
                          {"1001", "Acme Supply Co", "-150.00"},
                          {"1004", "City Water Dept", "-62.18"},
                          {"1007", "Harbor Insurance", "-410.00"},
                          {"1009", "Corner Stationers", "-38.45"},
                          {"DP1229", "Deposit in transit", "925.00"},
                          {"DP1230", "Deposit in transit", "310.50"}});
    fixtures::write_side(dir, "BO", "1010",
                         {{"~~~~~~", "Statement", "4656.17"},
                          {"SC1231", "Service charge", "-12.50"},
                          {"INT123", "Interest earned", "3.17"}});
    return dir;
}

void type_entry(const session::Call& call, HWND main, int box, const char* key, const char* description, const char* amount) {
    session::type_into(call, main, box, key, key);
    gui::press(VK_RETURN);
    gui::type(description);
    gui::press(VK_RETURN);
    gui::type(amount);
    wait_for([&] { return session::text(main, box + 2) == amount; }, "the amount typed");
    session::press_enter_expecting_focus(call, box, "the entry written");
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc != 3 && argc != 4) || !session::load_module()) return 1;
    const bool demo = argc == 4;
    try {
        session::Call call;
        session::start(call, demo ? std::string(argv[3]) : sample_folder());
        // The demo company's worksheet starts with last month's figure and one check on the bank side.
        HWND main = demo ? session::pick_account(call, 1, 2, 1) : session::pick_account(call, 1, 7, 3);
        if (demo) {
            type_entry(call, main, bank_key_box, "DP1130", "Deposit in transit", "2315.60");
            type_entry(call, main, book_key_box, "SC1130", "Bank service charge", "-18.50");
        } else {
            type_entry(call, main, bank_key_box, "1012", "Payroll Service", "-264.30");
            type_entry(call, main, book_key_box, "CHG", "Check printing charge", "-26.00");
        }
        session::type_into(call, main, bank_key_box, "1013", "1013");
        gui::press(VK_RETURN);
        gui::type("Harbor Ins");
        wait_for([&] { return session::text(main, bank_description_box) == "Harbor Ins"; }, "the description typed");

        const RECT r = gui::screen_rect(main);
        FILE* ready = std::fopen(argv[1], "w");
        if (ready == nullptr) return 1;
        std::fprintf(ready, "%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        std::fclose(ready);
        wait_for([&] { return fixtures::file_exists(argv[2]); }, "the picture taken", 60000);
        session::exit_by_menu(call, main);
    } catch (const Stuck& stuck) {
        std::printf("stuck waiting for %s\n", stuck.what.c_str());
        std::fflush(stdout);
        ExitProcess(1);
    }
    return failures() == 0 ? 0 : 1;
}
