// One call of the module from start to return, in the headless window system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "entry/reconcile.h"
#include "tests/window/window_fixture.h"

namespace {

using namespace testing_support;
using A = headless::WindowAction;
using headless::DialogAction;
using namespace controls;

// Adds the account choice to the window fixture. It must be queued before entry::reconcile, which
// shows the picker and returns only when the window is done.
class ReconcileTest : public WindowTest {
protected:
    static void pick(int row) { headless::queue_dialog_actions({{DialogAction::select, row}, {DialogAction::press, picker_ok}}); }
};

TEST_F(ReconcileTest, WorkIsWrittenBackWhenTheWindowCloses) {
    pick(row_1010);
    headless::queue_window_actions({{A::type, bank_key_box, "1002"}, {A::enter}, {A::type, bank_description_box, "Phone"},
                                    {A::enter}, {A::type, bank_amount_box, "-42.10"}, {A::enter},
                                    {A::menu, commands::exit_module}});
    // The queued actions are played inside this call, up to the menu's exit, which ends it.
    EXPECT_EQ(entry::reconcile(dir.path()), 0);
    EXPECT_FALSE(worksheet::state().no_worksheet);
    EXPECT_EQ(headless::main_window().caption, "Bank Reconcilliation (" + dir.path() + ")");
    // Forgets the state in memory and loads from the files again, so the line below can only come
    // from what was written.
    open_worksheet(dir, "1010");
    EXPECT_EQ(worksheet::state().bank.lines.at(2), line("1002", "Phone", "-42.10"));
}

TEST_F(ReconcileTest, CancellingThePickerWritesNothing) {
    const auto before = dir.names();
    headless::queue_dialog_actions({{DialogAction::press, picker_cancel}});
    // Would leave a key in the box if the window went on after Cancel.
    headless::queue_window_actions({{A::type, bank_key_box, "never"}});
    EXPECT_EQ(entry::reconcile(dir.path()), 0);
    // The flag that Cancel sets while the window closes is down again once the call has returned.
    EXPECT_FALSE(worksheet::state().no_worksheet);
    EXPECT_EQ(dir.names(), before);
    EXPECT_EQ(dir.read("BA1010"), data_file({{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-125.00"}, {"DP0115", "Deposit", "300.00"}}));
}

TEST_F(ReconcileTest, ASecondCallStartsWithEmptyListsAndShowsOnlyItsAccount) {
    pick(row_1010);
    EXPECT_EQ(entry::reconcile(dir.path()), 0);
    // Clears only the window system. The worksheet's state stays as the first call left it, so the
    // second call has to empty the lists itself.
    headless::reset();
    pick(row_1020);
    headless::queue_window_actions({{A::type, book_key_box, "X"}, {A::type, book_amount_box, "1"}, {A::enter}});
    EXPECT_EQ(entry::reconcile(dir.path()), 0);
    EXPECT_EQ(headless::rows(bank_list), std::vector<std::string>{});
    EXPECT_EQ(headless::rows(book_list), std::vector<std::string>{line("X", "", "1.00")});
    // Account 1010 keeps its three records of 52 bytes; the entry made for 1020 did not reach its
    // file.
    EXPECT_EQ(dir.read("BA1010").size(), 3u * 52u);
}

TEST_F(ReconcileTest, FileNamesUseTheDirectoryUntrimmed) {
    // The trailing blank is part of the folder's name: the caption drops it, but the files must
    // still land in that folder.
    const std::string spaced = dir.path() + "/co ";
    std::filesystem::create_directory(spaced);
    ASSERT_TRUE(demo::write_ledger(spaced, small_company));
    pick(row_1020);
    EXPECT_EQ(entry::reconcile(spaced), 0);
    EXPECT_EQ(headless::main_window().caption, "Bank Reconcilliation (" + dir.path() + "/co)");
    EXPECT_TRUE(std::filesystem::exists(spaced + "/BA1020.IDX"));
}

TEST_F(ReconcileTest, EightBitDisplaysGetNoHeaderBitmaps) {
    // Set before the call, which takes the colour depth from the screen when it builds the window.
    headless::set_screen(1024, 8);
    pick(row_1010);
    EXPECT_EQ(entry::reconcile(dir.path()), 0);
    EXPECT_EQ(headless::main_window().controls.size(), 43u);
}

}  // namespace
