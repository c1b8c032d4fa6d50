#include "worksheet/side_order.h"

#include <algorithm>
#include <cstdint>

#include "common/text.h"
#include "platform/ui.h"
#include "worksheet/balances.h"
#include "worksheet/lines.h"

namespace worksheet {

namespace {

bool less(const std::string& a, const std::string& b) { return common::bytes_less(a, b); }

// Whether the ending-balance line stands in front out of byte order, in
// lines that are in line order.
bool ending_moved_to_front(const LineList& lines) {
    const std::size_t n = lines.size();
    return n >= 2 && is_ending_line(lines[0]) && !less(lines[0], lines[n - 1]);
}

// The k-th line in plain byte order, for lines in line order.
const std::string& sorted_at(const LineList& lines, bool moved, std::size_t k) {
    if (!moved) return lines[k];
    return k == lines.size() - 1 ? lines[0] : lines[k + 1];
}

// The two primitive changes; each keeps the list row for row with the lines.
void insert_at(Side& side, std::size_t position, std::string line) {
    platform::list_insert_row(side.list, static_cast<int>(position) + 1, line);
    side.lines_sum.add(line_amount(line));
    side.lines.insert(position, std::move(line));
}

void erase_at(Side& side, std::size_t position) {
    platform::list_delete_row(side.list, static_cast<int>(position) + 1);
    side.lines_sum.subtract(entry_amount(side.lines, position));
    side.lines.erase(position);
}

// A line taken out at `from` and put back at `to` (counted without it): its
// row goes with it, and so does what it carries.
void move_at(Side& side, std::size_t from, std::size_t to) {
    platform::list_delete_row(side.list, static_cast<int>(from) + 1);
    side.lines.move(from, to);
    platform::list_insert_row(side.list, static_cast<int>(to) + 1, side.lines[to]);
}

// The k-th line's head in plain byte order, for lines in line order.
std::uint64_t sorted_head(const LineList& lines, bool moved, std::size_t k) {
    if (!moved) return lines.head(k);
    return k == lines.size() - 1 ? lines.head(0) : lines.head(k + 1);
}

// A key field (6 bytes) as a head's first 6 bytes would hold it.
std::uint64_t key_head(std::string_view key6) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 6; ++i) head = head << 8 | (i < key6.size() ? static_cast<unsigned char>(key6[i]) : 0u);
    return head;
}

// Lines in byte order whose last one is the ending-balance line: move it to
// the front, as Sort side does.
void move_ending_to_front_if_last(Side& side) {
    const std::size_t n = side.lines.size();
    if (n >= 2 && is_ending_line(side.lines[n - 1])) move_at(side, n - 1, 0);
}

void sort_and_show(Side& side) {
    sort_lines(side.lines);
    show_all_lines(side);
    side.in_line_order = true;
}

}  // namespace

void sort_lines(LineList& lines) {
    // Files this module wrote load in line order already: one look instead of a sort.
    if (in_line_order(lines)) return;
    lines.sort(less);
    if (lines.size() >= 2 && is_ending_line(lines.back())) lines.move_last_to_front();
}

bool in_line_order(const LineList& lines) {
    const std::size_t n = lines.size();
    if (n < 2) return true;
    const auto ascending_from = [&](std::size_t first) {
        for (std::size_t i = first + 1; i < n; ++i) {
            if (less(lines[i], lines[i - 1])) return false;
        }
        return true;
    };
    // Plain byte order, unless its last line is an ending balance (Sort side
    // would move it to the front)...
    if (!is_ending_line(lines[n - 1]) && ascending_from(0)) return true;
    // ...or byte order with its greatest line, an ending balance, moved to the front.
    return is_ending_line(lines[0]) && !less(lines[0], lines[n - 1]) && ascending_from(1);
}

void recount_lines_sum(Side& side) { side.lines_sum = sum_of_lines(side); }

void show_all_lines(Side& side) {
    for (int row = platform::list_row_count(side.list); row >= 1; --row) platform::list_delete_row(side.list, row);
    for (const auto& line : side.lines) platform::list_add_row(side.list, line);
}

std::optional<std::size_t> find_key(const Side& side, std::string_view key6) {
    const auto& lines = side.lines;
    if (!side.in_line_order) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (line_key(lines[i]) == key6) return i;
        }
        return std::nullopt;
    }
    // In line order the key fields ascend, but for an ending-balance line
    // moved to the front; a search by halves finds the first match.
    const bool moved = ending_moved_to_front(lines);
    if (moved && line_key(lines[0]) == key6) return 0;
    std::size_t low = moved ? 1 : 0;
    std::size_t high = lines.size();
    // Heads decide where they differ; only equal heads need the texts.
    const std::uint64_t wanted = key_head(key6);
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const std::uint64_t at = lines.head(mid) >> 16;
        if (at != wanted ? at < wanted : common::bytes_less(line_key(lines[mid]), key6)) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    if (low < lines.size() && line_key(lines[low]) == key6) return low;
    return std::nullopt;
}

void insert_in_line_order(Side& side, std::string line) {
    if (!side.in_line_order) {
        side.lines_sum.add(line_amount(line));
        side.lines.push_back(line);
        sort_and_show(side);
        return;
    }
    const std::size_t n = side.lines.size();
    const bool moved = ending_moved_to_front(side.lines);

    // Where the line goes in plain byte order: after every line not above it.
    std::size_t low = 0;
    std::size_t high = n;
    const std::uint64_t head = line_head(line);
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const std::uint64_t at = sorted_head(side.lines, moved, mid);
        if (at != head ? head < at : less(line, sorted_at(side.lines, moved, mid))) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    const std::size_t place = low;

    if (moved && place < n) {
        // The ending-balance line stays the greatest, so stays in front.
        insert_at(side, place + 1, std::move(line));
    } else if (moved) {
        // The new line sorts above the ending-balance line: back to byte
        // order first, then Sort side's move applies to the new last line.
        move_at(side, 0, n - 1);
        insert_at(side, n, std::move(line));
        move_ending_to_front_if_last(side);
    } else {
        insert_at(side, place, std::move(line));
        move_ending_to_front_if_last(side);
    }
}

void replace_line(Side& side, std::size_t position, std::string line) {
    if (side.in_line_order) {
        // The key, and so the place, is unchanged; only an odd side (a key
        // held twice) can have the new text out of byte order.
        const std::size_t n = side.lines.size();
        const bool moved = ending_moved_to_front(side.lines);
        const std::size_t k = !moved ? position : (position == 0 ? n - 1 : position - 1);
        const bool after_previous = k == 0 || !less(line, sorted_at(side.lines, moved, k - 1));
        const bool before_next = k + 1 >= n || !less(sorted_at(side.lines, moved, k + 1), line);
        side.in_line_order = after_previous && before_next;
    }
    platform::list_delete_row(side.list, static_cast<int>(position) + 1);
    platform::list_insert_row(side.list, static_cast<int>(position) + 1, line);
    // The new text carries no stored amount: the old line leaves with its own.
    side.lines_sum.subtract(entry_amount(side.lines, position));
    side.lines_sum.add(line_amount(line));
    side.lines.replace(position, std::move(line));
}

void remove_line(Side& side, std::size_t position, bool then_sort) {
    if (!side.in_line_order) {
        erase_at(side, position);
        if (then_sort) sort_and_show(side);
        return;
    }
    const bool moved = ending_moved_to_front(side.lines);
    erase_at(side, position);
    // Removing a line from lines in byte order leaves them in byte order;
    // only the ending-balance rule can then ask for one more move.
    if (moved && position > 0) return;
    const std::size_t n = side.lines.size();
    if (n >= 2 && is_ending_line(side.lines[n - 1])) {
        if (then_sort) {
            move_ending_to_front_if_last(side);
        } else {
            side.in_line_order = false;
        }
    }
}

}  // namespace worksheet
