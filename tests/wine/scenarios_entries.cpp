// Working the worksheet through the window: typing entries, the "/" clearing,
// deleting, the right-click fill, ending balances, the journal import,
// changing account, and printing through the printing libraries' doubles.
#include <windows.h>

#include <cstdio>

#include "common/controls.h"
#include "hosts/print_double_log.h"
#include "tests/wine/checks.h"
#include "tests/wine/fixtures.h"
#include "tests/wine/gui.h"
#include "tests/wine/scenarios.h"
#include "tests/wine/session.h"

namespace scenarios {

namespace {

using namespace controls;
using namespace wine_tests;
using fixtures::line;
using session::Call;

// Takes the vector by value, so the shared bank_1010 and book_1010 lists stay unchanged. The
// position is an index from 0 and must not exceed the size; one equal to the size appends, as with
// the single line of account 1020 and position 1.
std::vector<std::string> with(std::vector<std::string> lines, std::size_t at, const std::string& added) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), added);
    return lines;
}

// The three boxes of a side are reached from the key box's control id: description is id + 1 and
// amount is id + 2, so those ids must stay consecutive. The texts are read at once, without
// waiting, so a caller first waits for something that shows the window has caught up.
void expect_boxes(HWND main, int first, const std::string& key, const std::string& description, const std::string& amount,
                  const std::string& when) {
    expect_text(session::text(main, first), key, "key box " + std::to_string(first) + " " + when);
    expect_text(session::text(main, first + 1), description, "description box " + std::to_string(first + 1) + " " + when);
    expect_text(session::text(main, first + 2), amount, "amount box " + std::to_string(first + 2) + " " + when);
}

// For text that the window updates in its own time. Use it before expect_boxes or expect_text when
// the change may not have arrived yet.
void wait_text(HWND main, int id, const std::string& expected, const std::string& what) {
    try {
        wait_for([&] { return session::text(main, id) == expected; }, what, 3000);
    } catch (const Stuck&) {
        // A timeout alone would say nothing of what the box held. Comparing once more after the
        // wait gives a failure with both texts, and still passes if the text arrived at the last
        // moment.
        expect_text(session::text(main, id), expected, what);
    }
}

// Types one side's entry as the user does: key, Enter, description, Enter, amount, Enter.
void type_entry(const Call& call, HWND main, int key_box, const std::string& key, const std::string& description,
                const std::string& amount) {
    session::type_into(call, main, key_box, key, key);
    // gui::type names no target box, so the keys go wherever the focus is. Each Enter is therefore
    // confirmed to have moved the focus before the next text is typed.
    session::press_enter_expecting_focus(call, key_box + 1, "Enter in key box " + std::to_string(key_box));
    gui::type(description);
    session::press_enter_expecting_focus(call, key_box + 2, "Enter in description box " + std::to_string(key_box + 1));
    gui::type(amount);
    // Enter in the amount box writes the entry, so the whole amount must be in the box before the
    // key is pressed.
    wait_text(main, key_box + 2, amount, "amount box showing what was typed");
    // The focus returning to the key box does not prove that the entry was written: Enter on an
    // empty amount goes there too. Callers have to check the rows and balances themselves.
    session::press_enter_expecting_focus(call, key_box, "Enter in amount box " + std::to_string(key_box + 2));
}

// Enter walks key, description and amount and writes the entry from the amount box, on both sides.
void enter_walk() {
    const std::string dir = standard_folder("enter_walk");
    Call call;
    HWND main = open_1010(call, dir);

    type_entry(call, main, bank_key_box, "1234", "Office supplies", "-75.25");
    // Lines after the ending balance stand in text order of their keys, so 1234 goes to index 2,
    // right after 1001.
    const auto bank = with(bank_1010(), 2, line("1234", "Office supplies", "-75.25"));
    session::wait_rows(main, bank_list, bank, "bank rows after the entry");
    expect_boxes(main, bank_key_box, "", "", "", "after the entry");
    // 1100.00 - 75.25 = 1024.75: the amount is added with its sign, and a payment is typed as a
    // negative.
    wait_text(main, bank_balance, "1024.75", "bank balance");
    expect_text(session::text(main, book_balance), book_1010_balance, "book balance untouched");

    type_entry(call, main, book_key_box, "INT", "Interest", "2.50");
    // INT sorts before SC0301, so the new line lands at index 1, directly under the ending
    // balance. The balance becomes 1089.50 + 2.50 = 1092.00.
    const auto book = with(book_1010(), 1, line("INT", "Interest", "2.50"));
    session::wait_rows(main, book_list, book, "book rows after the entry");
    expect_boxes(main, book_key_box, "", "", "", "after the entry");
    wait_text(main, book_balance, "1092.00", "book balance");

    // The side files are compared after the exit, once the worksheet has been written back. They
    // must hold the same lines in the same order as the lists did.
    session::exit_by_menu(call, main);
    expect_side_files(dir, "BA", "1010", bank);
    expect_side_files(dir, "BO", "1010", book);
}

// Enter in the amount box with no amount writes nothing and keeps the texts.
void empty_amount() {
    const std::string dir = standard_folder("empty_amount");
    Call call;
    HWND main = open_1010(call, dir);
    session::type_into(call, main, bank_key_box, "777", "777");
    session::press_enter_expecting_focus(call, bank_description_box, "Enter in the key box");
    gui::type("No amount");
    session::press_enter_expecting_focus(call, bank_amount_box, "Enter in the description box");
    // The focus moves on just as after a written entry, so this step only shows that Enter was
    // handled. The checks below tell the two cases apart: unchanged rows, and 777 and its
    // description still in their boxes.
    session::press_enter_expecting_focus(call, bank_key_box, "Enter in the empty amount box");
    expect_rows(session::rows(main, bank_list), bank_1010(), "bank rows");
    expect_boxes(main, bank_key_box, "777", "No amount", "", "after Enter with no amount");
    expect_text(session::text(main, bank_balance), bank_1010_balance, "bank balance");
    session::exit_by_menu(call, main);
    expect_side_files(dir, "BA", "1010", bank_1010());
}

// "/" and the amount the bank paid clears the check; the difference goes to the book side.
void slash_clears_check() {
    const std::string dir = standard_folder("slash_clears_check");
    Call call;
    HWND main = open_1010(call, dir);
    type_entry(call, main, bank_key_box, "1001", "Cleared short", "/-150.50");
    // Index 1 is check 1001; leaving it out gives the expected bank side. Its balance rises by the
    // cleared 150.00, from 1100.00 to 1250.00.
    const std::vector<std::string> bank{bank_1010()[0], bank_1010()[2]};
    const auto book = with(book_1010(), 1, line("1001", "Cleared short", "-0.50"));
    session::wait_rows(main, bank_list, bank, "bank rows: the check cleared");
    session::wait_rows(main, book_list, book, "book rows: the difference added");
    wait_text(main, bank_balance, "1250.00", "bank balance");
    // 1089.50 - 0.50 = 1089.00, so only the difference reaches the book balance, not the amount
    // typed.
    wait_text(main, book_balance, "1089.00", "book balance");
    session::exit_by_menu(call, main);
    expect_side_files(dir, "BA", "1010", bank);
    expect_side_files(dir, "BO", "1010", book);
}

// Class #32770 is the Windows dialog class, which message boxes share with other dialogs, so the
// title picks out the question. The thread id keeps the search to windows of this call.
HWND wait_question(const Call& call, const char* title) {
    return gui::wait_window({"#32770", title, false, call.thread_id}, std::string("the question \"") + title + "\"");
}

// A double-click asks; No keeps the line, a repeat on the same key only forgets
// it, the next asks again and Yes deletes; the ending balance asks its warning.
void double_click_delete() {
    const std::string dir = standard_folder("double_click_delete");
    Call call;
    HWND main = open_1010(call, dir);
    HWND bank_window = session::control(main, bank_list);
    HWND book_window = session::control(main, book_list);

    // Rows given to row_rect count from 1, so row 2 is check 1001, which has index 1 in bank_1010.
    gui::double_click(gui::row_rect(bank_window, 2));
    HWND box = wait_question(call, "Delete ?");
    expect_text(gui::message_box_text(box), "Delete record 1001   Check to Acme Supply ?", "delete question");
    check(GetDlgItem(box, IDYES) != nullptr && GetDlgItem(box, IDNO) != nullptr, "Yes and No buttons");
    gui::click_button(box, IDNO, "No");
    gui::wait_gone(box, "the question closing");
    gui::wait_focus(call.thread_id, bank_key_box, "focus back in the bank key box after No");
    expect_rows(session::rows(main, bank_list), bank_1010(), "bank rows after No");

    pause_ms(600);  // past the double-click time, so the next pair counts on its own
    gui::double_click(gui::row_rect(bank_window, 2));
    gui::wait_focus(call.thread_id, bank_key_box, "focus back in the bank key box after the repeat");
    // There is no event to wait for when a question should not appear, so the test allows it time
    // to show before looking. The same pause keeps the next double-click separate from this one.
    pause_ms(600);
    check(gui::find_window({"#32770", "Delete ?", false, call.thread_id}) == nullptr, "no question for the repeated key");

    // The repeat made the window forget the key, so this third double-click counts as a first one
    // and brings the question back.
    gui::double_click(gui::row_rect(bank_window, 2));
    box = wait_question(call, "Delete ?");
    gui::click_button(box, IDYES, "Yes");
    gui::wait_gone(box, "the question closing");
    const std::vector<std::string> bank{bank_1010()[0], bank_1010()[2]};
    session::wait_rows(main, bank_list, bank, "bank rows after Yes");
    // Deleting the -150.00 check raises the balance from 1100.00 to 1250.00. Unlike clearing with
    // a slash, it leaves the book side as it was, which the book rows and files below confirm.
    wait_text(main, bank_balance, "1250.00", "bank balance after the delete");
    gui::wait_focus(call.thread_id, bank_key_box, "focus back in the bank key box after Yes");

    pause_ms(600);
    // Row 1 is the ending balance. Its question has another title and text than the one for an
    // ordinary line, so the wait has to look for "Warning".
    gui::double_click(gui::row_rect(book_window, 1));
    box = wait_question(call, "Warning");
    expect_text(gui::message_box_text(box), "Are you sure you want to delete this ?", "ending-balance warning");
    gui::click_button(box, IDNO, "No");
    gui::wait_gone(box, "the warning closing");
    gui::wait_focus(call.thread_id, book_key_box, "focus in the book key box after No");
    expect_rows(session::rows(main, book_list), book_1010(), "book rows after No");

    session::exit_by_menu(call, main);
    expect_side_files(dir, "BA", "1010", bank);
    expect_side_files(dir, "BO", "1010", book_1010());
}

// The Edit menu's ending balances: the book's defaults to the cash account's balance.
void ending_balances() {
    const std::string dir = standard_folder("ending_balances");
    Call call;
    HWND main = open_1010(call, dir);

    // Menu and item positions count from 0, so 1, 1 is the second item of the second menu. The
    // condition passed along tells when the command has taken effect: the six-tilde key of an
    // ending balance is then in the key box.
    gui::choose_menu(main, 1, 1, "Edit, Enter Ending Balance per Book", [&] { return session::text(main, book_key_box) == "~~~~~~"; });
    wait_text(main, book_amount_box, "1224.50", "book amount defaulted from the chart");
    expect_boxes(main, book_key_box, "~~~~~~", "Ending Balance", "1224.50", "after the book command");
    gui::wait_focus(call.thread_id, book_amount_box, "focus in the book amount box");
    // Nothing is typed here: Enter accepts the offered 1224.50 as it stands, which shows that the
    // default is a real amount and not just display text.
    session::press_enter_expecting_focus(call, book_key_box, "Enter writing the book ending balance");
    // The new ending balance replaces the line at index 0 instead of adding a second one. The book
    // balance follows: 1224.50 - 10.50 = 1214.00.
    const std::vector<std::string> book{line("~~~~~~", "Ending Balance", "1224.50"), book_1010()[1]};
    session::wait_rows(main, book_list, book, "book rows");
    wait_text(main, book_balance, "1214.00", "book balance");
    expect_boxes(main, book_key_box, "", "", "", "after Enter");

    gui::choose_menu(main, 1, 0, "Edit, Enter Ending Balance per Bank", [&] { return session::text(main, bank_key_box) == "~~~~~~"; });
    wait_text(main, bank_key_box, "~~~~~~", "bank key pre-filled");
    // The bank command fills in the key and description but offers no amount, unlike the book
    // command, so the test has to type one.
    expect_boxes(main, bank_key_box, "~~~~~~", "Ending Balance", "", "after the bank command");
    gui::wait_focus(call.thread_id, bank_amount_box, "focus in the bank amount box");
    gui::type("1200.00");
    wait_text(main, bank_amount_box, "1200.00", "bank amount typed");
    session::press_enter_expecting_focus(call, bank_key_box, "Enter writing the bank ending balance");
    // Again the ending balance is replaced in place. The other two lines add up to +100.00, the
    // -150.00 check and a 250.00 line, so 1200.00 gives 1300.00.
    const std::vector<std::string> bank{line("~~~~~~", "Ending Balance", "1200.00"), bank_1010()[1], bank_1010()[2]};
    session::wait_rows(main, bank_list, bank, "bank rows");
    wait_text(main, bank_balance, "1300.00", "bank balance");

    session::exit_by_menu(call, main);
    expect_side_files(dir, "BA", "1010", bank);
    expect_side_files(dir, "BO", "1010", book);
}

// Click a line, right-click it: its texts fill the side's boxes; an edit and
// Enter write it back in its place.
void right_click_fill() {
    const std::string dir = standard_folder("right_click_fill");
    Call call;
    HWND main = open_1010(call, dir);
    HWND bank_window = session::control(main, bank_list);
    HWND book_window = session::control(main, book_list);

    // Nothing selected on the bank side: a right-click there fills nothing.
    gui::right_click(gui::row_rect(bank_window, 1));

    // One rectangle serves both clicks, so the right-click lands on the very line that the left
    // click selected.
    const RECT row = gui::row_rect(book_window, 2);
    gui::click(row);
    // The fill works from the selected line, so the selection must be in place before the
    // right-click. LB_GETCURSEL counts from 0, hence 1 for row 2.
    wait_for([&] { return SendMessageA(book_window, LB_GETCURSEL, 0, 0) == 1; }, "the book row selected");
    gui::right_click(row);
    wait_text(main, book_key_box, "SC0301", "book key filled");
    // The description comes back with its trailing spaces, and the comparison is exact, so they
    // belong in the expected text.
    expect_boxes(main, book_key_box, "SC0301", "Service charge        ", "-10.50", "after the right-click");
    // Checked after the book boxes have filled, so the earlier right-click on the bank list has
    // been handled by then.
    expect_boxes(main, bank_key_box, "", "", "", "(nothing selected there)");

    gui::click_window(session::control(main, book_amount_box));
    gui::wait_focus(call.thread_id, book_amount_box, "clicking into the book amount box");
    // End puts the caret behind -10.50, two Backspaces leave "-10." and typing 75 makes -10.75.
    // Without End, the edit would depend on where the click placed the caret.
    gui::press(VK_END);
    gui::press(VK_BACK);
    gui::press(VK_BACK);
    gui::type("75");
    wait_text(main, book_amount_box, "-10.75", "amount edited");
    session::press_enter_expecting_focus(call, book_key_box, "Enter writing the line back");
    // The edited line takes the old one's place at index 1, with no duplicate left behind. The
    // balance moves by the 0.25 difference, from 1089.50 to 1089.25.
    const std::vector<std::string> book{book_1010()[0], line("SC0301", "Service charge", "-10.75")};
    session::wait_rows(main, book_list, book, "book rows");
    wait_text(main, book_balance, "1089.25", "book balance");
    expect_boxes(main, book_key_box, "", "", "", "after Enter");

    session::exit_by_menu(call, main);
    expect_side_files(dir, "BO", "1010", book);
}

// Finds the first child of the class, or a later one when skip is above 0: skip 1 gives the second
// match. The count goes down only on a child of the right class, because && stops before skip--
// for the others. Case is ignored, so "edit" finds "Edit". Returns null when there is no such
// child.
HWND child_with_class(HWND dialog, const char* window_class, int skip = 0) {
    for (HWND c : gui::children_of(dialog)) {
        if (_stricmp(gui::class_of(c).c_str(), window_class) == 0 && skip-- == 0) return c;
    }
    return nullptr;
}

// Matches the button's text exactly, including case. A missing button throws Stuck instead of
// returning null, so callers can click the result directly.
HWND button_with_text(HWND dialog, const std::string& text) {
    for (HWND c : gui::children_of(dialog)) {
        if (_stricmp(gui::class_of(c).c_str(), "button") == 0 && gui::text_of(c) == text) return c;
    }
    throw Stuck{"no button " + text};
}

// Checks of one journal come in through the two questions.
void journal_import() {
    const std::string dir = standard_folder("journal_import");
    Call call;
    HWND main = open_1010(call, dir);

    // The command opens a question and then a prompt before it changes any row, so its effect is
    // first seen as a dialog, not as a changed box.
    gui::choose_menu(main, 1, 2, "Edit, Update Bank side From GL transactions",
                     gui::window_shown({"#32770", "Enter New Checks", false, call.thread_id}));
    HWND box = wait_question(call, "Enter New Checks");
    expect_text(gui::message_box_text(box), "Update reconciliation WITH CASH DISBURSEMENT from Journal transactions ?",
                "import question");
    gui::click_button(box, IDYES, "Yes");
    HWND input = gui::wait_window({"#32770", "Update Code", false, call.thread_id}, "the journal prompt");
    expect_text(gui::text_of(child_with_class(input, "static")), "Enter G/L JOURNAL to be searched for checks (0=ABORT) ",
                "journal prompt");
    HWND edit = child_with_class(input, "edit");
    expect_text(gui::text_of(edit), "", "journal prompt's default");
    gui::click_window(edit);
    gui::type("CD01");
    // OK reads whatever the prompt holds at that moment, so the full journal code must be in the
    // box first.
    wait_for([&] { return gui::text_of(edit) == "CD01"; }, "the journal typed");
    gui::click_window(button_with_text(input, "OK"));
    gui::wait_gone(input, "the journal prompt closing");

    std::vector<std::string> bank = bank_1010();
    // Keys compare as text, not as numbers: "1001" comes before "101" because its third character
    // is smaller. Both imported checks therefore go in at index 2, and the balance becomes 1100.00
    // - 130.00 - 60.00 = 910.00.
    bank.insert(bank.begin() + 2, {line("101", "Acme Supply", "-130.00"), line("102", "Payroll Service", "-60.00")});
    session::wait_rows(main, bank_list, bank, "bank rows after the import");
    wait_text(main, bank_balance, "910.00", "bank balance");
    session::exit_by_menu(call, main);
    expect_side_files(dir, "BA", "1010", bank);
}

// Change Bank Account writes the first account's files before the picker
// shows; the picker ended with Alt+F4 on a selected line opens the second.
void change_account() {
    const std::string dir = standard_folder("change_account");
    Call call;
    HWND main = open_1010(call, dir);
    // An entry made just before the change gives the files something new to hold, so files left as
    // they were at the start would fail the check below.
    type_entry(call, main, bank_key_box, "1235", "Later", "-5.00");
    const auto bank = with(bank_1010(), 2, line("1235", "Later", "-5.00"));
    session::wait_rows(main, bank_list, bank, "bank rows after the entry");

    gui::choose_menu(main, 0, 2, "File, Change Bank Account", gui::window_shown({"#32770", session::picker_select, false, call.thread_id}));
    HWND picker = session::wait_picker(call);
    // Read while the picker is still open, which proves that the first account is written when the
    // change begins and not when the second one is chosen or the program ends.
    expect_side_files(dir, "BA", "1010", bank);
    expect_side_files(dir, "BO", "1010", book_1010());
    expect_rows(session::rows(main, bank_list), {}, "bank rows while the picker shows");
    expect_rows(session::rows(main, book_list), {}, "book rows while the picker shows");

    HWND list = GetDlgItem(picker, picker_list);
    gui::click(gui::row_rect(list, 2));
    wait_for([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == 1; }, "the second account selected");
    gui::press(VK_ESCAPE);
    // Staying open gives no event to wait for, so the picker gets time to react to Escape before
    // it is checked.
    pause_ms(400);
    check(IsWindowVisible(picker) != FALSE, "Escape leaves the picker open");
    // VK_MENU is the Alt key.
    gui::press_with(VK_MENU, VK_F4);
    gui::wait_gone(picker, "the picker closing on Alt+F4");

    const std::vector<std::string> bank_1020{line("2001", "Payroll check", "-75.00")};
    const std::vector<std::string> book_1020{line("~~~~~~", "Ending Balance", "500.00")};
    session::wait_rows(main, bank_list, bank_1020, "bank rows of 1020");
    session::wait_rows(main, book_list, book_1020, "book rows of 1020");
    wait_text(main, bank_balance, "-75.00", "bank balance of 1020");
    wait_text(main, book_balance, "500.00", "book balance of 1020");

    session::type_into(call, main, book_key_box, "ADJ", "ADJ");
    // The first Enter leaves the key box and the second passes the description without any text,
    // so the entry is written with an empty description.
    gui::press(VK_RETURN);
    gui::press(VK_RETURN);
    gui::type("1.00");
    session::press_enter_expecting_focus(call, book_key_box, "Enter writing the 1020 entry");
    const auto book = with(book_1020, 1, line("ADJ", "", "1.00"));
    session::wait_rows(main, book_list, book, "book rows of 1020 after the entry");
    // Closing the window this way, instead of through the menu, must also save the sides and let
    // the call return 0.
    gui::press_with(VK_MENU, VK_F4);
    gui::wait_gone(main, "the window closing on Alt+F4");
    expect_number(session::wait_return(call), 0, "RECONCILE's result");
    expect_side_files(dir, "BA", "1020", bank_1020);
    expect_side_files(dir, "BO", "1020", book);
    // Account 1010 is checked again after 1020 was worked and saved, to show that the second
    // account's lines did not end up in the first one's files.
    expect_side_files(dir, "BA", "1010", bank);
}

// Splits the log at each CRLF. Text after the last CRLF is left out, so a record still being
// written is not counted: "A\r\nB\r\nC" gives A and B. An empty log gives no records.
std::vector<std::string> log_records(const std::string& path) {
    std::vector<std::string> records;
    const std::string bytes = fixtures::file_bytes(path);
    std::size_t from = 0;
    for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2) {
        records.push_back(bytes.substr(from, end - from));
    }
    return records;
}

// Local date as month-day-year with leading zeros, such as 03-07-2004, to match the text that the
// date prompt offers.
std::string today() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[16];
    std::snprintf(text, sizeof text, "%02u-%02u-%04u", now.wMonth, now.wDay, now.wYear);
    return text;
}

// The data folder of a print scenario and the path of the log in which the printing doubles record
// their calls.
struct PrintFolder {
    std::string dir, log;
};

// Must run before the call is started, since it prepares both the data folder and the environment.
// Both sides come to the same balance: 1000.00 - 150.00 + 250.00 = 1100.00 for the bank and
// 1100.00 - 10.50 + 10.50 = 1100.00 for the book, as the equal-sides reference report needs.
PrintFolder print_folder(const std::string& name, const std::string& choice) {
    PrintFolder f{fixtures::fresh_folder(name), ""};
    demo::write_ledger(f.dir, fixtures::standard_ledger());
    // The worksheet of the report's reference text.
    fixtures::write_side(f.dir, "BA", "1010",
                         {{"~~~~~~", "Statement", "1000.00"},
                          {"101", "Check to Acme Supply Co", "-150.00"},
                          {"DP0115", "Deposit in transit", "250.00"}});
    fixtures::write_side(f.dir, "BO", "1010",
                         {{"~~~~~~", "whatever", "1100.00"},
                          {"SC0301", "Service charge", "-10.50"},
                          {"INT031", "Interest earned", "10.50"}});
    fixtures::write_file(f.dir + "\\choice.txt", choice);
    f.log = f.dir + "\\print.log";
    // Environment variables belong to the whole process and stay set after the scenario. Each
    // print scenario points them at its own folder again, so its records do not mix with those of
    // an earlier one.
    SetEnvironmentVariableA(host::printer_choice_variable, (f.dir + "\\choice.txt").c_str());
    SetEnvironmentVariableA(host::print_log_variable, f.log.c_str());
    return f;
}

// Shared by the menu step, which uses it to see that the command worked, and by the wait that
// returns the window, so both look for the same dialog.
gui::WindowQuery date_prompt(const Call& call) { return {"#32770", "Print Bank Reconcilliation", false, call.thread_id}; }

HWND wait_date_prompt(const Call& call) { return gui::wait_window(date_prompt(call), "the report date prompt"); }

// The date typed over today's, the report file byte for byte, and both
// library calls as the doubles received them.
void print_report() {
    // Asterisks separate the fields of the printer choice. The spooler call expected below gets
    // "LPT1" from "LPT1: ", without the colon and the blank, and "Laser" from the third field.
    const PrintFolder f = print_folder("print_report", "HP LaserJet*LPT1: *Laser*N");
    Call call;
    session::start(call, f.dir);
    HWND main = session::pick_account(call, 1, 3, 3);
    gui::choose_menu(main, 0, 0, "File, Print Reconcilliation", gui::window_shown(date_prompt(call)));
    HWND prompt = wait_date_prompt(call);
    expect_text(gui::text_of(child_with_class(prompt, "static")), "Report Date", "date prompt");
    HWND edit = child_with_class(prompt, "edit");
    expect_text(gui::text_of(edit), today(), "the date offered");
    check(button_with_text(prompt, "CANCEL") != nullptr, "a CANCEL button");
    gui::click_window(edit);
    gui::press(VK_END);
    // Shift+Home from the end selects the whole date, so the typing replaces today's date instead
    // of adding to it.
    gui::press_with(VK_SHIFT, VK_HOME);
    gui::type("03-07-2004");
    wait_for([&] { return gui::text_of(edit) == "03-07-2004"; }, "the date typed over");
    gui::click_window(button_with_text(prompt, "OK"));
    gui::wait_gone(prompt, "the date prompt closing");
    // Both records must be in the log before the report is read, since the printing calls come
    // some time after the prompt has closed.
    wait_for([&] { return log_records(f.log).size() >= 2; }, "both printing libraries called", 8000);

    const std::string golden = fixtures::file_bytes(LEDGPAIR_REPORT_GOLDEN_DIR "/equal_sides.txt");
    // Without this check, an unreadable reference would compare as equal to an empty report.
    check(!golden.empty(), "the reference report is readable");
    expect_text(fixtures::file_bytes(f.dir + "\\ledgpair.txt"), golden, "the report file");
    // The order counts too: the printer is picked first, then the text is spooled. The last field
    // is the length of the report in bytes, so it is taken from the reference file and follows it
    // when that changes.
    expect_rows(log_records(f.log),
                {"PICKPRINTER|0|0|88|50|0|0",
                 "SpoolText|0|" + f.dir + "\\ledgpair.txt,LPT1,Laser,/NP /80|" + std::to_string(golden.size())},
                "printing library calls");
    session::exit_by_menu(call, main);
}

// CANCEL at the date prompt writes no report and calls no library.
void print_cancelled() {
    // A usable printer choice is set up here as well, so an empty log comes from CANCEL and not
    // from a missing printer.
    const PrintFolder f = print_folder("print_cancelled", "HP*LPT1*Laser*N");
    Call call;
    session::start(call, f.dir);
    HWND main = session::pick_account(call, 1, 3, 3);
    gui::choose_menu(main, 0, 0, "File, Print Reconcilliation", gui::window_shown(date_prompt(call)));
    HWND prompt = wait_date_prompt(call);
    gui::click_window(button_with_text(prompt, "CANCEL"));
    gui::wait_gone(prompt, "the date prompt closing");
    // Leaving the program before looking gives a late report or library call the chance to show
    // up, so the two absence checks below cover the whole run.
    session::exit_by_menu(call, main);
    check(!fixtures::file_exists(f.dir + "\\ledgpair.txt"), "no report file");
    expect_rows(log_records(f.log), {}, "printing library calls");
}

}  // namespace

// The scenario functions have internal linkage, so this table is how the runner reaches them; a
// new one must be added here to run. The list is built on the first call and lives until the
// program ends, so the reference stays valid. Entries give just a name and a function, which
// leaves by_default true.
const std::vector<Scenario>& entry_scenarios() {
    static const std::vector<Scenario> all = {
        {"enter_walk", enter_walk},
        {"empty_amount", empty_amount},
        {"slash_clears_check", slash_clears_check},
        {"double_click_delete", double_click_delete},
        {"ending_balances", ending_balances},
        {"right_click_fill", right_click_fill},
        {"journal_import", journal_import},
        {"change_account", change_account},
        {"print_report", print_report},
        {"print_cancelled", print_cancelled},
    };
    return all;
}

}  // namespace scenarios
