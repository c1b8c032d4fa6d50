/*
 * Checks the dialog that lists the chart of accounts and returns the number picked. `pick` queues
 * the user's actions and calls `pick_account`, which reads the index and chart from the temporary
 * folder, builds the rows, plays the actions and hands back a six-character number or an empty
 * string. The tests compare that result with the dialog the headless platform recorded: its rows,
 * caption, buttons and sizes. Afterwards the chart and index are closed, even when they were open
 * before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/controls.h"
#include "common/record_file.h"
#include "cli/demo_ledger.h"
#include "ledger/ledger_files.h"
#include "ledger/picker.h"
#include "platform/headless/headless.h"
#include "tests/support/worksheet_files.h"

namespace {

using controls::picker_cancel;
using controls::picker_ok;
using headless::DialogAction;
using namespace testing_support;

class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_module();
    }
    void TearDown() override { common::close_all_files(); }

    std::string pick(std::vector<DialogAction> actions, int selection_code = ledger::select_mode) {
        headless::queue_dialog_actions(std::move(actions));
        // The mode goes in by reference and must come back as picker_done, so this helper checks
        // it for each dialog the tests run through it.
        std::int16_t mode = ledger::show_picker;
        std::string result = ledger::pick_account(dir.path(), mode, selection_code);
        EXPECT_EQ(mode, ledger::picker_done);
        return result;
    }

    TempDir dir;
};

// Just the exact text `***DELETED***` at the start of the description hides an account. In lower
// case or after a blank it is an ordinary description and stays in the list.
const demo::Ledger chart_with_deleted = {{
    {"1010", "Cash in bank"},
    {"1020", "***DELETED***"},
    {"10.20", "Payroll account"},
    {"1030", "***deleted***"},
    {"1040", " ***DELETED***"},
}};

TEST_F(PickerTest, ListsTheIndexInFileOrderWithoutDeletedAccounts) {
    ASSERT_TRUE(demo::write_ledger(dir.path(), chart_with_deleted));
    pick({});
    ASSERT_EQ(headless::list_dialogs().size(), 1u);
    const auto& d = headless::list_dialogs()[0];
    // Each row is 37 characters: the number in 6, a blank, and the description in 30.
    EXPECT_EQ(d.lines, (std::vector<std::string>{
                           "1010   Cash in bank                  ",
                           "10.20  Payroll account               ",
                           "1030   ***deleted***                 ",
                           "1040    ***DELETED***                ",
                       }));
    EXPECT_EQ(d.caption, "Chart of Accounts (select)");
    EXPECT_EQ(d.label, "Number\t\tDesctiption");
}

TEST_F(PickerTest, ResultFollowsTheButtonsAndTheMode) {
    ASSERT_TRUE(demo::write_ledger(dir.path(), chart_with_deleted));
    struct Case {
        const char* name;
        std::vector<DialogAction> actions;
        int selection_code;
        std::string result;
    };
    // Closing the dialog takes the selected line just as OK does, while Cancel drops it. Selecting
    // row 0 clears the selection. Rows count from 1 over the visible lines, so row 2 is 10.20 and
    // not the deleted 1020. In view-only mode the result is empty even with a line selected.
    const Case cases[] = {
        {"line then OK", {{DialogAction::select, 2}, {DialogAction::press, picker_ok}}, ledger::select_mode, "10.20 "},
        {"line then Cancel", {{DialogAction::select, 1}, {DialogAction::press, picker_cancel}}, ledger::select_mode, ""},
        {"OK without a line", {{DialogAction::press, picker_ok}}, ledger::select_mode, ""},
        {"line then the close command", {{DialogAction::select, 1}, {DialogAction::close}}, ledger::select_mode, "1010  "},
        {"a line, then none selected", {{DialogAction::select, 1}, {DialogAction::select, 0}, {DialogAction::press, picker_ok}},
         ledger::select_mode, ""},
        {"view only", {{DialogAction::select, 1}, {DialogAction::press, picker_cancel}}, ledger::view_only_mode, ""},
        {"view only, closed", {{DialogAction::select, 1}, {DialogAction::close}}, ledger::view_only_mode, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pick(c.actions, c.selection_code), c.result) << c.name;
}

TEST_F(PickerTest, ThePickedLineOfAnEarlierDialogDoesNotCarryOver) {
    ASSERT_TRUE(demo::write_ledger(dir.path(), chart_with_deleted));
    EXPECT_EQ(pick({{DialogAction::select, 1}, {DialogAction::close}}), "1010  ");
    // Closing would return a selected line, so an empty result proves that the earlier selection
    // is gone.
    EXPECT_EQ(pick({{DialogAction::close}}), "");
}

TEST_F(PickerTest, ShowsNothingUnlessTheModeWordIs23) {
    ASSERT_TRUE(demo::write_ledger(dir.path(), chart_with_deleted));
    // Any value but show_picker will do here. The mode is still set to picker_done, though no
    // dialog appears.
    std::int16_t mode = 22;
    EXPECT_EQ(ledger::pick_account(dir.path(), mode, ledger::select_mode), "");
    EXPECT_EQ(mode, ledger::picker_done);
    EXPECT_TRUE(headless::list_dialogs().empty());
}

TEST_F(PickerTest, ButtonsAndHeightsFollowTheNumberOfLines) {
    // The list never gets lower than 42, which holds up to four accounts, and stops growing at
    // 170, reached with twenty.
    const std::pair<int, int> heights[] = {{0, 42}, {4, 42}, {5, 47}, {19, 167}, {20, 170}, {30, 170}};
    for (const auto& [accounts, height] : heights) {
        demo::Ledger l;
        for (int i = 0; i < accounts; ++i) l.accounts.push_back({std::to_string(1000 + i), "Account"});
        ASSERT_TRUE(demo::write_ledger(dir.path(), l));
        headless::reset();
        pick({}, ledger::select_mode);
        const auto& d = headless::list_dialogs().at(0);
        EXPECT_EQ(d.list_rect.height, height) << accounts << " accounts";
        // The dialog and the buttons move with the list: at height 42 the dialog is 74 high and
        // the buttons sit at 58; at 170 these are 202 and 186.
        EXPECT_EQ(d.rect.height, height + 32) << accounts;
        EXPECT_EQ(d.lines.size(), static_cast<std::size_t>(accounts));
        ASSERT_EQ(d.buttons.size(), 2u);
        EXPECT_EQ(d.buttons[0].text, "&OK");
        EXPECT_EQ(d.buttons[0].rect.y, height + 16);
        EXPECT_EQ(d.buttons[1].rect.x, 75);
    }
    // The ledger of 30 accounts from the last round is still in the folder. The reset empties the
    // record of dialogs, so that index 0 is the view-only one.
    headless::reset();
    pick({}, ledger::view_only_mode);
    const auto& view = headless::list_dialogs().at(0);
    EXPECT_EQ(view.caption, "Chart of Accounts (view only)");
    ASSERT_EQ(view.buttons.size(), 1u);
    EXPECT_EQ(view.buttons[0].id, picker_cancel);
    // With no OK button beside it, Cancel stands at 55 instead of 75.
    EXPECT_EQ(view.buttons[0].rect.x, 55);
}

TEST_F(PickerTest, ChartRecordsOutsideTheChart) {
    // The last value is the chart record number. Accounts with 0 or a negative number are left
    // out, while one beyond the end of the chart is listed with a blank description.
    ASSERT_TRUE(demo::write_ledger(dir.path(), {{
        {"1010", "Cash in bank"},
        {"1011", "Never shown", {0, 0, 0, 0}, 0},
        {"1012", "Also never shown", {0, 0, 0, 0}, -4},
        {"1013", "Beyond the chart", {0, 0, 0, 0}, 99},
    }}));
    pick({});
    EXPECT_EQ(headless::list_dialogs().at(0).lines,
              (std::vector<std::string>{"1010   Cash in bank                  ", "1013  " + std::string(31, ' ')}));
}

TEST_F(PickerTest, APartialLastChartRecordShowsWhatItHolds) {
    ASSERT_TRUE(demo::write_ledger(dir.path(), {{{"1010", "Cash in bank"}, {"1020", "Payroll"}, {"1030", "Third"}}}));
    // 526 bytes: 2.47 records count as 2, yet record 3's description is all there.
    auto chart = dir.read("GLCOA");
    // 526 = 2 * 213 + 100, so the third record keeps its first 100 bytes. Reading must go by the
    // bytes present, not by the rounded count.
    chart.resize(526);
    dir.write("GLCOA", chart);
    pick({});
    EXPECT_EQ(headless::list_dialogs().at(0).lines.at(2), "1030   Third                         ");
}

TEST_F(PickerTest, LeavesTheChartAndIndexClosed) {
    ASSERT_TRUE(demo::write_ledger(dir.path(), chart_with_deleted));
    ledger::open_ledger_files(dir.path());
    // The picker closes the chart and the index although it did not open them first here, so a
    // caller that needs them must open them again. The journal is left as it was.
    pick({});
    EXPECT_FALSE(common::is_open(ledger::ledger_state().chart));
    EXPECT_FALSE(common::is_open(ledger::ledger_state().index));
    EXPECT_TRUE(common::is_open(ledger::ledger_state().journal));
}

}  // namespace
