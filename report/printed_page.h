// What a text printer makes of a report file: code page 437 mapped to
// Unicode, the printer's control sequences taken out, its reverse line feeds
// applied (so a line can print over the one before: the date and the page
// number share a line), a new page at every form feed, 80 columns a line.
// The terminal view, the PDF and the drawn printout all start from these pages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace report {

inline constexpr std::size_t page_columns = 80;

// One printed page, line by line, each line without its trailing blanks and
// at most `page_columns` characters (a printer drops what passes its margin).
struct PrintedPage {
    std::vector<std::u32string> lines;
    bool ended_by_form_feed = false;  // only the last page may end without one
};

std::vector<PrintedPage> render_pages(std::string_view bytes);

// The pages as UTF-8 text for a terminal: each form feed shown as a rule.
std::string render_printout(std::string_view bytes);

char32_t cp437_to_unicode(unsigned char byte);
std::string to_utf8(std::u32string_view text);

}  // namespace report
