/*
 * Turns main window events into work on the worksheet. The first timer tick asks for an account;
 * after that, commands arrive through on_command and are sorted out by dispatch. What the user
 * types is copied into the worksheet's edit buffers at each text box notification, and Enter
 * writes an entry from those buffers, not from the controls. Timer, command and right-click work
 * runs inside guarded, so that a failure bars the worksheet from being written back. The data
 * directory must be set before the timer fires.
 */
#include "window/events.h"

#include <string>

#include "common/controls.h"
#include "common/record_file.h"
#include "common/text.h"
#include "ledger/import.h"
#include "platform/ui.h"
#include "report/print_run.h"
#include "window/help.h"
#include "worksheet/balances.h"
#include "worksheet/entries.h"
#include "worksheet/lines.h"
#include "worksheet/load.h"
#include "worksheet/open_account.h"
#include "worksheet/state.h"

namespace window {

namespace {

using namespace controls;

constexpr int account_timer = 1;

// The data directory the module was called with, as given: file names are
// formed from it untrimmed.
std::string the_data_directory;

// Serves both the start and a change of account; without a chosen account there is nothing to work
// on, so the window closes.
void account_choice() {
    if (!worksheet::choose_account(the_data_directory)) platform::destroy_main_window();
}

// The list's control id also serves as the side passed to delete_entry, as it does in write_entry.
void double_click_delete(int list) {
    auto& ws = worksheet::state();
    const int key_box = first_box_of(list);
    const std::string line = platform::list_selected_row(list);
    const std::string key(worksheet::line_key(line));
    const std::string description(common::trim_blanks(worksheet::line_description(line)));

    // A second double-click on the same key right after a question only
    // forgets it; the third asks again.
    if (key == ws.remembered_delete_key) {
        ws.remembered_delete_key.clear();
        platform::focus_control(key_box);
        return;
    }
    // Remembered before the question and whatever the answer, so a No also makes the next
    // double-click on this key pass without asking.
    ws.remembered_delete_key = key;
    const int answer = key == worksheet::ending_key
                           ? platform::message_box("Are you sure you want to delete this ?", "Warning",
                                                   platform::mb_yesno | platform::mb_iconhand)
                           : platform::message_box("Delete record " + key + " " + description + " ?", "Delete ?",
                                                   platform::mb_yesno | platform::mb_topmost);
    if (answer == platform::id_yes) {
        // The key is const here, so delete_entry gets a copy.
        std::string k = key;
        worksheet::delete_entry(list, k);
    }
    platform::focus_control(key_box);
}

// Writes one side's entry from its three boxes, when key and amount are there.
void write_entry(int side, int first_box) {
    // A side's key, description and amount boxes must have consecutive ids. These are references,
    // so clearing them below empties the buffers themselves.
    std::string& key = worksheet::edit_buffer(first_box);
    std::string& description = worksheet::edit_buffer(first_box + 1);
    std::string& amount = worksheet::edit_buffer(first_box + 2);
    // A missing description is accepted.
    if (key.empty() || amount.empty()) return;
    // A refused amount keeps the boxes as they are, for the user to correct.
    if (!worksheet::add_or_replace_entry(side, key, description, amount)) return;
    key.clear();
    description.clear();
    amount.clear();
    for (int box = first_box; box < first_box + 3; ++box) platform::set_control_text(box, "");
    worksheet::refresh_balances();
}

// Enter steps to the next text box by adding 1 to the current id. Past the amount box it writes
// the entry and returns to the same side's key box, also when the entry was incomplete or refused.
void enter() {
    auto& ws = worksheet::state();
    ws.current_text_box += 1;
    // One past the bank amount box means Enter was pressed in that box. Testing this before the
    // focus moves keeps the bank side from running on into whatever control has the next id.
    if (ws.current_text_box == bank_amount_box + 1) {
        write_entry(bank_list, bank_key_box);
        ws.current_text_box = bank_key_box;
    } else if (ws.current_text_box == book_amount_box + 1) {
        write_entry(book_list, book_key_box);
        ws.current_text_box = book_key_box;
    }
    platform::focus_control(ws.current_text_box);
}

void change_bank_account() {
    // Closing comes first because it writes the old account's files from the lists that the next
    // call empties.
    worksheet::close_account();
    worksheet::empty_worksheet();
    account_choice();
}

// Pre-fills a side's key and description boxes for its ending-balance entry.
void fill_ending(int first_box, const worksheet::EntryTexts& entry) {
    worksheet::edit_buffer(first_box) = entry.key;
    worksheet::edit_buffer(first_box + 1) = entry.description;
    // Copies: setting a box's text reports back into its buffer.
    platform::set_control_text(first_box, std::string(worksheet::edit_buffer(first_box)));
    platform::set_control_text(first_box + 1, std::string(worksheet::edit_buffer(first_box + 1)));
}

// Only fills the boxes. The entry itself is written when Enter is pressed in the amount box, which
// is left empty for the user.
void bank_ending_balance() {
    fill_ending(bank_key_box, worksheet::ending_balance_entry(worksheet::bank_side));
    worksheet::edit_buffer(bank_amount_box).clear();
    platform::set_control_text(bank_amount_box, "");
    platform::focus_control(bank_amount_box);
    worksheet::refresh_balances();
}

void book_ending_balance() {
    const worksheet::EntryTexts entry = worksheet::ending_balance_entry(worksheet::book_side);
    fill_ending(book_key_box, entry);
    // The box is cleared before its buffer is filled: clearing reports an empty text back and
    // would wipe an amount already stored there. The balances are then refreshed with the amount
    // in the buffer, and the box shows it last.
    platform::set_control_text(book_amount_box, "");
    worksheet::edit_buffer(book_amount_box) = entry.amount;
    worksheet::refresh_balances();
    platform::set_control_text(book_amount_box, std::string(worksheet::edit_buffer(book_amount_box)));
    platform::focus_control(book_amount_box);
}

// The two questions before an import; the import itself is the ledger's.
void update_bank_side() {
    if (platform::message_box("Update reconciliation WITH CASH DISBURSEMENT from Journal transactions ?",
                              "Enter New Checks", platform::mb_yesno) != platform::id_yes) {
        return;
    }
    // The reply goes to import_checks as typed, the 0 for abort included; it is not examined here.
    const std::string journal =
        platform::input_box("Update Code", "Enter G/L JOURNAL to be searched for checks (0=ABORT) ", "");
    ledger::import_checks(journal);
}

// Runs one event's work. Should it fail part-way (memory running out, say),
// the worksheet in memory may be half changed: it must then never replace
// the files, and the window carries on.
template <typename Work>
void guarded(Work work) {
    try {
        work();
    } catch (...) {
        // Comes before the beep so that the ban is in place before anything else is called.
        worksheet::forbid_writing_back();
        platform::default_beep();
    }
}

void dispatch(int notification, int control);
// Declared ahead because the public handlers that call these two stand before their definitions.
void right_click_fill();

}  // namespace

void on_init() {
    // The account question waits for a timer tick instead of running inside the window's
    // initialisation.
    platform::start_timer(account_timer, 300);
    if (platform::screen_width() <= 800) platform::move_main_window_to_top_left();
}

void on_timer(int timer) {
    if (timer != account_timer) return;
    // A timer keeps ticking until it is stopped. Stopping it first means one question, however
    // long the user takes to answer.
    platform::stop_timer(account_timer);
    guarded(account_choice);
}

void on_command(int notification, int control) {
    guarded([&] { dispatch(notification, control); });
}

namespace {

void dispatch(int notification, int control) {
    if (notification == platform::notify_list_double_click && (control == bank_list || control == book_list)) {
        double_click_delete(control);
    }
    auto& ws = worksheet::state();
    // Any notification from a text box makes it the current one, which enter() steps on from, and
    // refreshes its buffer. Setting a box's text from code comes through here too.
    if (control >= first_text_box && control <= last_text_box) {
        ws.current_text_box = control;
        worksheet::edit_buffer(control) = platform::control_text(control);
        return;
    }
    switch (control) {
    case commands::enter: enter(); break;
    case commands::exit_module: platform::destroy_main_window(); break;
    case commands::quick_help: show_quick_help(); break;
    case commands::help_contents: show_help_contents(); break;
    case commands::about: show_about(); break;
    case commands::print_reconciliation: report::print_reconciliation(the_data_directory); break;
    case commands::change_bank_account: change_bank_account(); break;
    case commands::update_bank_side:
        update_bank_side();
        // Runs also when the user declined the import; the balances are then simply worked out
        // again.
        worksheet::refresh_balances();
        break;
    case commands::bank_ending_balance: bank_ending_balance(); break;
    case commands::book_ending_balance: book_ending_balance(); break;
    default: break;
    }
}

}  // namespace

// Relies on the caption ids being consecutive within each of the two ranges, one above the lists
// and one above the entry boxes.
bool is_transparent_caption(int control) {
    return (control >= bank_key_caption && control <= book_amount_caption) ||
           (control >= bank_key_entry_caption && control <= book_amount_entry_caption);
}

void on_right_button_down() {
    guarded([] { right_click_fill(); });
}

namespace {

void right_click_fill() {
    const int control = platform::control_under_cursor();
    if (control != bank_list && control != book_list) return;
    // Takes the selected row, not the one under the cursor, so the user has to click an item
    // before right-clicking it.
    const std::string line = platform::list_selected_row(control);
    if (line.empty()) return;
    const std::string key(worksheet::line_key(line));
    const std::string description(worksheet::line_description(line));
    const std::string amount(common::trim_left_blanks(worksheet::line_amount_text(line)));
    const int first_box = first_box_of(control);
    // Only the controls are set; their buffers follow through the notifications handled in
    // dispatch.
    platform::set_control_text(first_box, key);
    platform::set_control_text(first_box + 1, description);
    platform::set_control_text(first_box + 2, amount);
}

}  // namespace

void on_destroy() { common::close_all_files(); }

void set_data_directory(const std::string& data_directory) { the_data_directory = data_directory; }

platform::MainWindowHandlers main_window_handlers() {
    // The order counts: on_init, on_right_button_down and on_destroy have the same signature, so
    // swapping them would still compile.
    return {on_init, on_timer, on_command, is_transparent_caption, on_right_button_down, on_destroy};
}

}  // namespace window
