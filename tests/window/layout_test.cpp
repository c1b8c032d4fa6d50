/*
 * Builds the main window's description from a directory, a colour depth and a screen width, and
 * checks it as plain data without opening a window. The controls are listed in creation order, and
 * the settings refer to positions in that order, so adding, removing or moving a control changes
 * what several tests here expect. The two helpers below read the control list by id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/controls.h"
#include "window/layout.h"

namespace {

using namespace controls;
using platform::ControlKind;

std::vector<int> ids(const platform::MainWindow& w) {
    std::vector<int> out;
    for (const auto& c : w.controls) out.push_back(c.id);
    return out;
}

// Ids such as frame_line occur many times, so the first match in creation order is returned, or
// null when there is none. The pointer leads into w.controls and is valid only as long as w is.
const platform::Control* find(const platform::MainWindow& w, int id, ControlKind kind) {
    for (const auto& c : w.controls) {
        if (c.id == id && c.kind == kind) return &c;
    }
    return nullptr;
}

TEST(MainWindowLayout, AllControlsInCreationOrder) {
    const auto w = window::main_window_layout("C:\\ACCT", 32, 1024);
    // The whole order is compared, repeated ids included: 47 controls, four of them header
    // bitmaps.
    EXPECT_EQ(ids(w), (std::vector<int>{
                          bank_list, book_list,
                          list_header_bitmap, list_header_bitmap,
                          frame_line, frame_line, frame_line, frame_line, frame_line, frame_line, frame_line,
                          bank_key_caption, bank_description_caption, bank_amount_caption,
                          book_key_caption, book_description_caption, book_amount_caption,
                          side_frame, side_frame, side_frame, side_frame,
                          entry_header_bitmap, entry_header_bitmap,
                          frame_line, frame_line, frame_line, frame_line, frame_line, frame_line, frame_line, frame_line,
                          bank_key_entry_caption, bank_description_entry_caption, bank_amount_entry_caption,
                          book_key_entry_caption, book_description_entry_caption, book_amount_entry_caption,
                          balance_caption, balance_caption, bank_balance, book_balance,
                          bank_key_box, bank_description_box, bank_amount_box,
                          book_key_box, book_description_box, book_amount_box,
                      }));
    EXPECT_EQ(w.width, 470);
    EXPECT_EQ(w.height, 255);
    const auto* list = find(w, bank_list, ControlKind::list_box);
    // Asserted, not expected, because the next lines would otherwise go through a null pointer.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rect.x, 5);
    EXPECT_EQ(list->rect.height, 130);
    const auto* amount = find(w, book_amount_box, ControlKind::text_box);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->rect.x, 392);
    EXPECT_EQ(amount->rect.width, 50);
    EXPECT_EQ(w.small_icon_module, "ledgpair3.dll");
}

TEST(MainWindowLayout, NoHeaderBitmapsAtEightBitsOrLess) {
    // 8 is the highest depth without header bitmaps. Leaving out the four of them takes the count
    // from 47 to 43.
    for (const int depth : {0, 4, 8}) {
        const auto w = window::main_window_layout("D", depth, 1024);
        EXPECT_EQ(w.controls.size(), 43u) << depth;
        for (const auto& c : w.controls) EXPECT_NE(c.kind, ControlKind::header_bitmap) << depth;
    }
    // At 16 bits the bitmaps are back, so the limit lies somewhere above 8 and no higher than 16.
    const auto w = window::main_window_layout("D", 16, 1024);
    EXPECT_EQ(w.controls.size(), 47u);
    EXPECT_EQ(find(w, entry_header_bitmap, ControlKind::header_bitmap)->text, "B1");
}

TEST(MainWindowLayout, BookBalanceMovesLeftOnlyAt640) {
    // The neighbours 639 and 641 show that the test is for exactly 640, where the label sits 20
    // further left, at 396 instead of 416. The temporary layout lives until the end of the
    // statement, so find's pointer may be used within it.
    for (const auto& [width, x] : {std::pair{640, 396}, {639, 416}, {641, 416}, {800, 416}, {1024, 416}}) {
        EXPECT_EQ(find(window::main_window_layout("D", 32, width), book_balance, ControlKind::label_left)->rect.x, x) << width;
    }
}

TEST(MainWindowLayout, CaptionShowsTheDirectoryTrimmed) {
    // Blanks go from both ends of the directory, and an empty one leaves a bare pair of brackets.
    EXPECT_EQ(window::main_window_layout("  C:\\ACCT\\CO1  ", 32, 1024).caption, "Bank Reconcilliation (C:\\ACCT\\CO1)");
    EXPECT_EQ(window::main_window_layout("", 32, 1024).caption, "Bank Reconcilliation ()");
}

TEST(MainWindowLayout, MenusCarryTheirCommands) {
    const auto w = window::main_window_layout("D", 32, 1024);
    auto item = [](const std::string& caption, int command) { return caption + "=" + std::to_string(command); };
    std::vector<std::string> flat;
    for (const auto& m : w.menus) {
        flat.push_back(m.caption);
        // Command 0 marks a separator, written as "-"; other entries carry their number, so a
        // caption tied to the wrong command fails as well.
        for (const auto& i : m.items) flat.push_back(i.command == 0 ? "-" : item(i.caption, i.command));
    }
    EXPECT_EQ(flat, (std::vector<std::string>{
                        "&File",
                        item("Print &Reconcilliation", commands::print_reconciliation),
                        "-",
                        item("&Change Bank Account", commands::change_bank_account),
                        "-",
                        item("E&xit", commands::exit_module),
                        "&Edit",
                        item("Enter Ending Balance per Bank", commands::bank_ending_balance),
                        item("Enter Ending Balance per Book", commands::book_ending_balance),
                        item("Update Bank side From GL transactions", commands::update_bank_side),
                        "&Help",
                        item("&Contents - Processing", commands::help_contents),
                        item("&Quick Help", commands::quick_help),
                        "-",
                        item("&About", commands::about),
                    }));
}

TEST(MainWindowLayout, SettingsFollowTheirControls) {
    // Without the four bitmaps the positions shift, but the same expected list must fit both
    // depths because it names controls by id.
    for (const int depth : {32, 8}) {
        const auto w = window::main_window_layout("D", depth, 1024);
        using S = platform::ControlSetting;
        auto setting = [](const char* kind, int control, int value, int after) {
            return std::string(kind) + " " + std::to_string(control) + " " + std::to_string(value) + " after " +
                   std::to_string(after);
        };
        std::vector<std::string> got;
        // `after` counts the controls created by then, so after - 1 is the index of the latest
        // one. The lists' fonts follow book_balance, which is control 41 at 32 bits and 37 at 8.
        // at() throws for a count of 0 or one beyond the list.
        for (const auto& s : w.settings) {
            const char* kind = s.kind == S::horizontal_extent ? "extent" : s.kind == S::fixed_pitch_font ? "font" : "limit";
            // Name the control created just before the setting is sent.
            got.push_back(setting(kind, s.control, s.value, w.controls.at(s.after - 1).id));
        }
        EXPECT_EQ(got, (std::vector<std::string>{
                           setting("extent", book_list, 360, book_list),
                           setting("extent", bank_list, 360, book_list),
                           setting("font", bank_list, 0, book_balance),
                           setting("font", book_list, 0, book_balance),
                           setting("font", bank_amount_box, 0, book_amount_box),
                           setting("font", book_amount_box, 0, book_amount_box),
                           setting("limit", bank_key_box, 6, book_amount_box),
                           setting("limit", bank_description_box, 30, book_amount_box),
                           setting("limit", book_key_box, 6, book_amount_box),
                           setting("limit", book_description_box, 30, book_amount_box),
                       })) << depth;
    }
}

}  // namespace
