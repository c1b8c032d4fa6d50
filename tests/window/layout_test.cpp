#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/layout.h"

namespace {

using platform::ControlKind;

std::vector<int> ids(const platform::MainWindow& w) {
    std::vector<int> out;
    for (const auto& c : w.controls) out.push_back(c.id);
    return out;
}

const platform::Control* find(const platform::MainWindow& w, int id, ControlKind kind) {
    for (const auto& c : w.controls) {
        if (c.id == id && c.kind == kind) return &c;
    }
    return nullptr;
}

TEST(MainWindowLayout, AllControlsInCreationOrder) {
    const auto w = window::main_window_layout("C:\\ACCT", 32, 1024);
    EXPECT_EQ(ids(w), (std::vector<int>{601, 602, 20, 20, 40, 40, 40, 40, 40, 40, 40, 25, 26, 27, 28, 29, 30, 31, 31, 31, 31, 21, 21,
                                        40, 40, 40, 40, 40, 40, 40, 40, 35, 36, 37, 38, 39, 40, 41, 41, 42, 43, 101, 102, 103,
                                        104, 105, 106}));
    EXPECT_EQ(w.width, 470);
    EXPECT_EQ(w.height, 255);
    const auto* list = find(w, 601, ControlKind::list_box);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rect.x, 5);
    EXPECT_EQ(list->rect.height, 130);
    const auto* amount = find(w, 106, ControlKind::text_box);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->rect.x, 392);
    EXPECT_EQ(amount->rect.width, 50);
    EXPECT_EQ(w.small_icon_module, "ledgpair3.dll");
}

TEST(MainWindowLayout, NoHeaderBitmapsAtEightBitsOrLess) {
    for (const int depth : {0, 4, 8}) {
        const auto w = window::main_window_layout("D", depth, 1024);
        EXPECT_EQ(w.controls.size(), 43u) << depth;
        for (const auto& c : w.controls) EXPECT_NE(c.kind, ControlKind::header_bitmap) << depth;
    }
    const auto w = window::main_window_layout("D", 16, 1024);
    EXPECT_EQ(w.controls.size(), 47u);
    EXPECT_EQ(find(w, 21, ControlKind::header_bitmap)->text, "B1");
}

TEST(MainWindowLayout, BookBalanceMovesLeftOnlyAt640) {
    for (const auto& [width, x] : {std::pair{640, 396}, {639, 416}, {641, 416}, {800, 416}, {1024, 416}}) {
        EXPECT_EQ(find(window::main_window_layout("D", 32, width), 43, ControlKind::label_left)->rect.x, x) << width;
    }
}

TEST(MainWindowLayout, CaptionShowsTheDirectoryTrimmed) {
    EXPECT_EQ(window::main_window_layout("  C:\\ACCT\\CO1  ", 32, 1024).caption, "Bank Reconcilliation (C:\\ACCT\\CO1)");
    EXPECT_EQ(window::main_window_layout("", 32, 1024).caption, "Bank Reconcilliation ()");
}

TEST(MainWindowLayout, MenusCarryTheirCommands) {
    const auto w = window::main_window_layout("D", 32, 1024);
    std::vector<std::string> flat;
    for (const auto& m : w.menus) {
        flat.push_back(m.caption);
        for (const auto& i : m.items) flat.push_back(i.command == 0 ? "-" : i.caption + "=" + std::to_string(i.command));
    }
    EXPECT_EQ(flat, (std::vector<std::string>{
                        "&File", "Print &Reconcilliation=476", "-", "&Change Bank Account=478", "-", "E&xit=429",
                        "&Edit", "Enter Ending Balance per Bank=481", "Enter Ending Balance per Book=482",
                        "Update Bank side From GL transactions=479",
                        "&Help", "&Contents - Processing=455", "&Quick Help=454", "-", "&About=456",
                    }));
}

TEST(MainWindowLayout, SettingsFollowTheirControls) {
    for (const int depth : {32, 8}) {
        const auto w = window::main_window_layout("D", depth, 1024);
        using S = platform::ControlSetting;
        std::vector<std::string> got;
        for (const auto& s : w.settings) {
            const char* kind = s.kind == S::horizontal_extent ? "extent" : s.kind == S::fixed_pitch_font ? "font" : "limit";
            // Name the control created just before the setting is sent.
            got.push_back(std::string(kind) + " " + std::to_string(s.control) + " " + std::to_string(s.value) + " after " +
                          std::to_string(w.controls.at(s.after - 1).id));
        }
        EXPECT_EQ(got, (std::vector<std::string>{
                           "extent 602 360 after 602", "extent 601 360 after 602", "font 601 0 after 43", "font 602 0 after 43",
                           "font 103 0 after 106", "font 106 0 after 106", "limit 101 6 after 106", "limit 102 30 after 106",
                           "limit 104 6 after 106", "limit 105 30 after 106",
                       })) << depth;
    }
}

}  // namespace
