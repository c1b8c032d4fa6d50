/*
 * Drives the main window with typed text, keys, clicks and menu commands, then checks the lists,
 * boxes, balances, dialogs and files that result. The fixture writes account 1010 with three bank
 * records and one book record, and open_window picks an account through the dialog that the timer
 * brings up. Answers to dialogs, questions and input boxes are queued before the event that asks
 * for them, because the event runs to its end inside the call. The last test checks the help text
 * alone and needs no window.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "tests/window/window_fixture.h"
#include "window/help.h"
#include "worksheet/rewrite.h"

namespace {

using namespace controls;
using namespace testing_support;

TEST_F(WindowTest, ChoosingAnAccountShowsBothSides) {
    open_window();
    // The timer has done its work once the account is chosen; left running, it would bring up the
    // picker again.
    EXPECT_FALSE(headless::timer_running(1));
    // The ending balance has an empty description in the file, yet its line reads "Ending
    // Balance".
    EXPECT_EQ(headless::rows(bank_list),
              (std::vector<std::string>{line("~~~~~~", "Ending Balance", "1000.00"), line("1001", "Rent", "-125.00"),
                                        line("DP0115", "Deposit", "300.00")}));
    // The bank side adds up to 1000.00 - 125.00 + 300.00 = 1175.00, the same as the book side's
    // single record.
    EXPECT_EQ(headless::text(bank_balance), "1175.00");
    EXPECT_EQ(headless::text(book_balance), "1175.00");
    EXPECT_TRUE(headless::main_window_open());
}

TEST_F(WindowTest, CancellingTheFirstPickerClosesTheWindow) {
    // Row 0 makes open_window queue a press of Cancel instead of a selection.
    open_window(0);
    EXPECT_FALSE(headless::main_window_open());
    EXPECT_TRUE(worksheet::state().no_worksheet);
}

TEST_F(WindowTest, EnterWalksKeyDescriptionAmountAndWrites) {
    open_window();
    headless::type(bank_key_box, "1002");
    headless::press_enter();
    EXPECT_EQ(headless::focused_control(), bank_description_box);
    headless::type(bank_description_box, "Phone");
    headless::press_enter();
    EXPECT_EQ(headless::focused_control(), bank_amount_box);
    headless::type(bank_amount_box, "-42.10");
    headless::press_enter();
    EXPECT_EQ(headless::focused_control(), bank_key_box);
    // boxes() reads three consecutive control ids from the one given, so it must get a side's key
    // box.
    EXPECT_EQ(boxes(bank_key_box), (std::vector<std::string>{"", "", ""}));
    // The worksheet keeps its own copy of the typed text, which has to be emptied along with the
    // box on the screen.
    EXPECT_EQ(worksheet::edit_buffer(bank_key_box), "");
    // Key 1002 sorts between 1001 and DP0115, hence index 2, and the balance becomes 1175.00 -
    // 42.10 = 1132.90.
    EXPECT_EQ(headless::rows(bank_list).at(2), line("1002", "Phone", "-42.10"));
    EXPECT_EQ(headless::text(bank_balance), "1132.90");
}

// The window system's own focus changes report to the boxes too: the first
// box takes the focus when the window is shown, a click in a list takes it
// from the box, and every message box takes it away and gives it back.
TEST_F(WindowTest, FocusChangesCountAsTheBoxesReporting) {
    open_window();
    EXPECT_EQ(headless::focused_control(), bank_key_box);
    headless::press_enter();
    EXPECT_EQ(headless::focused_control(), bank_description_box);

    headless::type(bank_key_box, "55");
    // Row numbers in clicks count from 1, while rows() is indexed from 0: this is the ending
    // balance, and the right click copies it over the "55".
    headless::click_row(bank_list, 1);
    headless::right_click(bank_list);
    headless::queue_message_answer(platform::id_no);
    headless::double_click_row(bank_list, 2);
    headless::press_enter();
    // The question gave the focus back to the list, and the delete's end put
    // it in the bank key box: Enter walks on from there and writes nothing.
    EXPECT_EQ(headless::focused_control(), bank_description_box);
    // The boxes still hold the copied line, with its description filled to the 22 characters of
    // the field.
    EXPECT_EQ(boxes(bank_key_box), (std::vector<std::string>{"~~~~~~", "Ending Balance        ", "1000.00"}));
    EXPECT_EQ(headless::rows(bank_list).size(), 3u);
}

// An event whose work fails part-way (memory running out, say) leaves a
// worksheet that may be half changed: the window goes on, but the files are
// never replaced with it.
TEST_F(WindowTest, AFailedEventNeverLetsTheWorksheetBeWritten) {
    open_window();
    // Taken before the new record is entered, so the comparison at the end also shows that this
    // record never reached the file.
    const auto before = dir.read("BA1010");
    headless::type(bank_key_box, "1002");
    headless::type(bank_amount_box, "-5");
    headless::press_enter();
    // The exception leaves from inside the delete question, which puts the failure in the middle
    // of the double click's work.
    headless::on_message_box([](void*, const headless::MessageBoxShown&) { throw std::bad_alloc(); }, nullptr);
    headless::double_click_row(bank_list, 1);
    // The throwing handler must go before the exit command, or a later message box would fail as
    // well.
    headless::on_message_box(nullptr, nullptr);
    EXPECT_EQ(headless::beeps(), 1);
    EXPECT_TRUE(headless::main_window_open());
    // Both ways to the files are tried, leaving the window and a direct rewrite, and neither may
    // replace the data file.
    window::on_command(0, commands::exit_module);
    worksheet::rewrite_worksheet();
    EXPECT_EQ(dir.read("BA1010"), before);
}

TEST_F(WindowTest, EnterWithoutAnAmountWritesNothing) {
    open_window();
    headless::type(book_key_box, "ADJ");
    headless::press_enter();
    headless::type(book_description_box, "Fee");
    headless::press_enter();
    // This Enter is pressed in the empty amount box: the focus goes back to the key box, but the
    // typed key and description stay and no line is added.
    headless::press_enter();
    EXPECT_EQ(headless::focused_control(), book_key_box);
    EXPECT_EQ(boxes(book_key_box), (std::vector<std::string>{"ADJ", "Fee", ""}));
    EXPECT_EQ(headless::rows(book_list).size(), 1u);
}

// The key stops at 6 characters and the description at 30. The amount box has no limit set in the
// layout, so its 12 characters all stay.
TEST_F(WindowTest, TextBoxesRefuseCharactersBeyondTheirLimit) {
    open_window();
    headless::type(bank_key_box, "1234567");
    headless::type(bank_description_box, std::string(31, 'd'));
    headless::type(bank_amount_box, "123456789.00");
    EXPECT_EQ(boxes(bank_key_box), (std::vector<std::string>{"123456", std::string(30, 'd'), "123456789.00"}));
}

TEST_F(WindowTest, AnAmountALineCannotShowKeepsTheBoxes) {
    open_window();
    headless::type(bank_key_box, "9");
    headless::type(bank_amount_box, "12345678");
    // The refusal is a single beep. The text stays in the boxes to be corrected, and the list
    // keeps its three lines.
    headless::press_enter();
    EXPECT_EQ(headless::beeps(), 1);
    EXPECT_EQ(boxes(bank_key_box), (std::vector<std::string>{"9", "", "12345678"}));
    EXPECT_EQ(headless::rows(bank_list).size(), 3u);
}

TEST_F(WindowTest, ClearingACheckBooksTheDifference) {
    open_window();
    headless::type(bank_key_box, "1001");
    headless::type(bank_description_box, "Bank took");
    // The leading slash clears the check instead of entering one. The bank took -125.50 against
    // the entered -125.00, so the difference of -0.50 goes to the book side under the same key.
    headless::type(bank_amount_box, "/-125.50");
    headless::press_enter();
    EXPECT_EQ(headless::rows(bank_list).size(), 2u);
    EXPECT_EQ(headless::rows(book_list), (std::vector<std::string>{line("~~~~~~", "Ending Balance", "1175.00"),
                                                                   line("1001", "Bank took", "-0.50")}));
    // Without the check the bank side is 1175.00 + 125.00 = 1300.00; the book side is 1175.00 -
    // 0.50 = 1174.50.
    EXPECT_EQ(headless::text(bank_balance), "1300.00");
    EXPECT_EQ(headless::text(book_balance), "1174.50");
}

TEST_F(WindowTest, DoubleClickDeleteAsksThenRemembersTheKey) {
    open_window();
    // The book side's ending balance: the stronger question; No keeps it.
    headless::queue_message_answer(platform::id_no);
    headless::double_click_row(book_list, 1);
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].text, "Are you sure you want to delete this ?");
    EXPECT_EQ(headless::message_boxes()[0].title, "Warning");
    EXPECT_EQ(headless::message_boxes()[0].style, 20u);
    EXPECT_EQ(headless::rows(book_list).size(), 1u);
    EXPECT_EQ(headless::focused_control(), book_key_box);
    // The same key again only forgets it; the third time asks again.
    headless::double_click_row(book_list, 1);
    EXPECT_EQ(headless::message_boxes().size(), 1u);
    // Queued only now because the second double click asks nothing and would have left the answer
    // waiting.
    headless::queue_message_answer(platform::id_yes);
    headless::double_click_row(book_list, 1);
    EXPECT_EQ(headless::message_boxes().size(), 2u);
    EXPECT_TRUE(headless::rows(book_list).empty());
    // A side without lines still shows a balance, namely zero.
    EXPECT_EQ(headless::text(book_balance), "0.00");
}

TEST_F(WindowTest, DoubleClickOnACheckNamesItInTheQuestion) {
    open_window();
    headless::queue_message_answer(platform::id_yes);
    headless::double_click_row(bank_list, 2);
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    // The key appears with its padding, "1001" and two blanks, followed by one separating blank,
    // while the description has its trailing blanks removed.
    EXPECT_EQ(headless::message_boxes()[0].text, "Delete record 1001   Rent ?");
    EXPECT_EQ(headless::message_boxes()[0].title, "Delete ?");
    EXPECT_EQ(headless::message_boxes()[0].style, 0x40004u);
    EXPECT_EQ(headless::rows(bank_list).size(), 2u);
    // Deleting the check takes its -125.00 out of the sum: 1175.00 + 125.00 = 1300.00.
    EXPECT_EQ(headless::text(bank_balance), "1300.00");
    EXPECT_EQ(headless::focused_control(), bank_key_box);
}

TEST_F(WindowTest, RightClickFillsTheBoxesFromTheSelectedLine) {
    open_window();
    headless::right_click(book_list);  // nothing selected: nothing changes
    EXPECT_EQ(boxes(book_key_box), (std::vector<std::string>{"", "", ""}));

    headless::click_row(bank_list, 2);
    headless::right_click(bank_list);
    // Key and description come back at their full field widths of 6 and 22; the amount comes
    // without padding.
    EXPECT_EQ(boxes(bank_key_box), (std::vector<std::string>{"1001  ", "Rent                  ", "-125.00"}));
    // The amount box becomes the current one, so the Enter below writes the record instead of
    // walking on from the key.
    EXPECT_EQ(worksheet::state().current_text_box, bank_amount_box);
    headless::type(bank_amount_box, "0");  // -125.000
    headless::press_enter();
    // The extra digit does not change the value, and the entry replaces the line with key 1001
    // instead of adding a second one, so three lines remain.
    EXPECT_EQ(headless::rows(bank_list).at(1), line("1001", "Rent", "-125.00"));
    EXPECT_EQ(headless::rows(bank_list).size(), 3u);
    EXPECT_EQ(boxes(bank_key_box), (std::vector<std::string>{"", "", ""}));

    // A book line is selected here, so the boxes can stay empty only because the right click is on
    // another control.
    headless::click_row(book_list, 1);
    headless::right_click(bank_balance);  // not a list: nothing
    EXPECT_EQ(boxes(book_key_box), (std::vector<std::string>{"", "", ""}));
}

TEST_F(WindowTest, EndingBalancesArePreFilled) {
    open_window();
    window::on_command(0, commands::bank_ending_balance);
    // The bank's figure has to be typed from the statement, so its amount stays empty; the book
    // command below fills its amount in from the ledger.
    EXPECT_EQ(boxes(bank_key_box), (std::vector<std::string>{"~~~~~~", "Ending Balance", ""}));
    EXPECT_EQ(headless::focused_control(), bank_amount_box);
    headless::type(bank_amount_box, "990");
    headless::press_enter();
    EXPECT_EQ(headless::rows(bank_list).at(0), line("~~~~~~", "Ending Balance", "990.00"));

    window::on_command(0, commands::book_ending_balance);
    // The ledger's figures for 1010 are in cents: 250000 + 0 - 1525 + 0 = 248475, shown as
    // 2484.75.
    EXPECT_EQ(boxes(book_key_box), (std::vector<std::string>{"~~~~~~", "Ending Balance", "2484.75"}));
    EXPECT_EQ(headless::focused_control(), book_amount_box);
    headless::press_enter();
    EXPECT_EQ(headless::rows(book_list).at(0), line("~~~~~~", "Ending Balance", "2484.75"));
    EXPECT_EQ(headless::text(book_balance), "2484.75");
}

TEST_F(WindowTest, BookEndingBalanceWithoutAChartRecordIsZero) {
    demo::Ledger l = small_company;
    // The ledger holds three accounts, so record 50 does not exist. The changed copy is written
    // over the fixture's ledger before the window opens.
    l.accounts[0].chart_record = 50;
    ASSERT_TRUE(demo::write_ledger(dir.path(), l));
    open_window();
    window::on_command(0, commands::book_ending_balance);
    EXPECT_EQ(headless::text(book_amount_box), "0.00");
}

TEST_F(WindowTest, ChangeBankAccountWritesTheFirstAndLoadsTheSecond) {
    open_window();
    headless::type(bank_key_box, "1002");
    headless::type(bank_amount_box, "-5");
    headless::press_enter();
    // The picker runs inside the command, so its selection and OK must be waiting already.
    headless::queue_dialog_actions(
        {{headless::DialogAction::select, row_1020}, {headless::DialogAction::press, picker_ok}});
    window::on_command(0, commands::change_bank_account);
    EXPECT_EQ(worksheet::state().chosen_account, "1020  ");
    EXPECT_TRUE(headless::rows(bank_list).empty());
    EXPECT_EQ(headless::text(bank_balance), "0.00");
    // The three original records and the new 1002 make four of 52 bytes, which shows that the
    // first account was written before the second was loaded.
    EXPECT_EQ(dir.read("BA1010").size(), 4u * 52u);
    // The fixture writes no worksheet files for 1020; choosing the account creates them.
    EXPECT_TRUE(dir.exists("BA1020.IDX"));
}

TEST_F(WindowTest, ChangeBankAccountCancelledClosesWithoutWritingAgain) {
    open_window();
    headless::queue_dialog_actions({{headless::DialogAction::press, picker_cancel}});
    window::on_command(0, commands::change_bank_account);
    // Cancel ends the window here as it does at the first picker; it does not fall back to the
    // account that was open.
    EXPECT_FALSE(headless::main_window_open());
    EXPECT_TRUE(worksheet::state().no_worksheet);
}

TEST_F(WindowTest, ImportRefreshesBothBalances) {
    demo::Ledger l = small_company;
    l.journal = {{"CD", "1003", "Office chairs", "4000", 80.00}};
    ASSERT_TRUE(demo::write_ledger(dir.path(), l));
    open_window();
    headless::queue_message_answer(platform::id_yes);
    headless::queue_input_answer("CD");
    window::on_command(0, commands::update_bank_side);
    // The journal's positive 80.00 against account 4000 arrives on the bank side as a check of
    // -80.00, which gives 1175.00 - 80.00 = 1095.00.
    EXPECT_EQ(headless::rows(bank_list).at(2), line("1003", "Office chairs", "-80.00"));
    EXPECT_EQ(headless::text(bank_balance), "1095.00");
}

TEST_F(WindowTest, ImportAsksFirstAndStopsOnNoZeroOrNothing) {
    demo::Ledger l = small_company;
    l.journal = {{"CD", "1003", "Office chairs", "4000", 80.00}};
    ASSERT_TRUE(demo::write_ledger(dir.path(), l));
    open_window();
    const auto shown = headless::rows(bank_list);
    headless::queue_message_answer(platform::id_no);
    window::on_command(0, commands::update_bank_side);
    // No at the question ends the import before a journal code is asked for.
    EXPECT_TRUE(headless::input_boxes().empty());
    for (const char* answer : {"0", ""}) {
        headless::queue_message_answer(platform::id_yes);
        headless::queue_input_answer(answer);
        window::on_command(0, commands::update_bank_side);
    }
    EXPECT_EQ(headless::rows(bank_list), shown);
    // One No and two Yes answers make three questions, but only the two Yes answers lead to an
    // input box.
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
        // Each width needs a fresh start, so the fixture's own steps are run by hand. The
        // framework runs them once more around the whole test, so both must bear being repeated.
        SetUp();
        open_window(row_1010, width);
        EXPECT_EQ(headless::moved_to_top_left(), moved) << width;
        TearDown();
    }
}

TEST_F(WindowTest, CaptionsOnTheStripsAreTransparent) {
    // Both caption ranges include their end points, and an id of this run that lies in neither
    // must give false.
    for (int id = 20; id <= 45; ++id) {
        const bool expected = (id >= bank_key_caption && id <= book_amount_caption) ||
                              (id >= bank_key_entry_caption && id <= book_amount_entry_caption);
        EXPECT_EQ(window::is_transparent_caption(id), expected) << id;
    }
}

TEST_F(WindowTest, ExitAndEscape) {
    open_window();
    // Escape alone must leave the window open; only the exit command closes it.
    window::on_command(0, commands::escape);
    EXPECT_TRUE(headless::main_window_open());
    window::on_command(0, commands::exit_module);
    EXPECT_FALSE(headless::main_window_open());
    // The destroy event closed every file: the worksheet can be opened again.
    EXPECT_TRUE(common::is_open(common::open_record_file(dir.path() + "\\BA1010.IDX", 8)));
}

TEST_F(WindowTest, HelpCommands) {
    open_window();
    window::on_command(0, commands::quick_help);
    window::on_command(0, commands::about);
    window::on_command(0, commands::help_contents);
    // Three commands give two message boxes, because the contents command starts the help viewer
    // as a process instead.
    ASSERT_EQ(headless::message_boxes().size(), 2u);
    EXPECT_EQ(headless::message_boxes()[0].title, "Bank Reconciliation - Help");
    EXPECT_EQ(headless::message_boxes()[0].style, 0u);
    EXPECT_EQ(headless::message_boxes()[0].text, window::quick_help_text());
    EXPECT_EQ(headless::message_boxes()[1].title, "KORVA Bank Reconcilliation");
    EXPECT_EQ(headless::message_boxes()[1].style, 64u);
    // rfind with position 0 can match only at the start, so this checks how the text begins.
    EXPECT_EQ(headless::message_boxes()[1].text.rfind("Bank Reconcilliation\r\n", 0), 0u);
    EXPECT_EQ(headless::processes_run(), std::vector<std::string>{"winhlp32 -I LedgerPairing writeup.hlp"});
}

TEST(QuickHelp, TwentyFourLinesWithTheLaterOnesFilledTo70) {
    const std::string text = window::quick_help_text();
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Text after the last CR LF is not collected, so `from` equals the text's size only when the
    // text ends with one.
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) lines.push_back(text.substr(from, at - from));
    EXPECT_EQ(from, text.size()) << "ends with CR LF";
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], "Double Click an item in the listbox to delete that record.");
    EXPECT_EQ(lines[7], "is the month and day.");
    for (const std::size_t blank : {17u, 19u, 22u}) EXPECT_EQ(lines[blank], "") << blank;
    for (std::size_t i = 8; i < 24; ++i) {
        // Blank lines are not filled to 70; the check above names the three that must be blank.
        if (lines[i].empty()) continue;
        EXPECT_EQ(lines[i].size(), 70u) << i;
    }
    EXPECT_EQ(lines[12], "To check what the bank deducted for a check against what was entered, ");
    EXPECT_EQ(lines[13], "use the check key, an appropriate description, and in the amount field");
    EXPECT_EQ(lines[23], "Keys are limited to 6 alphanumeric characters.                        ");
    // The first eight lines carry no filling. back() needs a line that is not empty.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_NE(lines[i].back(), ' ') << i;
}

}  // namespace
