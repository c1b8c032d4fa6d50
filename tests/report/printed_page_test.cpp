// The pages a text printer makes of a report file: the goldens and a long
// report written by the report writer, and the printer's own controls.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "report/printed_page.h"
#include "report/report_writer.h"
#include "report/text_sink.h"
#include "worksheet/state.h"

namespace {

using report::PrintedPage;
using report::render_pages;

// Reads the golden as raw bytes, so its CR LF ends and control bytes stay as stored. A file that
// cannot be opened gives an empty string, for which render_pages makes no pages, so the page count
// assertion fails.
std::string golden(const std::string& name) {
    std::ifstream in(std::string(LEDGPAIR_REPORT_GOLDEN_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A report of `bank` and `book` checks of 1.00 each, as the writer makes it.
struct Sides {
    int bank;
    int book;
};
int count(void* sides, int side) {
    const auto* s = static_cast<const Sides*>(sides);
    return side == worksheet::bank_side ? s->bank : s->book;
}
// Keys follow the position, so a printed key tells which entry a line holds: position 1 is 1001,
// position 49 is 1049.
bool take(void*, int, int position, report::EntryView& entry) {
    entry = {std::to_string(1000 + position), "Check to a supplier ", 100};
    return true;
}
// The entry source holds only the address of `sides`, which must therefore live until write_report
// has returned.
std::string long_report(int bank, int book) {
    Sides sides{bank, book};
    report::TextSink sink = report::memory_sink();
    report::write_report(sink, {"Q4 2004", "1010", 1234, -5}, report::EntrySource{&sides, count, take});
    return sink.bytes;
}

// A line past the end of the page reads as empty, so a short page fails a comparison instead of
// being indexed out of range.
std::u32string line(const PrintedPage& page, std::size_t n) { return n < page.lines.size() ? page.lines[n] : U""; }

// What every page of a report holds, whatever its entries.
void expect_report_page(const PrintedPage& page, std::size_t number, const std::u32string& date, const std::string& name) {
    const std::string where = name + " page " + std::to_string(number);
    // A failed ASSERT leaves this helper only; the calling test goes on with its next statement.
    ASSERT_GE(page.lines.size(), 13u) << where;
    EXPECT_TRUE(page.ended_by_form_feed) << where;
    // The two control lines print nothing; the date and the page number share a line.
    EXPECT_EQ(line(page, 0), U"") << where;
    EXPECT_EQ(line(page, 1), U"") << where;
    const std::string digits = std::to_string(number);
    const std::u32string page_text = U"Page " + std::u32string(digits.begin(), digits.end());
    // The page number starts in column 72: 03-07-2004 has 10 characters, so 61 blanks follow it. A
    // date longer than 71 would make the unsigned subtraction wrap.
    EXPECT_EQ(line(page, 2), date + std::u32string(71 - date.size(), U' ') + page_text) << where;
    EXPECT_EQ(line(page, 3), U"                    B A N K    R E C O N C I L I A T I O N") << where;
    EXPECT_EQ(line(page, 5), std::u32string(39, U'─') + U"┬" + std::u32string(40, U'─')) << where;
    EXPECT_EQ(line(page, 7), U"Key    Description      √      Amount  │Key    Description       √       Amount") << where;
    for (const auto& l : page.lines) {
        EXPECT_LE(l.size(), report::page_columns) << where;
        for (const char32_t c : l) EXPECT_GE(c, U' ') << where << ": a control character is left";
    }
}

TEST(TextPrinterTest, GoldenReportsAreOnePageEach) {
    for (const char* name : {"equal_sides.txt", "bank_longer.txt", "book_longer.txt", "cut_amounts.txt"}) {
        const auto pages = render_pages(golden(name));
        ASSERT_EQ(pages.size(), 1u) << name;
        expect_report_page(pages[0], 1, U"03-07-2004", name);
        EXPECT_EQ(pages[0].lines.back(), std::u32string(39, U'─') + U"┴" + std::u32string(40, U'─')) << name;
    }
}

TEST(TextPrinterTest, LongReportGivesAPageAtEveryFormFeed) {
    // The longer side sets the length: 100 body lines are 48 + 49 + 3 over three pages, so pages 2
    // and 3 open with entries 49 and 98.
    const auto pages = render_pages(long_report(100, 10));
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t p = 0; p < pages.size(); ++p) expect_report_page(pages[p], p + 1, U"Q4 2004", "long report");
    // Page 1 holds the ending balances and 48 entries, page 2 the next 49.
    EXPECT_EQ(line(pages[0], 9).substr(0, 40), U"       ENDING BALANCE:           12.34 │");
    EXPECT_EQ(line(pages[0], 10).substr(0, 11), U"1001   Chec");
    EXPECT_EQ(line(pages[1], 9).substr(0, 11), U"1049   Chec");
    EXPECT_EQ(line(pages[2], 9).substr(0, 11), U"1098   Chec");
}

TEST(TextPrinterTest, PrinterControls) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::vector<std::u32string>> pages;
    };
    // Blanks move the print position without erasing: after the reverse feed, six blanks pass over
    // "left" and two more columns before "right" is printed. The CR LF that follows a form feed
    // adds no line to the new page, and text after the last form feed makes a page even without a
    // line end.
    const Case cases[] = {
        {"nothing", "", {}},
        {"text without a form feed is one page", "ab\r\ncd\r\n", {{U"ab", U"cd"}}},
        {"reverse feed prints over the line before", "left\r\n\x1Bj$      right\r\n", {{U"left  right"}}},
        {"escape modes print nothing", "\x1BkB\x1B\"y\x1B@x\r\n", {{U"x"}}},
        {"carriage return alone prints over", "abc\rX\r\n", {{U"Xbc"}}},
        {"code page 437", "\xB3\xC4\xFB\xDB\x9C\r\n", {{U"│─√█£"}}},
        {"past column 80 is dropped", std::string(85, 'x') + "\r\n", {{std::u32string(80, U'x')}}},
        {"two form feeds give an empty page", "a\r\n\x0C\r\n\x0C\r\nb", {{U"a"}, {}, {U"b"}}},
        {"an escape at the very end", "a\x1B", {{U"a"}}},
        {"a reverse feed past the top stays on the first line", "\x1Bj\xFFtop\r\n", {{U"top"}}},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<std::u32string>> got;
        for (const auto& page : render_pages(c.bytes)) got.push_back(page.lines);
        EXPECT_EQ(got, c.pages) << c.name;
    }
}

TEST(TextPrinterTest, TerminalTextShowsFormFeedsAsRules) {
    std::string rule;
    // The rule character takes several bytes in UTF-8, so it is appended as a string 80 times; a
    // count-and-char constructor could not build it.
    for (int i = 0; i < 80; ++i) rule += "═";
    EXPECT_EQ(report::render_printout("a\r\n\x0C\r\nb\x9C\r\n"), "a\n" + rule + "\nb£\n");
}

}  // namespace
