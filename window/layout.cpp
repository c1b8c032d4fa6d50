#include "window/layout.h"

#include "common/text.h"

namespace window {

namespace {

using platform::ControlKind;
using K = ControlKind;

struct Row {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, width, height;
};

// In creation order, which is also the Tab order of the text boxes.
constexpr Row rows[] = {
    {601, K::list_box, "", 5, 27, 219, 130},
    {602, K::list_box, "", 234, 27, 219, 130},
    {20, K::header_bitmap, "B1", 6, 15, 217, 12},
    {20, K::header_bitmap, "B1", 235, 15, 217, 12},
    {40, K::etched_line, "", 6, 14, 219, 1},
    {40, K::etched_line, "", 234, 14, 219, 1},
    {40, K::etched_line, "", 0, 0, 470, 1},
    {40, K::black_line, "", 37, 14, 1, 13},
    {40, K::black_line, "", 173, 14, 1, 13},
    {40, K::black_line, "", 267, 14, 1, 13},
    {40, K::black_line, "", 399, 14, 1, 13},
    {25, K::label_left, "Key", 12, 17, 24, 10},
    {26, K::label_centred, "Description", 44, 17, 120, 10},
    {27, K::label_left, "Amount", 192, 17, 50, 10},
    {28, K::label_left, "Key", 244, 17, 24, 10},
    {29, K::label_centred, "Description", 268, 17, 120, 10},
    {30, K::label_left, "Amount", 420, 17, 50, 10},
    {31, K::group_box, "Per Bank", 5, 3, 219, 168},
    {31, K::group_box, "Per Book", 234, 3, 219, 168},
    {31, K::group_box, "", 5, 166, 219, 55},
    {31, K::group_box, "", 234, 166, 219, 55},
    {21, K::header_bitmap, "B1", 14, 183, 196, 12},
    {21, K::header_bitmap, "B1", 245, 183, 196, 12},
    {40, K::etched_line, "", 13, 182, 198, 1},
    {40, K::etched_line, "", 244, 182, 198, 1},
    {40, K::etched_line, "", 13, 183, 198, 1},
    {40, K::etched_line, "", 244, 183, 198, 1},
    {40, K::etched_line, "", 13, 182, 1, 14},
    {40, K::etched_line, "", 210, 182, 1, 14},
    {40, K::etched_line, "", 244, 182, 1, 14},
    {40, K::etched_line, "", 442, 182, 1, 14},
    {35, K::label_centred, "Key", 10, 185, 36, 10},
    {36, K::label_centred, "Description", 54, 185, 100, 10},
    {37, K::label_centred, "Amount", 158, 185, 50, 10},
    {38, K::label_centred, "Key", 244, 185, 36, 10},
    {39, K::label_centred, "Description", 286, 185, 100, 10},
    {40, K::label_centred, "Amount", 392, 185, 50, 10},
    {41, K::label_left, "Adjusted Balance:", 44, 150, 100, 10},
    {41, K::label_left, "Adjusted Balance:", 284, 150, 100, 10},
    {42, K::label_left, "", 184, 150, 35, 10},
    {43, K::label_left, "", 416, 150, 35, 10},
    {101, K::text_box, "", 13, 195, 36, 12},
    {102, K::text_box, "", 55, 195, 100, 12},
    {103, K::text_box, "", 161, 195, 50, 12},
    {104, K::text_box, "", 244, 195, 36, 12},
    {105, K::text_box, "", 286, 195, 100, 12},
    {106, K::text_box, "", 392, 195, 50, 12},
};

std::vector<platform::Menu> menu_bar() {
    return {
        {"&File", {{"Print &Reconcilliation", 476}, {"", 0}, {"&Change Bank Account", 478}, {"", 0}, {"E&xit", 429}}},
        {"&Edit",
         {{"Enter Ending Balance per Bank", 481},
          {"Enter Ending Balance per Book", 482},
          {"Update Bank side From GL transactions", 479}}},
        {"&Help", {{"&Contents - Processing", 455}, {"&Quick Help", 454}, {"", 0}, {"&About", 456}}},
    };
}

}  // namespace

platform::MainWindow main_window_layout(const std::string& data_directory, int colour_depth, int screen_width) {
    platform::MainWindow w;
    w.caption = "Bank Reconcilliation (" + std::string(common::trim_blanks(data_directory)) + ")";
    w.width = 470;
    w.height = 255;
    w.menus = menu_bar();
    w.small_icon_module = "ledgpair3.dll";

    const bool bitmaps = colour_depth > 8;
    for (const Row& r : rows) {
        if (r.kind == K::header_bitmap && !bitmaps) continue;
        platform::Control c{r.id, r.kind, r.text, {r.x, r.y, r.width, r.height}};
        // The book balance moves left on the narrowest screens.
        if (r.id == 43 && screen_width == 640) c.rect.x = 396;
        w.controls.push_back(c);
    }

    auto created_through = [&](int id) {
        for (std::size_t i = 0; i < w.controls.size(); ++i) {
            if (w.controls[i].id == id) return i + 1;
        }
        return w.controls.size();
    };
    using S = platform::ControlSetting;
    const std::size_t lists = created_through(602);
    const std::size_t book_balance = created_through(43);
    const std::size_t all = w.controls.size();
    w.settings = {
        {S::horizontal_extent, 602, 360, lists}, {S::horizontal_extent, 601, 360, lists},
        {S::fixed_pitch_font, 601, 0, book_balance}, {S::fixed_pitch_font, 602, 0, book_balance},
        {S::fixed_pitch_font, 103, 0, all},       {S::fixed_pitch_font, 106, 0, all},
        {S::text_limit, 101, 6, all},             {S::text_limit, 102, 30, all},
        {S::text_limit, 104, 6, all},             {S::text_limit, 105, 30, all},
    };
    return w;
}

}  // namespace window
