// A small company and the main window's logic attached to the headless
// window system, for driving the window as a user would.
#pragma once

#include <string>
#include <vector>

#include "common/controls.h"
#include "common/record_file.h"
#include "cli/demo_ledger.h"
#include "ledger/ledger_files.h"
#include "platform/headless/headless.h"
#include "platform/headless/printing_script.h"
#include "platform/headless/system_script.h"
#include "tests/support/worksheet_files.h"
#include "window/events.h"
#include "window/layout.h"
#include "worksheet/state.h"

namespace testing_support {

inline const demo::Ledger small_company = {
    {
        {"1010", "Cash in bank", {250000, 0, -1525, 0}},
        {"1020", "Payroll account", {50000, 0, 0, 0}},
        {"4000", "Sales"},
    },
    {},
};
inline constexpr int row_1010 = 1, row_1020 = 2;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_module();
        headless::reset_system();
        headless::reset_printing();
        ASSERT_TRUE(demo::write_ledger(dir.path(), small_company));
        write_side(dir, "BA", "1010", {{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-125.00"}, {"DP0115", "Deposit", "300.00"}});
        write_side(dir, "BO", "1010", {{"~~~~~~", "", "1175.00"}});
        window::set_data_directory(dir.path());
    }
    void TearDown() override {
        headless::detach_main_window();
        common::close_all_files();
    }

    // The window as the module builds it, with its init event and, when the
    // account timer runs, the account choice that picks `row`.
    void open_window(int row = row_1010, int screen_width = 1024) {
        headless::set_screen(screen_width, 32);
        headless::attach_main_window(window::main_window_layout(dir.path(), 32, screen_width), window::main_window_handlers());
        window::on_init();
        headless::show_main_window();
        if (row > 0) {
            headless::queue_dialog_actions(
                {{headless::DialogAction::select, row}, {headless::DialogAction::press, controls::picker_ok}});
        } else {
            headless::queue_dialog_actions({{headless::DialogAction::press, controls::picker_cancel}});
        }
        headless::fire_timer(1);
    }

    static std::vector<std::string> boxes(int first) {
        return {headless::text(first), headless::text(first + 1), headless::text(first + 2)};
    }

    TempDir dir;
};

}  // namespace testing_support
