// Drawn pages: the report's 80 columns and its lines inside the margins of
// real paper sizes, and box-drawing strokes that join within a cell and
// across neighbouring cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "hosts/drawn_page.h"
#include "report/printed_page.h"

namespace {

using host::PageLayout;
using host::PrintableArea;
using host::Stroke;

struct Paper {
    const char* name;
    PrintableArea area;
    std::size_t lines;
};

TEST(DrawnPage, ColumnsAndLinesFitInsideHalfInchMargins) {
    const Paper papers[] = {
        // Wine's PostScript driver on an A4 queue: the whole sheet printable.
        {"A4 at 300 dpi, a report page", {2479, 3508, 0, 0, 2479, 3508, 300, 300}, 66},
        {"Letter at 600 dpi, quarter-inch unprintable", {4800, 6300, 150, 150, 5100, 6600, 600, 600}, 66},
        {"a printer that reaches only an inch in", {1900, 2700, 300, 300, 2550, 3300, 300, 300}, 66},
        {"A4, a page of 120 lines", {2479, 3508, 0, 0, 2479, 3508, 300, 300}, 120},
        {"A4, a short page", {2479, 3508, 0, 0, 2479, 3508, 300, 300}, 10},
        {"unequal resolutions", {2479, 1754, 0, 0, 2479, 1754, 300, 150}, 66},
        {"no paper size reported", {2400, 3300, 0, 0, 0, 0, 300, 300}, 66},
    };
    for (const auto& p : papers) {
        const PrintableArea& a = p.area;
        const PageLayout l = host::lay_out_page(a, report::page_columns, p.lines);
        const int paper_width = a.paper_width > 0 ? a.paper_width : a.width;
        const int paper_height = a.paper_height > 0 ? a.paper_height : a.height;
        const int right = l.left + l.cell_width * static_cast<int>(report::page_columns);
        const int bottom = l.top + l.line_height * static_cast<int>(p.lines);
        // Half an inch of paper on every side, or what the printer leaves unprinted where that is more.
        EXPECT_GE(a.offset_x + l.left, a.dpi_x / 2) << p.name;
        EXPECT_LE(a.offset_x + right, paper_width - a.dpi_x / 2) << p.name;
        EXPECT_LE(right, a.width) << p.name;
        EXPECT_GE(a.offset_y + l.top, a.dpi_y / 2) << p.name;
        EXPECT_LE(a.offset_y + bottom, paper_height - a.dpi_y / 2) << p.name;
        // The columns use the width: less than a column of it is left over.
        EXPECT_LT(std::min(a.width, paper_width - a.dpi_x / 2 - a.offset_x) - std::max(0, a.dpi_x / 2 - a.offset_x) - (right - l.left),
                  static_cast<int>(report::page_columns))
            << p.name;
        // Six lines an inch when they fit, closer when they do not.
        EXPECT_LE(l.line_height, a.dpi_y / 6) << p.name;
        if (p.lines <= 60) {
            EXPECT_EQ(l.line_height, a.dpi_y / 6) << p.name;
        }
        // The font's advance fits a column, and its em a line.
        EXPECT_LE(l.font_height * 6 * a.dpi_x / (10 * a.dpi_y), l.cell_width) << p.name;
        if (l.font_height < l.line_height) {
            EXPECT_GE((l.font_height + 2) * 6 * a.dpi_x / (10 * a.dpi_y), l.cell_width) << p.name << ": a font too small for its column";
        }
        EXPECT_LE(l.font_height, l.line_height) << p.name;
        EXPECT_LT(2 * l.double_gap + l.pen_width, std::min(l.cell_width, l.line_height) / 2) << p.name;
    }
}

const char32_t box_glyphs[] = U"─│┌┐└┘├┤┬┴┼═║╔╗╚╝╠╣╦╩╬╒╓╕╖╘╙╛╜╞╟╡╢╤╥╧╨╪╫";

// Where a glyph's strokes cross one edge of the cell: the position along that edge of each.
std::multiset<int> crossings(const std::vector<Stroke>& strokes, char edge, const PageLayout& l) {
    std::multiset<int> at;
    for (const Stroke& s : strokes) {
        for (const auto& [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}}) {
            if (edge == 'L' && x == 0) at.insert(y);
            if (edge == 'R' && x == l.cell_width) at.insert(y);
            if (edge == 'U' && y == 0) at.insert(x);
            if (edge == 'D' && y == l.line_height) at.insert(x);
        }
    }
    return at;
}

bool on_stroke(int x, int y, const Stroke& s) {
    return std::min(s.x1, s.x2) <= x && x <= std::max(s.x1, s.x2) && std::min(s.y1, s.y2) <= y && y <= std::max(s.y1, s.y2);
}

TEST(DrawnPage, BoxStrokesJoinTheirNeighboursAndEachOther) {
    const PageLayout l = host::lay_out_page({2479, 3508, 0, 0, 2479, 3508, 300, 300}, 80, 66);
    const int mx = l.cell_width / 2, my = l.line_height / 2, g = l.double_gap;
    const std::multiset<int> none, single_x{mx}, single_y{my}, double_x{mx - g, mx + g}, double_y{my - g, my + g};
    // The arms each glyph's name promises, as the strokes reaching each edge.
    struct Sides {
        char32_t glyph;
        const char* arms;  // left, right, up, down: '-' none, '1' single, '2' double
    };
    const Sides expected[] = {
        {U'─', "11--"}, {U'│', "--11"}, {U'┌', "-1-1"}, {U'┐', "1--1"}, {U'└', "-11-"}, {U'┘', "1-1-"}, {U'├', "-111"},
        {U'┤', "1-11"}, {U'┬', "11-1"}, {U'┴', "111-"}, {U'┼', "1111"}, {U'═', "22--"}, {U'║', "--22"}, {U'╔', "-2-2"},
        {U'╗', "2--2"}, {U'╚', "-22-"}, {U'╝', "2-2-"}, {U'╠', "-222"}, {U'╣', "2-22"}, {U'╦', "22-2"}, {U'╩', "222-"},
        {U'╬', "2222"}, {U'╒', "-2-1"}, {U'╓', "-1-2"}, {U'╕', "2--1"}, {U'╖', "1--2"}, {U'╘', "-21-"}, {U'╙', "-12-"},
        {U'╛', "2-1-"}, {U'╜', "1-2-"}, {U'╞', "-211"}, {U'╟', "-122"}, {U'╡', "2-11"}, {U'╢', "1-22"}, {U'╤', "22-1"},
        {U'╥', "11-2"}, {U'╧', "221-"}, {U'╨', "112-"}, {U'╪', "2211"}, {U'╫', "1122"},
    };
    ASSERT_EQ(std::size(expected), std::size(box_glyphs) - 1);
    for (const auto& e : expected) {
        const std::string name = report::to_utf8(std::u32string(1, e.glyph));
        ASSERT_TRUE(host::is_box_drawing(e.glyph)) << name;
        const auto strokes = host::box_strokes(e.glyph, l);
        // Joins with the next cell: the same crossings on the shared edge as its neighbour has.
        const char edges[] = {'L', 'R', 'U', 'D'};
        for (int side = 0; side < 4; ++side) {
            const bool across_x = edges[side] == 'U' || edges[side] == 'D';
            const std::multiset<int>& want = e.arms[side] == '-'   ? none
                                             : e.arms[side] == '1' ? (across_x ? single_x : single_y)
                                                                   : (across_x ? double_x : double_y);
            EXPECT_EQ(crossings(strokes, edges[side], l), want) << name << " at edge " << edges[side];
        }
        // Joined within the cell: every stroke's inner end lies on another stroke, and all stay inside.
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            const Stroke& s = strokes[i];
            EXPECT_TRUE(s.x1 >= 0 && s.x2 >= 0 && s.x1 <= l.cell_width && s.x2 <= l.cell_width && s.y1 >= 0 && s.y2 >= 0 &&
                        s.y1 <= l.line_height && s.y2 <= l.line_height)
                << name << " stroke " << i << " leaves the cell";
            bool met = false;
            for (std::size_t j = 0; j < strokes.size(); ++j) met = met || (j != i && on_stroke(s.x2, s.y2, strokes[j]));
            EXPECT_TRUE(met) << name << ": stroke " << i << " ends at " << s.x2 << "," << s.y2 << " touching nothing";
        }
    }
    EXPECT_FALSE(host::is_box_drawing(U'A'));
    EXPECT_FALSE(host::is_box_drawing(U'√'));
    EXPECT_FALSE(host::is_box_drawing(U'█'));
    EXPECT_TRUE(host::box_strokes(U' ', l).empty());
}

// The corners of a double box are closed: the outer lines meet at the outer corner.
TEST(DrawnPage, DoubleCornersCloseOnTheOutside) {
    const PageLayout l = host::lay_out_page({2479, 3508, 0, 0, 2479, 3508, 300, 300}, 80, 66);
    const int mx = l.cell_width / 2, my = l.line_height / 2, g = l.double_gap;
    const auto strokes = host::box_strokes(U'╔', l);
    const auto ends_at = [&](int x, int y) {
        return std::count_if(strokes.begin(), strokes.end(), [&](const Stroke& s) { return s.x2 == x && s.y2 == y; });
    };
    EXPECT_EQ(ends_at(mx - g, my - g), 2) << "the outer corner";
    EXPECT_EQ(ends_at(mx + g, my + g), 2) << "the inner corner";
}

}  // namespace
