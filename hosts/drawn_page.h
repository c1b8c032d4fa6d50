// How the text-printing library draws a page of a report on a printer that
// takes no raw text: where the 80 columns and the lines go on the paper, and
// the box-drawing characters as strokes through their whole cells, so that
// the lines of neighbouring cells join where a font's glyphs would leave gaps.
// All in device pixels; nothing here touches the printer.
#pragma once

#include <cstddef>
#include <vector>

namespace host {

// The printer's drawing surface, as its device context reports it.
struct PrintableArea {
    int width = 0, height = 0;              // the printable area (HORZRES, VERTRES)
    int offset_x = 0, offset_y = 0;         // its corner on the paper (PHYSICALOFFSETX, -Y)
    int paper_width = 0, paper_height = 0;  // 0 when not reported: the paper is the printable area
    int dpi_x = 0, dpi_y = 0;
};

// Relative to the printable area's corner, where the device context's origin is.
struct PageLayout {
    int left = 0, top = 0;  // the first line's first cell
    int cell_width = 1;     // one column
    int line_height = 1;    // one line
    int font_height = 1;    // the fixed-pitch font's em height
    int pen_width = 1;      // of the box-drawing strokes
    int double_gap = 1;     // half the distance between the two strokes of a double line
};

inline constexpr int margin_per_inch_fraction = 2;  // half an inch on every side of the paper
inline constexpr int lines_per_inch = 6;            // the spacing a page gets when its lines leave room
// A fixed-pitch face's advance is 0.6 of its em ("Courier New": 1229 of 2048).
inline constexpr int advance_per_em_tenths = 6;

// `columns` columns across the width inside the margins, and `lines` lines
// down the height inside them, at six lines an inch unless that does not fit.
PageLayout lay_out_page(const PrintableArea& area, std::size_t columns, std::size_t lines);

struct Stroke {
    int x1, y1, x2, y2;  // from the first point to the second, relative to the cell's top-left
};

bool is_box_drawing(char32_t glyph);

// The strokes of a box-drawing character in a cell of the layout's size: each
// arm reaches the cell's edge at its middle (a single line) or at the middle
// plus and minus the double gap (a double line). Empty for other characters.
std::vector<Stroke> box_strokes(char32_t glyph, const PageLayout& layout);

}  // namespace host
