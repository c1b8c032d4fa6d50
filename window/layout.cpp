/*
 * Describes the main window as data: a table of controls, a menu bar and a list of settings, which
 * main_window_layout assembles into a platform::MainWindow. It creates no window itself. Colour
 * depth and screen width decide which rows are used and where one of them stands. Each setting
 * carries a count of controls, so the order of the table matters beyond the Tab order.
 */
#include "window/layout.h"

#include "common/controls.h"
#include "common/text.h"

namespace window {

namespace {

using namespace controls;
using platform::ControlKind;
using K = ControlKind;

// What the user may type into a key box and a description box.
constexpr int key_limit = 6;
// Limits what can be typed into the box; the key limit above equals the six-character key field of
// the stored records.
constexpr int description_limit = 30;

// Ids may repeat, as those of the frame lines and bitmaps do. An id looked up by created_through
// should stand in one row only, because the search stops at the first match.
struct Row {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, width, height;
};

// In creation order, which is also the Tab order of the text boxes.
constexpr Row rows[] = {
    {bank_list, K::list_box, "", 5, 27, 219, 130},
    {book_list, K::list_box, "", 234, 27, 219, 130},
    {list_header_bitmap, K::header_bitmap, "B1", 6, 15, 217, 12},
    {list_header_bitmap, K::header_bitmap, "B1", 235, 15, 217, 12},
    {frame_line, K::etched_line, "", 6, 14, 219, 1},
    {frame_line, K::etched_line, "", 234, 14, 219, 1},
    {frame_line, K::etched_line, "", 0, 0, 470, 1},
    {frame_line, K::black_line, "", 37, 14, 1, 13},
    {frame_line, K::black_line, "", 173, 14, 1, 13},
    {frame_line, K::black_line, "", 267, 14, 1, 13},
    {frame_line, K::black_line, "", 399, 14, 1, 13},
    {bank_key_caption, K::label_left, "Key", 12, 17, 24, 10},
    {bank_description_caption, K::label_centred, "Description", 44, 17, 120, 10},
    {bank_amount_caption, K::label_left, "Amount", 192, 17, 50, 10},
    {book_key_caption, K::label_left, "Key", 244, 17, 24, 10},
    {book_description_caption, K::label_centred, "Description", 268, 17, 120, 10},
    {book_amount_caption, K::label_left, "Amount", 420, 17, 50, 10},
    {side_frame, K::group_box, "Per Bank", 5, 3, 219, 168},
    {side_frame, K::group_box, "Per Book", 234, 3, 219, 168},
    {side_frame, K::group_box, "", 5, 166, 219, 55},
    {side_frame, K::group_box, "", 234, 166, 219, 55},
    {entry_header_bitmap, K::header_bitmap, "B1", 14, 183, 196, 12},
    {entry_header_bitmap, K::header_bitmap, "B1", 245, 183, 196, 12},
    {frame_line, K::etched_line, "", 13, 182, 198, 1},
    {frame_line, K::etched_line, "", 244, 182, 198, 1},
    {frame_line, K::etched_line, "", 13, 183, 198, 1},
    {frame_line, K::etched_line, "", 244, 183, 198, 1},
    {frame_line, K::etched_line, "", 13, 182, 1, 14},
    {frame_line, K::etched_line, "", 210, 182, 1, 14},
    {frame_line, K::etched_line, "", 244, 182, 1, 14},
    {frame_line, K::etched_line, "", 442, 182, 1, 14},
    {bank_key_entry_caption, K::label_centred, "Key", 10, 185, 36, 10},
    {bank_description_entry_caption, K::label_centred, "Description", 54, 185, 100, 10},
    {bank_amount_entry_caption, K::label_centred, "Amount", 158, 185, 50, 10},
    {book_key_entry_caption, K::label_centred, "Key", 244, 185, 36, 10},
    {book_description_entry_caption, K::label_centred, "Description", 286, 185, 100, 10},
    {book_amount_entry_caption, K::label_centred, "Amount", 392, 185, 50, 10},
    {balance_caption, K::label_left, "Adjusted Balance:", 44, 150, 100, 10},
    {balance_caption, K::label_left, "Adjusted Balance:", 284, 150, 100, 10},
    {bank_balance, K::label_left, "", 184, 150, 35, 10},
    {book_balance, K::label_left, "", 416, 150, 35, 10},
    {bank_key_box, K::text_box, "", 13, 195, 36, 12},
    {bank_description_box, K::text_box, "", 55, 195, 100, 12},
    {bank_amount_box, K::text_box, "", 161, 195, 50, 12},
    {book_key_box, K::text_box, "", 244, 195, 36, 12},
    {book_description_box, K::text_box, "", 286, 195, 100, 12},
    {book_amount_box, K::text_box, "", 392, 195, 50, 12},
};

// An item with an empty text and command 0 is the dividing line between menu groups.
const platform::MenuItem separator{"", 0};

// The command ids are the ones window::dispatch switches on, so a new item needs a case there, or
// choosing it does nothing. An ampersand marks the letter that serves as the access key.
std::vector<platform::Menu> menu_bar() {
    return {
        {"&File",
         {{"Print &Reconcilliation", commands::print_reconciliation},
          separator,
          {"&Change Bank Account", commands::change_bank_account},
          separator,
          {"E&xit", commands::exit_module}}},
        {"&Edit",
         {{"Enter Ending Balance per Bank", commands::bank_ending_balance},
          {"Enter Ending Balance per Book", commands::book_ending_balance},
          {"Update Bank side From GL transactions", commands::update_bank_side}}},
        {"&Help",
         {{"&Contents - Processing", commands::help_contents},
          {"&Quick Help", commands::quick_help},
          separator,
          {"&About", commands::about}}},
    };
}

}  // namespace

platform::MainWindow main_window_layout(const std::string& data_directory, int colour_depth, int screen_width) {
    platform::MainWindow w;
    // Blanks are trimmed for the caption only; the directory passed in is not changed.
    w.caption = "Bank Reconcilliation (" + std::string(common::trim_blanks(data_directory)) + ")";
    w.width = 470;
    w.height = 255;
    w.menus = menu_bar();
    w.small_icon_module = "ledgpair3.dll";

    // At 8 bits per pixel or less the four header bitmaps are left out, which shortens the list of
    // controls from 47 to 43.
    const bool bitmaps = colour_depth > 8;
    for (const Row& r : rows) {
        if (r.kind == K::header_bitmap && !bitmaps) continue;
        // A copy of the row, so the shift for a 640-wide screen changes this window and leaves the
        // constant table alone.
        platform::Control c{r.id, r.kind, r.text, {r.x, r.y, r.width, r.height}};
        // The book balance moves left on the narrowest screens.
        if (r.id == book_balance && screen_width == 640) c.rect.x = 396;
        w.controls.push_back(c);
    }

    // Gives the number of controls up to and including the first one with this id, or all of them
    // if the id is not found. It searches the finished list and not the table, because left-out
    // bitmaps move the later positions.
    auto created_through = [&](int id) {
        for (std::size_t i = 0; i < w.controls.size(); ++i) {
            if (w.controls[i].id == id) return i + 1;
        }
        return w.controls.size();
    };
    using S = platform::ControlSetting;
    // book_list is the second row, so this is 2 at any colour depth.
    const std::size_t lists = created_through(book_list);
    // 41 with the header bitmaps and 37 without them, so a fixed number would be wrong on one kind
    // of screen.
    const std::size_t balances = created_through(book_balance);
    const std::size_t all = w.controls.size();
    // The last value of each setting is the count that places it in the creation order: the scroll
    // widths after both lists, the list fonts after the balances, the rest after the last text
    // box. A new control in the table shifts these counts by itself. The lists need a fixed-pitch
    // font because their lines are columns made with blanks, which a proportional font would not
    // line up.
    w.settings = {
        {S::horizontal_extent, book_list, 360, lists},
        {S::horizontal_extent, bank_list, 360, lists},
        {S::fixed_pitch_font, bank_list, 0, balances},
        {S::fixed_pitch_font, book_list, 0, balances},
        {S::fixed_pitch_font, bank_amount_box, 0, all},
        {S::fixed_pitch_font, book_amount_box, 0, all},
        {S::text_limit, bank_key_box, key_limit, all},
        {S::text_limit, bank_description_box, description_limit, all},
        {S::text_limit, book_key_box, key_limit, all},
        {S::text_limit, book_description_box, description_limit, all},
    };
    return w;
}

}  // namespace window
