// Line order, and changes to a side that keep its list showing exactly its
// lines, row k showing line k.
//
// Line order is what Sort side gives: ascending by byte value of the whole
// line, then, when the last line is the ending-balance line and there are at
// least two lines, that line moved to the front. Adding or removing one line
// keeps that order by moving only what must move, instead of sorting the whole
// side again, so that a full side stays quick to work. None of these touch
// the list's repainting: callers suspend it around a whole change.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "worksheet/state.h"

namespace worksheet {

// Sort side, on lines alone.
void sort_lines(LineList& lines);

// Whether `lines` already are what sort_lines would make of them.
bool in_line_order(const LineList& lines);

// Sets the side's running sum of entry amounts from its lines.
void recount_lines_sum(Side& side);

// Empties the side's list and shows every line again. Callers suspend the
// list's repainting around it.
void show_all_lines(Side& side);

// Position (0-based) of the first line whose key field is `key6`, in line
// order, if any.
std::optional<std::size_t> find_key(const Side& side, std::string_view key6);

// Adds a line and puts the side in line order (a new entry).
void insert_in_line_order(Side& side, std::string line);

// Puts a new text in line `position` (0-based) where the old one stood.
void replace_line(Side& side, std::size_t position, std::string line);

// Removes line `position` (0-based). With `then_sort`, the side is put back
// in line order afterwards, as deleting an entry does; without it the other
// lines simply move up, as clearing a check does.
void remove_line(Side& side, std::size_t position, bool then_sort);

}  // namespace worksheet
