// The numbers of the main window's controls and commands and of the account
// picker's controls: the worksheet names a side by its list's number, the
// journal import works through the bank side's edit buffers, and the window,
// the command line and the tests all address controls by these names.
#pragma once

namespace controls {

// The two side lists; their numbers are also the worksheet's side numbers.
inline constexpr int bank_list = 601;
inline constexpr int book_list = 602;

// Each side's adjusted balance, under its list.
inline constexpr int bank_balance = 42;
inline constexpr int book_balance = 43;

// The six text boxes, in creation (and Tab) order: key, description and
// amount of the bank side, then of the book side.
inline constexpr int bank_key_box = 101;
inline constexpr int bank_description_box = 102;
inline constexpr int bank_amount_box = 103;
inline constexpr int book_key_box = 104;
inline constexpr int book_description_box = 105;
inline constexpr int book_amount_box = 106;
inline constexpr int first_text_box = bank_key_box;
inline constexpr int last_text_box = book_amount_box;
// What opening an account sets the current text box to before it shows the
// picker itself: no control has it, so a later Enter focuses nothing.
inline constexpr int picker_text_box = 201;

// The first box of a side's three.
constexpr int first_box_of(int list) { return list == bank_list ? bank_key_box : book_key_box; }

// Controls nothing addresses but the layout and the colour rule. Several
// share a number.
inline constexpr int list_header_bitmap = 20;
inline constexpr int entry_header_bitmap = 21;
inline constexpr int bank_key_caption = 25;
inline constexpr int bank_description_caption = 26;
inline constexpr int bank_amount_caption = 27;
inline constexpr int book_key_caption = 28;
inline constexpr int book_description_caption = 29;
inline constexpr int book_amount_caption = 30;
inline constexpr int side_frame = 31;
inline constexpr int bank_key_entry_caption = 35;
inline constexpr int bank_description_entry_caption = 36;
inline constexpr int bank_amount_entry_caption = 37;
inline constexpr int book_key_entry_caption = 38;
inline constexpr int book_description_entry_caption = 39;
inline constexpr int frame_line = 40;  // every etched and black line
inline constexpr int book_amount_entry_caption = frame_line;
inline constexpr int balance_caption = 41;

// The account picker's dialog.
inline constexpr int picker_label = 599;
inline constexpr int picker_list = 609;
inline constexpr int picker_ok = 602;
inline constexpr int picker_cancel = 603;

}  // namespace controls

namespace commands {

inline constexpr int enter = 1;   // the Enter key: the dialog's default command
inline constexpr int escape = 2;  // does nothing
inline constexpr int exit_module = 429;
inline constexpr int quick_help = 454;
inline constexpr int help_contents = 455;
inline constexpr int about = 456;
inline constexpr int print_reconciliation = 476;
inline constexpr int change_bank_account = 478;
inline constexpr int update_bank_side = 479;
inline constexpr int bank_ending_balance = 481;
inline constexpr int book_ending_balance = 482;

}  // namespace commands
