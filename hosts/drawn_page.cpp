#include "hosts/drawn_page.h"

#include <algorithm>

namespace host {

namespace {

// What a box-drawing character joins to on each side: 0 nothing, 1 a single
// line, 2 a double line.
struct Arms {
    char32_t glyph;
    int left, right, up, down;
};

// Every box-drawing character of code page 437.
constexpr Arms box_arms[] = {
    {U'─', 1, 1, 0, 0}, {U'│', 0, 0, 1, 1}, {U'┌', 0, 1, 0, 1}, {U'┐', 1, 0, 0, 1}, {U'└', 0, 1, 1, 0},
    {U'┘', 1, 0, 1, 0}, {U'├', 0, 1, 1, 1}, {U'┤', 1, 0, 1, 1}, {U'┬', 1, 1, 0, 1}, {U'┴', 1, 1, 1, 0},
    {U'┼', 1, 1, 1, 1}, {U'═', 2, 2, 0, 0}, {U'║', 0, 0, 2, 2}, {U'╔', 0, 2, 0, 2}, {U'╗', 2, 0, 0, 2},
    {U'╚', 0, 2, 2, 0}, {U'╝', 2, 0, 2, 0}, {U'╠', 0, 2, 2, 2}, {U'╣', 2, 0, 2, 2}, {U'╦', 2, 2, 0, 2},
    {U'╩', 2, 2, 2, 0}, {U'╬', 2, 2, 2, 2}, {U'╒', 0, 2, 0, 1}, {U'╓', 0, 1, 0, 2}, {U'╕', 2, 0, 0, 1},
    {U'╖', 1, 0, 0, 2}, {U'╘', 0, 2, 1, 0}, {U'╙', 0, 1, 2, 0}, {U'╛', 2, 0, 1, 0}, {U'╜', 1, 0, 2, 0},
    {U'╞', 0, 2, 1, 1}, {U'╟', 0, 1, 2, 2}, {U'╡', 2, 0, 1, 1}, {U'╢', 1, 0, 2, 2}, {U'╤', 2, 2, 0, 1},
    {U'╥', 1, 1, 0, 2}, {U'╧', 2, 2, 1, 0}, {U'╨', 1, 1, 2, 0}, {U'╪', 2, 2, 1, 1}, {U'╫', 1, 1, 2, 2},
};

const Arms* arms_of(char32_t glyph) {
    for (const Arms& a : box_arms) {
        if (a.glyph == glyph) return &a;
    }
    return nullptr;
}

// One arm, along an axis: from the cell's edge (`edge`) towards the middle
// (`middle`); `toward` is the direction of that, +1 for the left and upper
// arms, -1 for the right and lower ones. `before` and `after` are the arms
// across it on either side (up and down for a horizontal arm), and `across`
// the middle on the other axis.
struct Arm {
    int weight;
    int edge, middle, toward;
    int before, after;
    int across;
};

// Where a line of the arm ends: at the middle, or short of it or past it by
// the gap, so that it meets the lines across.
int end_of(const Arm& arm, int side, int gap) {
    const int across = std::max(arm.before, arm.after);
    const int short_of = arm.middle - arm.toward * gap;
    const int past = arm.middle + arm.toward * gap;
    if (across < 2) return arm.middle;  // a single line across, or none: meet it in the middle
    if (arm.weight == 1) {
        // A double line running straight across is met at its near side; a
        // double corner is met at its far side, which closes it.
        return arm.before == 2 && arm.after == 2 ? short_of : past;
    }
    // A double arm against a double line across: the line on the side that
    // has an arm stops at it; the line on the open side runs past, to the corner.
    const int arm_on_side = side < 0 ? arm.before : arm.after;
    return arm_on_side > 0 ? short_of : past;
}

template <typename Put>
void draw_arm(const Arm& arm, int gap, Put put) {
    if (arm.weight == 0) return;
    if (arm.weight == 1) {
        put(arm.edge, arm.across, end_of(arm, 0, gap), arm.across);
        return;
    }
    for (const int side : {-1, 1}) put(arm.edge, arm.across + side * gap, end_of(arm, side, gap), arm.across + side * gap);
}

}  // namespace

PageLayout lay_out_page(const PrintableArea& area, std::size_t columns, std::size_t lines) {
    const int column_count = static_cast<int>(std::max<std::size_t>(columns, 1));
    const int line_count = static_cast<int>(std::max<std::size_t>(lines, 1));
    // A device that reports no resolution is taken as a screen's.
    const int dpi_x = area.dpi_x > 0 ? area.dpi_x : 96;
    const int dpi_y = area.dpi_y > 0 ? area.dpi_y : 96;
    const int paper_width = area.paper_width > 0 ? area.paper_width : area.width;
    const int paper_height = area.paper_height > 0 ? area.paper_height : area.height;

    // Margins from the paper's edges, less what the printer cannot reach anyway.
    const auto margins = [](int margin, int offset, int printable, int paper) {
        const int unprintable_after = std::max(0, paper - offset - printable);
        return std::pair{std::max(0, margin - offset), std::max(0, margin - unprintable_after)};
    };
    const auto [left, right] = margins(dpi_x / margin_per_inch_fraction, area.offset_x, area.width, paper_width);
    const auto [top, bottom] = margins(dpi_y / margin_per_inch_fraction, area.offset_y, area.height, paper_height);

    PageLayout layout;
    const int usable_width = std::max(column_count, area.width - left - right);
    const int usable_height = std::max(line_count, area.height - top - bottom);
    layout.cell_width = std::max(1, usable_width / column_count);
    layout.line_height = std::max(1, std::min(dpi_y / lines_per_inch, usable_height / line_count));
    // The columns sit in the middle of the width; the lines start at the top margin.
    layout.left = left + (usable_width - layout.cell_width * column_count) / 2;
    layout.top = top;

    // The em whose advance fills a column, in the font's (vertical) pixels,
    // and no taller than a line, so that lines never run into each other.
    const long long em = static_cast<long long>(layout.cell_width) * 10 * dpi_y / (advance_per_em_tenths * dpi_x);
    layout.font_height = static_cast<int>(std::clamp<long long>(em, 1, layout.line_height));
    layout.pen_width = std::max(1, dpi_x / 150);
    layout.double_gap = std::max(1, std::min(layout.cell_width, layout.line_height) / 6);
    return layout;
}

bool is_box_drawing(char32_t glyph) { return arms_of(glyph) != nullptr; }

std::vector<Stroke> box_strokes(char32_t glyph, const PageLayout& layout) {
    std::vector<Stroke> strokes;
    const Arms* a = arms_of(glyph);
    if (a == nullptr) return strokes;
    const int width = layout.cell_width, height = layout.line_height, gap = layout.double_gap;
    const int mx = width / 2, my = height / 2;
    const auto horizontal = [&](int x1, int y1, int x2, int y2) { strokes.push_back({x1, y1, x2, y2}); };
    const auto vertical = [&](int y1, int x1, int y2, int x2) { strokes.push_back({x1, y1, x2, y2}); };
    draw_arm({a->left, 0, mx, 1, a->up, a->down, my}, gap, horizontal);
    draw_arm({a->right, width, mx, -1, a->up, a->down, my}, gap, horizontal);
    draw_arm({a->up, 0, my, 1, a->left, a->right, mx}, gap, vertical);
    draw_arm({a->down, height, my, -1, a->left, a->right, mx}, gap, vertical);
    return strokes;
}

}  // namespace host
