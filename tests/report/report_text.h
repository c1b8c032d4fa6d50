// Reading a report back: its lines, the pages it breaks into, and the
// print-run fixture shared by the report suites.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace report_testing {

// The lines between CR LF ends; a report always ends with one.
std::vector<std::string> lines_of(std::string_view report);

inline constexpr std::string_view heading_start = "\x1B\x6B\x42\x1B\x22\x79";
inline const std::string filler = std::string(39, ' ') + "\xB3";

struct Page {
    std::string page_text;  // what follows "Page " in the heading
    int entry_lines = 0;    // body lines below the heading
    int fillers = 0;        // filler lines before the totals (last page only)
};

// Splits a report at its page headings. A page's entry lines are the lines
// between its heading (and, on page 1, the ending-balance line) and the next
// form feed, filler or totals rule.
std::vector<Page> pages_of(std::string_view report);

// The first line that starts with `prefix`; empty when none does.
std::string line_starting(std::string_view report, std::string_view prefix);

// Columns from..from + width - 1 (from 1) of a line, blanks removed at both ends.
std::string columns(std::string_view line, std::size_t from, std::size_t width);

std::string as_text(const testing_support::Bytes& bytes);

// One whole print run over the worksheet open in `dir`: `date` answers the
// date prompt (empty text cancels) and `choice` the printer selection. The
// report file's bytes afterwards.
std::string print(const testing_support::TempDir& dir, const std::string& date = "03-07-2004",
                  const std::string& choice = "");

// Forgets every headless script and record.
void reset_headless();

}  // namespace report_testing
