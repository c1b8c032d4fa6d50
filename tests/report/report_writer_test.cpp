// The writer over entries held in memory: page breaks, fillers, page
// numbers, classification and totals. The exact bytes of whole reports are
// checked against the golden files in print_run_test.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "report/report_writer.h"
#include "tests/report/report_text.h"
#include "worksheet/state.h"

namespace {

using namespace report_testing;
using report::EntryView;

// The two sides the body reads, in memory.
struct Sides {
    std::vector<EntryView> bank;
    std::vector<EntryView> book;
    const std::vector<EntryView>& of(int side) const { return side == worksheet::bank_side ? bank : book; }
};

int count(void* sides, int side) { return static_cast<int>(static_cast<const Sides*>(sides)->of(side).size()); }

// Positions count from 1. One outside the side is reported as a test failure here, so a writer
// that asks for too many entries is caught even when its output looks right.
bool take(void* sides, int side, int position, EntryView& entry) {
    const auto& entries = static_cast<const Sides*>(sides)->of(side);
    if (position < 1 || position > static_cast<int>(entries.size())) {
        ADD_FAILURE() << "entry " << position << " of " << entries.size() << " taken";
        return false;
    }
    entry = entries[static_cast<std::size_t>(position - 1)];
    return true;
}

// n entries; every `zero_every`-th one (when not 0) has amount 0.
std::vector<EntryView> entries(int n, const char* key = "101   ", common::Cents amount = 100, int zero_every = 0) {
    // Counting from 1 puts the zeros at whole multiples: 60 entries with zero_every 5 have zeros
    // at 5, 10 and so on to 60, which leaves 48 that print.
    std::vector<EntryView> out;
    for (int k = 1; k <= n; ++k) {
        out.push_back({key, "Check to a supplier ", zero_every != 0 && k % zero_every == 0 ? 0 : amount});
    }
    return out;
}

// Takes the sides by value because the entry source needs a non-const pointer; the caller's const
// data stays untouched, and the copy lives until the report is written.
std::string write(Sides sides, const report::ReportHeading& heading = {"03-07-2004", "1010", 0, 0}) {
    report::TextSink sink = report::memory_sink();
    report::write_report(sink, heading, report::EntrySource{&sides, count, take});
    return sink.bytes;
}

struct PageCase {
    const char* name;
    std::vector<EntryView> bank;
    std::vector<EntryView> book;
    std::vector<int> entry_lines;  // per page
    int fillers;                   // on the last page
};

// Page 1 takes 48 entry lines and later pages 49, so full_pages(8) stands for 48 + 8 * 49 = 440
// entries.
std::vector<int> full_pages(int later_pages) {
    std::vector<int> lines{48};
    lines.insert(lines.end(), static_cast<std::size_t>(later_pages), 49);
    return lines;
}

TEST(ReportWriterTest, BreaksPagesAndPlacesTheTotals) {
    auto with = [](std::vector<int> lines, std::initializer_list<int> more) {
        lines.insert(lines.end(), more);
        return lines;
    };
    // The counter stands at 8 before the first entry of page 1 and at 7 on later pages, and each
    // entry line adds 1. A body ending below 30 is filled to 30, one ending at 30 to 48 is filled
    // to 49, and from 49 on the totals move to a new page. So 21 lines end at 29 and need 1
    // filler, 22 end at 30 and need 19, and 3 lines on a later page end at 10 and need 20.
    const PageCase cases[] = {
        {"no entries", {}, {}, {0}, 22},
        {"body ends at counter 29: fillers to 30", entries(21), entries(21), {21}, 1},
        {"body ends at counter 30: fillers to 49", entries(22), {}, {22}, 19},
        {"body ends at counter 48", {}, entries(40), {40}, 1},
        {"body ends at counter 49: totals on a new page", entries(41), entries(3), {41, 0}, 23},
        {"body ends at counter 55", entries(20), entries(47), {47, 0}, 23},
        {"page 1 holds 48 lines, heading even with nothing after", entries(48), entries(48), {48, 0}, 23},
        {"later pages hold 49 lines", entries(100), {}, {48, 49, 3}, 20},
        {"book side longer over pages", entries(60), entries(97), {48, 49, 0}, 23},
        {"left-out entries take no line", entries(60, "101   ", 100, 5), {}, {48, 0}, 23},
        {"a tenth page", entries(440), entries(17), with(full_pages(8), {0}), 23},
    };
    for (const auto& c : cases) {
        // The longer side sets the number of body lines: 60 bank and 97 book entries fill 48 + 49
        // lines, and the totals get a page of their own.
        const Sides sides{c.bank, c.book};
        const auto pages = pages_of(write(sides));
        std::vector<int> lines;
        for (const auto& page : pages) lines.push_back(page.entry_lines);
        EXPECT_EQ(lines, c.entry_lines) << c.name;
        // Stops before back() is called on an empty vector.
        ASSERT_FALSE(pages.empty()) << c.name;
        EXPECT_EQ(pages.back().fillers, c.fillers) << c.name;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].page_text, std::to_string(p + 1)) << c.name;
            if (p + 1 < pages.size()) {
                EXPECT_EQ(pages[p].fillers, 0) << c.name << " page " << p + 1;
            }
        }
    }
}

TEST(ReportWriterTest, LaterPagesStartWithAFormFeedLine) {
    const Sides sides{entries(48), {}};
    const auto lines = lines_of(write(sides));
    const std::vector<std::string> second_heading_start{"\x0C", std::string(heading_start)};
    // Heading lines 2 to 13 and the ending balances on page 1, then 48 entries.
    ASSERT_GT(lines.size(), 75u);
    // Page 1 takes 12 heading lines, 1 ending-balance line and 48 entries, so index 61 is the form
    // feed and 62 the start of the second heading. The page number follows 5 lines later at 67,
    // and the closing rule 11 lines later at 73.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 61, lines.begin() + 63), second_heading_start);
    EXPECT_EQ(lines[67], std::string(71, ' ') + "\x1B\x6A\x24Page 2");
    EXPECT_EQ(lines[73], std::string(39, '\xC4') + "\xC5" + std::string(40, '\xC4'));
    EXPECT_EQ(lines[74], filler) << "page 2 has no ending-balance line";
}

TEST(ReportWriterTest, PageNumbersAreNotPadded) {
    Sides sides{entries(440), {}};
    const std::string report = write(sides);
    report::TextSink sink = report::memory_sink();
    // write_report returns the number of pages. 440 entries fill nine pages exactly, so the tenth
    // holds the totals without an entry.
    EXPECT_EQ(report::write_report(sink, {"03-07-2004", "1010", 0, 0}, report::EntrySource{&sides, count, take}), 10);
    // The line end on both sides of the pattern pins the whole line, so a padded number such as
    // "Page  9" would not match.
    EXPECT_NE(report.find("\r\n" + std::string(71, ' ') + "\x1B\x6A\x24Page 10\r\n"), std::string::npos);
    EXPECT_NE(report.find("\r\n" + std::string(71, ' ') + "\x1B\x6A\x24Page 9\r\n"), std::string::npos);
}

struct KindCase {
    const char* key;
    bool check;
};

TEST(ReportWriterTest, BankEntriesAreChecksWhenTheirKeyReadsAsANumberOtherThan0) {
    // A sign, leading zeros, surrounding blanks and an exponent still read as a number. A key that
    // reads as zero, holds letters such as DP0115, or has no digits does not count as a check.
    const KindCase cases[] = {
        {"101   ", true},  {"00017 ", true},  {"  12  ", true}, {"-5    ", true},  {"1E2   ", true},
        {"0     ", false}, {"0.00  ", false}, {"DP0115", false}, {"ADJ1  ", false}, {".     ", false},
        {"/12   ", false},
    };
    for (const auto& c : cases) {
        const Sides sides{entries(1, c.key, 1234), {}};
        const std::string report = write(sides);
        // The single entry of 12.34 must land in exactly one of the two bank totals, with 0.00 in
        // the other.
        EXPECT_EQ(columns(line_starting(report, "TOTAL OUTSTANDING CKS:"), 29, 10), c.check ? "12.34" : "0.00") << c.key;
        EXPECT_EQ(columns(line_starting(report, "TOTAL D.I.T. + ADJMTS:"), 29, 10), c.check ? "0.00" : "12.34") << c.key;
    }
}

struct TotalsCase {
    const char* name;
    common::Cents bank_ending, book_ending;
    std::vector<EntryView> bank, book;
    const char* bank_adjusted;
    const char* book_adjusted;
    const char* difference;  // nullptr: no difference line
};

TEST(ReportWriterTest, AdjustedBalancesAndTheirDifference) {
    // Adjusted balance is the ending balance plus the side's entries with their stored signs:
    // 10.00 - 1.00 + 0.50 = 9.50 for the bank and 9.00 + 0.50 = 9.50 for the book. The difference
    // is bank minus book, and its line is left out when it is zero. Entries with the key ~~~~~~
    // add nothing to either side.
    const TotalsCase cases[] = {
        {"balanced", 1000, 900, {{"101   ", "a", -100}, {"DP1   ", "b", 50}}, {{"X     ", "c", 50}}, "9.50", "9.50", nullptr},
        {"bank a cent above", 1, 0, {}, {}, "0.01", "0.00", "0.01"},
        {"bank a cent below", 0, 1, {}, {}, "0.00", "0.01", "-0.01"},
        {"signs as stored", -500, 0, {{"101   ", "a", -250}}, {{"X     ", "c", -750}}, "-7.50", "-7.50", nullptr},
        {"left-out entries count nothing", 0, 0, {{"~~~~~~", "e", 5000}, {"101   ", "z", 0}},
         {{"~~~~~~", "e", 7000}, {"X     ", "z", 0}}, "0.00", "0.00", nullptr},
    };
    for (const auto& c : cases) {
        const Sides sides{c.bank, c.book};
        const std::string report = write(sides, {"d", "1010", c.bank_ending, c.book_ending});
        const std::string adjusted = line_starting(report, "ADJUSTED BALANCE:");
        EXPECT_EQ(columns(adjusted, 29, 10), c.bank_adjusted) << c.name;
        EXPECT_EQ(columns(adjusted, 71, 10), c.book_adjusted) << c.name;
        // The difference is printed on the book side, so its line begins with the blank bank half
        // and the bar, which is the filler text.
        const std::string difference = line_starting(report, filler + "DIFFERENCE");
        // "none" takes the place of both a missing line and a null expectation, so a null pointer
        // is never compared as a string.
        EXPECT_EQ(difference.empty() ? "none" : columns(difference, 71, 10), c.difference ? c.difference : "none")
            << c.name;
    }
}

TEST(ReportWriterTest, HugeAmountsStayWithinTheRangeOfCents) {
    constexpr auto most = std::numeric_limits<common::Cents>::max();
    constexpr auto least = std::numeric_limits<common::Cents>::min();
    // Each pair of equal extremes would overflow when added. Wrapped sums would print as -0.02 for
    // the two largest amounts and 0.00 for the two smallest; the expected texts are the first ten
    // characters of the range limits.
    const Sides sides{{{"101   ", "a", most}, {"101   ", "b", most}, {"DP    ", "c", least}, {"DP    ", "d", least}},
                      {{"X     ", "e", most}, {"X     ", "f", most}}};
    const std::string report = write(sides, {"d", "1010", least, least});
    // Sums stop at the edge of the range instead of wrapping round to the other sign.
    EXPECT_EQ(columns(line_starting(report, "TOTAL OUTSTANDING CKS:"), 29, 10), "92,233,720");
    EXPECT_EQ(columns(line_starting(report, "TOTAL D.I.T. + ADJMTS:"), 29, 10), "-92,233,72");
    EXPECT_EQ(columns(line_starting(report, "TOTAL OUTSTANDING CKS:"), 71, 10), "92,233,720");
    // The report still runs to its closing form feed after the sums have hit the limits.
    EXPECT_TRUE(report.ends_with("\x0C\r\n"));
}

TEST(ReportWriterTest, EachRunStartsAfresh) {
    const Sides sides{entries(60), entries(3, "X     ", -5)};
    const std::string first = write(sides);
    // Page number, line counter and totals must not carry over from one run to the next, or the
    // second report would differ.
    EXPECT_EQ(write(sides), first);
}

}  // namespace
