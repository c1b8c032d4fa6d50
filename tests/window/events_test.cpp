#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "tests/window/window_fixture.h"
#include "window/help.h"
#include "worksheet/rewrite.h"

namespace {

using namespace testing_support;

TEST_F(WindowTest, ChoosingAnAccountShowsBothSides) {
    open_window();
    EXPECT_FALSE(headless::timer_running(1));
    EXPECT_EQ(headless::rows(601), (std::vector<std::string>{line("~~~~~~", "Ending Balance", "1000.00"),
                                                             line("1001", "Rent", "-125.00"), line("DP0115", "Deposit", "300.00")}));
    EXPECT_EQ(headless::text(42), "1175.00");
    EXPECT_EQ(headless::text(43), "1175.00");
    EXPECT_TRUE(headless::main_window_open());
}

TEST_F(WindowTest, CancellingTheFirstPickerClosesTheWindow) {
    open_window(0);
    EXPECT_FALSE(headless::main_window_open());
    EXPECT_TRUE(worksheet::state().no_worksheet);
}

TEST_F(WindowTest, EnterWalksKeyDescriptionAmountAndWrites) {
    open_window();
    headless::type(101, "1002");
    headless::press_enter();
    EXPECT_EQ(headless::focused_control(), 102);
    headless::type(102, "Phone");
    headless::press_enter();
    EXPECT_EQ(headless::focused_control(), 103);
    headless::type(103, "-42.10");
    headless::press_enter();
    EXPECT_EQ(headless::focused_control(), 101);
    EXPECT_EQ(boxes(101), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(worksheet::edit_buffer(101), "");
    EXPECT_EQ(headless::rows(601).at(2), line("1002", "Phone", "-42.10"));
    EXPECT_EQ(headless::text(42), "1132.90");
}

// The window system's own focus changes report to the boxes too: the first
// box takes the focus when the window is shown, a click in a list takes it
// from the box, and every message box takes it away and gives it back.
TEST_F(WindowTest, FocusChangesCountAsTheBoxesReporting) {
    open_window();
    EXPECT_EQ(headless::focused_control(), 101);
    headless::press_enter();
    EXPECT_EQ(headless::focused_control(), 102);

    headless::type(101, "55");
    headless::click_row(601, 1);
    headless::right_click(601);
    headless::queue_message_answer(platform::id_no);
    headless::double_click_row(601, 2);
    headless::press_enter();
    // The question gave the focus back to the list, and the delete's end put
    // it in box 101: Enter walks on from there and writes nothing.
    EXPECT_EQ(headless::focused_control(), 102);
    EXPECT_EQ(boxes(101), (std::vector<std::string>{"~~~~~~", "Ending Balance        ", "1000.00"}));
    EXPECT_EQ(headless::rows(601).size(), 3u);
}

// An event whose work fails part-way (memory running out, say) leaves a
// worksheet that may be half changed: the window goes on, but the files are
// never replaced with it.
TEST_F(WindowTest, AFailedEventNeverLetsTheWorksheetBeWritten) {
    open_window();
    const auto before = dir.read("BA1010");
    headless::type(101, "1002");
    headless::type(103, "-5");
    headless::press_enter();
    headless::on_message_box([](void*, const headless::MessageBoxShown&) { throw std::bad_alloc(); }, nullptr);
    headless::double_click_row(601, 1);
    headless::on_message_box(nullptr, nullptr);
    EXPECT_EQ(headless::beeps(), 1);
    EXPECT_TRUE(headless::main_window_open());
    window::on_command(0, 429);
    worksheet::rewrite_worksheet();
    EXPECT_EQ(dir.read("BA1010"), before);
}

TEST_F(WindowTest, EnterWithoutAnAmountWritesNothing) {
    open_window();
    headless::type(104, "ADJ");
    headless::press_enter();
    headless::type(105, "Fee");
    headless::press_enter();
    headless::press_enter();
    EXPECT_EQ(headless::focused_control(), 104);
    EXPECT_EQ(boxes(104), (std::vector<std::string>{"ADJ", "Fee", ""}));
    EXPECT_EQ(headless::rows(602).size(), 1u);
}

TEST_F(WindowTest, TextBoxesRefuseCharactersBeyondTheirLimit) {
    open_window();
    headless::type(101, "1234567");
    headless::type(102, std::string(31, 'd'));
    headless::type(103, "123456789.00");
    EXPECT_EQ(boxes(101), (std::vector<std::string>{"123456", std::string(30, 'd'), "123456789.00"}));
}

TEST_F(WindowTest, AnAmountALineCannotShowKeepsTheBoxes) {
    open_window();
    headless::type(101, "9");
    headless::type(103, "12345678");
    headless::press_enter();
    EXPECT_EQ(headless::beeps(), 1);
    EXPECT_EQ(boxes(101), (std::vector<std::string>{"9", "", "12345678"}));
    EXPECT_EQ(headless::rows(601).size(), 3u);
}

TEST_F(WindowTest, ClearingACheckBooksTheDifference) {
    open_window();
    headless::type(101, "1001");
    headless::type(102, "Bank took");
    headless::type(103, "/-125.50");
    headless::press_enter();
    EXPECT_EQ(headless::rows(601).size(), 2u);
    EXPECT_EQ(headless::rows(602), (std::vector<std::string>{line("~~~~~~", "Ending Balance", "1175.00"),
                                                             line("1001", "Bank took", "-0.50")}));
    EXPECT_EQ(headless::text(42), "1300.00");
    EXPECT_EQ(headless::text(43), "1174.50");
}

TEST_F(WindowTest, DoubleClickDeleteAsksThenRemembersTheKey) {
    open_window();
    // The book side's ending balance: the stronger question; No keeps it.
    headless::queue_message_answer(platform::id_no);
    headless::double_click_row(602, 1);
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].text, "Are you sure you want to delete this ?");
    EXPECT_EQ(headless::message_boxes()[0].title, "Warning");
    EXPECT_EQ(headless::message_boxes()[0].style, 20u);
    EXPECT_EQ(headless::rows(602).size(), 1u);
    EXPECT_EQ(headless::focused_control(), 104);
    // The same key again only forgets it; the third time asks again.
    headless::double_click_row(602, 1);
    EXPECT_EQ(headless::message_boxes().size(), 1u);
    headless::queue_message_answer(platform::id_yes);
    headless::double_click_row(602, 1);
    EXPECT_EQ(headless::message_boxes().size(), 2u);
    EXPECT_TRUE(headless::rows(602).empty());
    EXPECT_EQ(headless::text(43), "0.00");
}

TEST_F(WindowTest, DoubleClickOnACheckNamesItInTheQuestion) {
    open_window();
    headless::queue_message_answer(platform::id_yes);
    headless::double_click_row(601, 2);
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].text, "Delete record 1001   Rent ?");
    EXPECT_EQ(headless::message_boxes()[0].title, "Delete ?");
    EXPECT_EQ(headless::message_boxes()[0].style, 0x40004u);
    EXPECT_EQ(headless::rows(601).size(), 2u);
    EXPECT_EQ(headless::text(42), "1300.00");
    EXPECT_EQ(headless::focused_control(), 101);
}

TEST_F(WindowTest, RightClickFillsTheBoxesFromTheSelectedLine) {
    open_window();
    headless::right_click(602);  // nothing selected: nothing changes
    EXPECT_EQ(boxes(104), (std::vector<std::string>{"", "", ""}));

    headless::click_row(601, 2);
    headless::right_click(601);
    EXPECT_EQ(boxes(101), (std::vector<std::string>{"1001  ", "Rent                  ", "-125.00"}));
    EXPECT_EQ(worksheet::state().current_text_box, 103);
    headless::type(103, "0");  // -125.000
    headless::press_enter();
    EXPECT_EQ(headless::rows(601).at(1), line("1001", "Rent", "-125.00"));
    EXPECT_EQ(headless::rows(601).size(), 3u);
    EXPECT_EQ(boxes(101), (std::vector<std::string>{"", "", ""}));

    headless::click_row(602, 1);
    headless::right_click(42);  // not a list: nothing
    EXPECT_EQ(boxes(104), (std::vector<std::string>{"", "", ""}));
}

TEST_F(WindowTest, EndingBalancesArePreFilled) {
    open_window();
    window::on_command(0, 481);
    EXPECT_EQ(boxes(101), (std::vector<std::string>{"~~~~~~", "Ending Balance", ""}));
    EXPECT_EQ(headless::focused_control(), 103);
    headless::type(103, "990");
    headless::press_enter();
    EXPECT_EQ(headless::rows(601).at(0), line("~~~~~~", "Ending Balance", "990.00"));

    window::on_command(0, 482);
    EXPECT_EQ(boxes(104), (std::vector<std::string>{"~~~~~~", "Ending Balance", "2484.75"}));
    EXPECT_EQ(headless::focused_control(), 106);
    headless::press_enter();
    EXPECT_EQ(headless::rows(602).at(0), line("~~~~~~", "Ending Balance", "2484.75"));
    EXPECT_EQ(headless::text(43), "2484.75");
}

TEST_F(WindowTest, BookEndingBalanceWithoutAChartRecordIsZero) {
    host::Ledger l = small_company;
    l.accounts[0].chart_record = 50;
    ASSERT_TRUE(host::write_ledger(dir.path(), l));
    open_window();
    window::on_command(0, 482);
    EXPECT_EQ(headless::text(106), "0.00");
}

TEST_F(WindowTest, ChangeBankAccountWritesTheFirstAndLoadsTheSecond) {
    open_window();
    headless::type(101, "1002");
    headless::type(103, "-5");
    headless::press_enter();
    headless::queue_dialog_actions({{headless::DialogAction::select, row_1020}, {headless::DialogAction::press, 602}});
    window::on_command(0, 478);
    EXPECT_EQ(worksheet::state().chosen_account, "1020  ");
    EXPECT_TRUE(headless::rows(601).empty());
    EXPECT_EQ(headless::text(42), "0.00");
    EXPECT_EQ(dir.read("BA1010").size(), 4u * 52u);
    EXPECT_TRUE(dir.exists("BA1020.IDX"));
}

TEST_F(WindowTest, ChangeBankAccountCancelledClosesWithoutWritingAgain) {
    open_window();
    headless::queue_dialog_actions({{headless::DialogAction::press, 603}});
    window::on_command(0, 478);
    EXPECT_FALSE(headless::main_window_open());
    EXPECT_TRUE(worksheet::state().no_worksheet);
}

TEST_F(WindowTest, ImportRefreshesBothBalances) {
    host::Ledger l = small_company;
    l.journal = {{"CD", "1003", "Office chairs", "4000", 80.00}};
    ASSERT_TRUE(host::write_ledger(dir.path(), l));
    open_window();
    headless::queue_message_answer(platform::id_yes);
    headless::queue_input_answer("CD");
    window::on_command(0, 479);
    EXPECT_EQ(headless::rows(601).at(2), line("1003", "Office chairs", "-80.00"));
    EXPECT_EQ(headless::text(42), "1095.00");
}

TEST_F(WindowTest, ImportAsksFirstAndStopsOnNoZeroOrNothing) {
    host::Ledger l = small_company;
    l.journal = {{"CD", "1003", "Office chairs", "4000", 80.00}};
    ASSERT_TRUE(host::write_ledger(dir.path(), l));
    open_window();
    const auto shown = headless::rows(601);
    headless::queue_message_answer(platform::id_no);
    window::on_command(0, 479);
    EXPECT_TRUE(headless::input_boxes().empty());
    for (const char* answer : {"0", ""}) {
        headless::queue_message_answer(platform::id_yes);
        headless::queue_input_answer(answer);
        window::on_command(0, 479);
    }
    EXPECT_EQ(headless::rows(601), shown);
    ASSERT_EQ(headless::message_boxes().size(), 3u);
    const auto& question = headless::message_boxes()[0];
    EXPECT_EQ(question.text, "Update reconciliation WITH CASH DISBURSEMENT from Journal transactions ?");
    EXPECT_EQ(question.title, "Enter New Checks");
    EXPECT_EQ(question.style, platform::mb_yesno);
    ASSERT_EQ(headless::input_boxes().size(), 2u);
    EXPECT_EQ(headless::input_boxes()[0].caption, "Update Code");
    EXPECT_EQ(headless::input_boxes()[0].prompt, "Enter G/L JOURNAL to be searched for checks (0=ABORT) ");
    EXPECT_EQ(headless::input_boxes()[0].initial, "");
}

TEST_F(WindowTest, ScreensUpTo800PixelsPutTheWindowTopLeft) {
    for (const auto& [width, moved] : {std::pair{640, true}, {800, true}, {801, false}, {1024, false}}) {
        SetUp();
        open_window(row_1010, width);
        EXPECT_EQ(headless::moved_to_top_left(), moved) << width;
        TearDown();
    }
}

TEST_F(WindowTest, CaptionsOnTheStripsAreTransparent) {
    for (int id = 20; id <= 45; ++id) {
        const bool expected = (id >= 25 && id <= 30) || (id >= 35 && id <= 40);
        EXPECT_EQ(window::is_transparent_caption(id), expected) << id;
    }
}

TEST_F(WindowTest, ExitAndEscape) {
    open_window();
    window::on_command(0, 2);  // Escape
    EXPECT_TRUE(headless::main_window_open());
    window::on_command(0, 429);
    EXPECT_FALSE(headless::main_window_open());
    // The destroy event closed every file: the worksheet can be opened again.
    EXPECT_TRUE(common::is_open(common::open_record_file(dir.path() + "\\BA1010.IDX", 8)));
}

TEST_F(WindowTest, HelpCommands) {
    open_window();
    window::on_command(0, 454);
    window::on_command(0, 456);
    window::on_command(0, 455);
    ASSERT_EQ(headless::message_boxes().size(), 2u);
    EXPECT_EQ(headless::message_boxes()[0].title, "Bank Reconciliation - Help");
    EXPECT_EQ(headless::message_boxes()[0].style, 0u);
    EXPECT_EQ(headless::message_boxes()[0].text, window::quick_help_text());
    EXPECT_EQ(headless::message_boxes()[1].title, "KORVA Bank Reconcilliation");
    EXPECT_EQ(headless::message_boxes()[1].style, 64u);
    EXPECT_EQ(headless::message_boxes()[1].text.rfind("Bank Reconcilliation\r\n", 0), 0u);
    EXPECT_EQ(headless::processes_run(), std::vector<std::string>{"winhlp32 -I LedgerPairing writeup.hlp"});
}

TEST(QuickHelp, TwentyFourLinesWithTheLaterOnesFilledTo70) {
    const std::string text = window::quick_help_text();
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) lines.push_back(text.substr(from, at - from));
    EXPECT_EQ(from, text.size()) << "ends with CR LF";
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], "Double Click an item in the listbox to delete that record.");
    EXPECT_EQ(lines[7], "is the month and day.");
    for (const std::size_t blank : {17u, 19u, 22u}) EXPECT_EQ(lines[blank], "") << blank;
    for (std::size_t i = 8; i < 24; ++i) {
        if (lines[i].empty()) continue;
        EXPECT_EQ(lines[i].size(), 70u) << i;
    }
    EXPECT_EQ(lines[12], "To check what the bank deducted for a check against what was entered, ");
    EXPECT_EQ(lines[13], "use the check key, an appropriate description, and in the amount field");
    EXPECT_EQ(lines[23], "Keys are limited to 6 alphanumeric characters.                        ");
    for (std::size_t i = 0; i < 8; ++i) EXPECT_NE(lines[i].back(), ' ') << i;
}

}  // namespace
