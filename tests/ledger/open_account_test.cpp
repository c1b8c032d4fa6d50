/*
 * Checks the way from choosing an account to having its worksheet open. The tests queue the user's
 * actions first, because `choose_account` and `open_account` run the pickers and message boxes to
 * their end before they return. Afterwards they look at the worksheet and ledger state, the boxes
 * shown and the files in the temporary folder. After a refusal the picker comes up again, so such
 * a test queues a further set of actions, and a run that ends without an account must leave no
 * worksheet file behind, even after a rewrite.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/controls.h"
#include "common/record_file.h"
#include "cli/demo_ledger.h"
#include "ledger/ledger_files.h"
#include "platform/headless/headless.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/open_account.h"
#include "worksheet/rewrite.h"
#include "worksheet/state.h"

namespace {

using controls::picker_cancel;
using controls::picker_ok;
using headless::DialogAction;
using namespace testing_support;

// The numbers differ in what they do to a file name: `10.10` is used there as `10$10`, `A/B` and
// `C:1` cannot be used at all, and the blank one names no account.
const demo::Ledger company = {{
    {"1010", "Cash in bank", {250000, 0, 0, 0}},
    {"10.10", "Payroll account", {100, 0, 0, 0}},
    {"1020", "***DELETED***"},
    {"A/B", "Slash in the number"},
    {"C:1", "Colon in the number"},
    {"", "Blank number"},
    {"123456", "Six characters"},
}};

// Picker rows of `company` (the deleted account is not listed).
constexpr int row_1010 = 1, row_1010_dot = 2, row_slash = 3, row_colon = 4, row_blank = 5;

class OpenAccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_module();
        ASSERT_TRUE(demo::write_ledger(dir.path(), company));
    }
    void TearDown() override { common::close_all_files(); }

    // Runs the account choice with the user's actions in the pickers it opens.
    bool choose(std::vector<std::vector<DialogAction>> pickers) {
        // One list of actions for each picker, used up in the order in which the pickers open.
        for (auto& actions : pickers) headless::queue_dialog_actions(std::move(actions));
        return worksheet::choose_account(dir.path());
    }

    static std::vector<DialogAction> pick_row(int row) { return {{DialogAction::select, row}, {DialogAction::press, picker_ok}}; }
    static std::vector<DialogAction> cancel() { return {{DialogAction::press, picker_cancel}}; }

    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (const auto& m : headless::message_boxes()) t.push_back(m.text + " / " + m.title);
        return t;
    }

    TempDir dir;
};

TEST_F(OpenAccountTest, ChosenAccountIsLoaded) {
    // The side file goes by the `$` form of the number, so it is loaded only if the dot was
    // replaced before the file name was built.
    write_side(dir, "BA", "10$10", {{"~~~~~~", "", "100.00"}, {"5", "x", "-1.00"}});
    EXPECT_TRUE(choose({pick_row(row_1010_dot)}));
    const auto& ws = worksheet::state();
    // Two spellings of one account: the worksheet keeps the form for file names, while the ledger
    // keeps the dotted key that the index holds.
    EXPECT_EQ(ws.chosen_account, "10$10 ");
    EXPECT_EQ(ledger::ledger_state().cash_account_key, "10.10 ");
    EXPECT_EQ(ws.bank.lines.size(), 2u);
    EXPECT_EQ(headless::text(controls::bank_balance), "99.00");
    EXPECT_TRUE(headless::message_boxes().empty());
    // Ledger files stay open for the lookup and the import; the control file is closed.
    const auto& l = ledger::ledger_state();
    EXPECT_TRUE(common::is_open(l.journal) && common::is_open(l.chart) && common::is_open(l.index));
    // A second open succeeds only when the module no longer holds the file, so success here shows
    // the control file was closed, and failure on the next line shows the chart is still held.
    EXPECT_TRUE(common::is_open(common::open_record_file(dir.path() + "\\GLTRAN.CTL", 39)));
    EXPECT_FALSE(common::is_open(common::open_record_file(dir.path() + "\\GLCOA", 213)));
}

TEST_F(OpenAccountTest, CancellingThePickerTouchesNoWorksheetFile) {
    EXPECT_FALSE(choose({cancel()}));
    EXPECT_TRUE(worksheet::state().no_worksheet);
    // The rewrite must pass over the files while no_worksheet is set, and it clears the flag, as
    // the last check shows.
    worksheet::rewrite_worksheet();
    // Worksheet file names begin with B. rfind with position 0 looks at the start of the name
    // alone, so npos means another kind of file.
    for (const auto& name : dir.names()) EXPECT_EQ(name.rfind("B", 0), std::string::npos) << name;
    EXPECT_FALSE(worksheet::state().no_worksheet);
}

TEST_F(OpenAccountTest, TransactionCountWarnsFrom32000) {
    // The control file is held, unshared, until the warning is answered.
    struct Seen {
        std::string control;
        bool held = false;
    } seen{dir.path() + "\\GLTRAN.CTL"};
    headless::on_message_box(
        [](void* context, const headless::MessageBoxShown&) {
            // The lambda captures nothing and gets at `seen` through the context pointer. It runs
            // while the box is up, and its own handle is closed again so as not to disturb the
            // module.
            auto& s = *static_cast<Seen*>(context);
            common::RecordFile other = common::open_record_file(s.control, 39);
            s.held = !common::is_open(other);
            common::close_record_file(other);
        },
        &seen);
    // 32000 is the first count that warns. The count is signed, so -5 gives no warning.
    for (const auto& [count, warned] : {std::pair{31999, false}, {32000, true}, {32767, true}, {-5, false}}) {
        demo::Ledger l = company;
        l.transaction_count = count;
        ASSERT_TRUE(demo::write_ledger(dir.path(), l));
        // Drops the boxes recorded for the previous count. The message box handler has to survive
        // this, since it is set just once before the loop.
        headless::reset();
        seen.held = false;
        EXPECT_TRUE(choose({pick_row(row_1010)})) << count;
        EXPECT_EQ(seen.held, warned) << count;
        EXPECT_TRUE(common::is_open(common::open_record_file(seen.control, 39))) << count;
        EXPECT_EQ(titles(), warned ? std::vector<std::string>{"You should purge zero entries / Warning"}
                                   : std::vector<std::string>{}) << count;
        EXPECT_EQ(worksheet::state().chosen_account, "1010  ") << count;
        common::close_all_files();
    }
    // The handler points at the local `seen`, so it must be removed before the test returns.
    headless::on_message_box(nullptr, nullptr);
}

TEST_F(OpenAccountTest, AnUnknownAccountIsRefusedAndTheUserPicksAgain) {
    // A number the index does not hold (as a hand-edited chart could give).
    worksheet::state().chosen_account = "9999";
    // The refusal opens the picker again from inside open_account, so the second choice has to be
    // waiting already.
    headless::queue_dialog_actions(pick_row(row_1010));
    EXPECT_EQ(worksheet::open_account(dir.path()), worksheet::OpenResult::opened);
    EXPECT_EQ(titles(), std::vector<std::string>{"INVALID ACCOUNT / Account Not Found"});
    EXPECT_EQ(headless::beeps(), 1);
    EXPECT_EQ(headless::message_boxes()[0].style, 0u);
    EXPECT_EQ(worksheet::state().chosen_account, "1010  ");
    EXPECT_EQ(headless::list_dialogs().at(0).caption, "Chart of Accounts (select)");
}

TEST_F(OpenAccountTest, LeavingThePickerAfterARefusalClosesLikeACancel) {
    worksheet::state().chosen_account = "9999";
    headless::queue_dialog_actions(cancel());
    EXPECT_EQ(worksheet::open_account(dir.path()), worksheet::OpenResult::no_account);
    EXPECT_TRUE(worksheet::state().no_worksheet);
    EXPECT_EQ(worksheet::state().current_text_box, controls::picker_text_box);
    worksheet::rewrite_worksheet();
    for (const auto& name : dir.names()) EXPECT_EQ(name.rfind("B", 0), std::string::npos) << name;
}

TEST_F(OpenAccountTest, NumbersThatCannotNameAFileAreRefused) {
    for (const int row : {row_slash, row_colon}) {
        headless::reset();
        // The first picker chooses the number that is refused; the second, opened because of that,
        // is cancelled, which makes the result false.
        EXPECT_FALSE(choose({pick_row(row), cancel()})) << row;
        EXPECT_EQ(titles(), std::vector<std::string>{"INVALID ACCOUNT / Account Not Found"}) << row;
        worksheet::rewrite_worksheet();
    }
    for (const auto& name : dir.names()) EXPECT_EQ(name.rfind("B", 0), std::string::npos) << name;
    // A dot at the end is refused but one inside is accepted, as `1.` and `1$2.3` show. Control
    // bytes are refused along with the characters that Windows reserves in file names.
    const std::vector<std::string> refused = {"10$10.", "1.", "A/B", "C:1", "a\\b", "x*", "?", "\"", "<", ">", "|", std::string("\x01", 1), "\x7f"};
    for (const auto& stem : refused) {
        EXPECT_FALSE(worksheet::stem_fits_file_name(stem)) << stem;
    }
    for (const std::string stem : {"1010", "10$10", "1$2.3", "AB-12", "~~"}) EXPECT_TRUE(worksheet::stem_fits_file_name(stem)) << stem;
}

TEST_F(OpenAccountTest, ABlankNumberShowsTheChartAndLoadsNothing) {
    // The first picker returns the blank number, and a second one then opens for viewing alone.
    // The choice counts as made, so the result is true; that no account was loaded shows in
    // no_worksheet.
    EXPECT_TRUE(choose({pick_row(row_blank), {{DialogAction::press, picker_cancel}}}));
    ASSERT_EQ(headless::list_dialogs().size(), 2u);
    EXPECT_EQ(headless::list_dialogs()[1].caption, "Chart of Accounts (view only)");
    EXPECT_TRUE(worksheet::state().no_worksheet);
    EXPECT_EQ(worksheet::state().current_text_box, controls::picker_text_box);
    worksheet::rewrite_worksheet();
    for (const auto& name : dir.names()) EXPECT_EQ(name.rfind("B", 0), std::string::npos) << name;
}

TEST_F(OpenAccountTest, ASevenCharacterNumberIsCutToSix) {
    // Only the cut form is in the index. If all seven characters were looked up, the account would
    // be refused with a message box.
    worksheet::state().chosen_account = "1234567";
    EXPECT_EQ(worksheet::open_account(dir.path()), worksheet::OpenResult::opened);
    EXPECT_EQ(worksheet::state().chosen_account, "123456");
    EXPECT_TRUE(headless::message_boxes().empty());
    EXPECT_TRUE(dir.exists("BA123456.IDX"));
}

}  // namespace
