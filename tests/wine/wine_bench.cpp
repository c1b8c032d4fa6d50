// Timed driver under Wine (a benchmark, not a test): opening an account whose
// sides hold 32767 entries each, until both lists are full and the balances
// shown (goal: under 1 s), and Enters that each add an entry to a side of
// 32762 to 32766 entries, the last filling it, until the row and the balance
// are shown (goal: under 50 ms each).
//
//   wine_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/controls.h"
#include "tests/wine/checks.h"
#include "tests/wine/fixtures.h"
#include "tests/wine/gui.h"
#include "tests/wine/session.h"

namespace {

using namespace controls;
using namespace wine_tests;

constexpr int full_side = 32767;  // a side's most entries
constexpr int enters = 5;

double seconds_now() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LRESULT row_count(HWND list) { return SendMessageA(list, LB_GETCOUNT, 0, 0); }

// Spins rather than sleeps: the figures are in milliseconds.
template <typename Condition>
double time_until(Condition done, const std::string& what, double limit_s = 30.0) {
    const double start = seconds_now();
    while (!done()) {
        if (seconds_now() - start > limit_s) throw Stuck{what};
        SwitchToThread();
    }
    return seconds_now();
}

std::string full_folder() {
    const std::string dir = fixtures::fresh_folder("bench");
    demo::write_ledger(dir, fixtures::standard_ledger());
    std::vector<fixtures::Entry> bank{{"~~~~~~", "Statement", "50000.00"}}, book{{"~~~~~~", "Statement", "40000.00"}};
    char key[16];
    for (int k = 1; k < full_side; ++k) {
        std::snprintf(key, sizeof key, "%06d", 100000 + 2 * k);
        bank.push_back({key, "Check to a supplier", "-1.25"});
        std::snprintf(key, sizeof key, "B%05d", k);
        book.push_back({key, "Book adjustment", "0.75"});
    }
    fixtures::write_side(dir, "BA", "1010", bank);
    fixtures::write_side(dir, "BO", "1010", book);
    // Five short of full: the timed Enters fill it.
    bank.resize(full_side - enters);
    fixtures::write_side(dir, "BA", "1020", bank);
    fixtures::write_side(dir, "BO", "1020", {{"~~~~~~", "Statement", "40000.00"}});
    return dir;
}

}  // namespace

int main() {
    if (!session::load_module()) return 1;
    try {
        session::Call call;
        session::start(call, full_folder());
        HWND picker = session::wait_picker(call);
        HWND main = session::main_window(call);
        HWND bank = session::control(main, bank_list), book = session::control(main, book_list);
        gui::click(gui::row_rect(GetDlgItem(picker, picker_list), 1));
        wait_for([&] { return SendMessageA(GetDlgItem(picker, picker_list), LB_GETCURSEL, 0, 0) == 0; }, "the account selected");

        const double clicked = seconds_now();
        gui::click_button(picker, picker_ok, "OK");
        const double shown = time_until(
            [&] {
                return row_count(bank) == full_side && row_count(book) == full_side &&
                       !session::text(main, book_balance).empty() && IsWindowVisible(main);
            },
            "both lists full");
        std::printf("open account, %d entries a side: %.0f ms (goal < 1000 ms)\n", full_side, (shown - clicked) * 1000.0);

        // Account 1020, through Change Bank Account (which writes 1010 back first).
        const double changing = seconds_now();
        gui::choose_menu(main, 0, 2, "File, Change Bank Account", gui::window_shown({"#32770", session::picker_select, false, call.thread_id}));
        picker = session::wait_picker(call);
        std::printf("Change Bank Account writing both full sides back: %.0f ms until the picker shows (for information)\n",
                    (seconds_now() - changing) * 1000.0);
        gui::click(gui::row_rect(GetDlgItem(picker, picker_list), 2));
        wait_for([&] { return SendMessageA(GetDlgItem(picker, picker_list), LB_GETCURSEL, 0, 0) == 1; }, "the account selected");
        gui::click_button(picker, picker_ok, "OK");
        time_until([&] { return row_count(bank) == full_side - enters && row_count(book) == 1; }, "account 1020 shown");

        std::vector<double> times;
        for (int i = 0; i < enters; ++i) {
            // Odd numbers fall between the existing keys: from the middle of the side towards its end.
            const std::string key = std::to_string(100001 + 2 * (full_side / 2) + 2 * i * 3000);
            session::type_into(call, main, bank_key_box, key, key);
            gui::press(VK_RETURN);
            gui::press(VK_RETURN);
            gui::type("-2.00");
            wait_for([&] { return session::text(main, bank_amount_box) == "-2.00"; }, "the amount typed");
            const LRESULT before = row_count(bank);
            const std::string balance = session::text(main, bank_balance);
            const double pressed = seconds_now();
            gui::press(VK_RETURN);
            const double done = time_until(
                [&] { return row_count(bank) == before + 1 && session::text(main, bank_balance) != balance; }, "the entry shown");
            times.push_back((done - pressed) * 1000.0);
        }
        std::sort(times.begin(), times.end());
        std::printf("Enter adding an entry to a side of %d to %d entries: min %.1f ms, median %.1f ms, max %.1f ms (goal < 50 ms)\n",
                    full_side - enters, full_side - 1, times.front(), times[times.size() / 2], times.back());
        check(row_count(bank) == full_side, "the bank side full after the Enters");

        const double leaving = seconds_now();
        session::exit_by_menu(call, main, 120000);
        std::printf("Exit with the rewrite of both sides: %.0f ms (for information)\n", (seconds_now() - leaving) * 1000.0);
    } catch (const Stuck& stuck) {
        std::printf("stuck waiting for %s\n", stuck.what.c_str());
        std::fflush(stdout);
        ExitProcess(1);
    }
    return 0;
}
