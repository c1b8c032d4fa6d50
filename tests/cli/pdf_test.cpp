// The report as a PDF, read back with poppler's tools as a user's viewer
// would show it: its pages, its text, its page size, where the ink falls.
// The tools come with poppler-utils (scripts/setup.sh): without them these
// tests fail, never skip.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "report/printed_page.h"
#include "tests/cli/run_ledgpair.h"
#include "tests/support/worksheet_files.h"

namespace {

using namespace testing_support;
using namespace cli_testing;

// The page as the PDF lays it out, in points.
constexpr double page_margin = 54;
constexpr double text_width = 612 - 2 * page_margin;
constexpr double cell_width = text_width / report::page_columns;
// The text of the margin, as pdftotext sees it in cells of `cell_width`.
const std::size_t margin_cells = static_cast<std::size_t>(std::lround(page_margin / cell_width));

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A poppler tool's standard output; the test fails when it cannot run.
std::string poppler(const std::string& tool, const std::vector<std::string>& args) {
    const Outcome r = run(tool, args);
    EXPECT_EQ(r.status, 0) << tool << " did not run (scripts/setup.sh installs poppler-utils): " << r.err;
    return r.out;
}

std::string info_field(const std::string& info, const std::string& name) {
    std::smatch m;
    return std::regex_search(info, m, std::regex("(^|\n)" + name + ": +([^\n]*)")) ? m[2].str() : "(no " + name + ")";
}

using PageTexts = std::vector<std::vector<std::string>>;

// What pdftotext should read: each page's lines in UTF-8 without trailing
// blanks, less the blank lines above the first text (which it cannot place).
PageTexts expected_text(const std::string& report) {
    PageTexts pages;
    for (const auto& page : report::render_pages(report)) {
        std::vector<std::string> lines;
        for (const auto& line : page.lines) {
            if (lines.empty() && line.empty()) continue;
            lines.push_back(report::to_utf8(line));
        }
        pages.push_back(lines);
    }
    return pages;
}

// The PDF's text as pdftotext lays it out at the report's cell width, the
// margin's blanks taken off each line (every line must have them).
PageTexts pdf_text(const std::string& pdf) {
    const std::string text = poppler("pdftotext", {"-layout", "-fixed", std::to_string(cell_width), pdf, "-"});
    PageTexts pages;
    std::istringstream in(text);
    for (std::string page; std::getline(in, page, '\f');) {
        std::vector<std::string> lines;
        std::istringstream page_in(page);
        for (std::string line; std::getline(page_in, line);) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            if (!line.empty()) {
                EXPECT_EQ(line.substr(0, margin_cells), std::string(margin_cells, ' ')) << "text in the left margin: " << line;
                line.erase(0, margin_cells);
            }
            lines.push_back(line);
        }
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        pages.push_back(lines);
    }
    return pages;
}

struct Box {
    double x_min, y_min, x_max, y_max;
    std::string word;
};

// Every word of page `page` with its box, as pdftotext -bbox gives them.
std::vector<Box> word_boxes(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    const std::string html = poppler("pdftotext", {"-f", p, "-l", p, "-bbox", pdf, "-"});
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<Box> boxes;
    for (std::sregex_iterator m(html.begin(), html.end(), word), end; m != end; ++m) {
        boxes.push_back({std::stod((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3]), std::stod((*m)[4]), (*m)[5]});
    }
    return boxes;
}

void expect_inside_margins(const std::string& pdf, int pages, const std::string& what) {
    constexpr double slack = 0.5;  // a rule's ink reaches a hair past its cells
    for (int page = 1; page <= pages; ++page) {
        const auto boxes = word_boxes(pdf, page);
        EXPECT_FALSE(boxes.empty()) << what << " page " << page;
        for (const auto& b : boxes) {
            const std::string where = what + " page " + std::to_string(page) + " \"" + b.word + "\"";
            EXPECT_GE(b.x_min, page_margin - slack) << where;
            EXPECT_LE(b.x_max, 612 - page_margin + slack) << where;
            EXPECT_GE(b.y_min, page_margin - slack) << where;
            EXPECT_LE(b.y_max, 792 - page_margin + slack) << where;
        }
    }
}

// Page 1 drawn at 2 pixels a point, grey: a strip of pixel rows (darkest
// pixel of each row) around the middle of column `column`.
std::vector<int> darkest_in_column(const std::string& pdf, std::size_t column, const TempDir& scratch) {
    constexpr int scale = 2;
    const double middle = page_margin + (static_cast<double>(column) + 0.5) * cell_width;
    const int left = static_cast<int>((middle - 2) * scale);
    poppler("pdftoppm", {"-f", "1", "-l", "1", "-r", std::to_string(72 * scale), "-gray", "-singlefile", "-x", std::to_string(left),
                         "-y", "0", "-W", std::to_string(4 * scale), "-H", std::to_string(792 * scale), pdf, scratch.file("strip")});
    std::istringstream in(read_text(scratch.file("strip.pgm")));
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    EXPECT_EQ(magic, "P5");
    std::vector<int> rows;
    for (int y = 0; y < height; ++y) {
        int darkest = 255;
        for (int x = 0; x < width; ++x) darkest = std::min(darkest, in.get());
        rows.push_back(darkest);
    }
    return rows;
}

bool joins_vertically(char32_t c) { return c == U'│' || c == U'┼' || c == U'┬' || c == U'┴'; }

// The bar in column 40 runs unbroken from the heading's first rule to the
// last rule: at the line pitch the box-drawing glyphs of one line meet
// those of the next.
void expect_bar_unbroken(const std::string& pdf, const std::string& report, const std::string& what) {
    constexpr std::size_t bar = 39;
    const auto first_page = report::render_pages(report).at(0).lines;
    std::vector<std::size_t> bar_lines;
    for (std::size_t n = 0; n < first_page.size(); ++n) {
        if (first_page[n].size() > bar && joins_vertically(first_page[n][bar])) bar_lines.push_back(n);
    }
    ASSERT_GE(bar_lines.size(), 10u) << what;
    ASSERT_EQ(bar_lines.back() - bar_lines.front() + 1, bar_lines.size()) << what << ": the bar's lines follow each other";

    // The rows between the middles of the first and the last of those lines:
    // the n-th line with text is the n-th height words stand at.
    std::vector<double> middles;
    for (const auto& b : word_boxes(pdf, 1)) {
        const double middle = (b.y_min + b.y_max) / 2;
        if (std::find_if(middles.begin(), middles.end(), [&](double m) { return std::abs(m - middle) < 0.01; }) == middles.end()) {
            middles.push_back(middle);
        }
    }
    std::sort(middles.begin(), middles.end());
    const auto middle_of = [&](std::size_t line) {
        std::size_t nth = 0;
        for (std::size_t n = 0; n < line; ++n) nth += first_page[n].empty() ? 0 : 1;
        return nth < middles.size() ? middles[nth] : 0.0;
    };
    const double top = middle_of(bar_lines.front());
    const double bottom = middle_of(bar_lines.back());
    EXPECT_GT(bottom - top, static_cast<double>(bar_lines.size() - 1) * 11) << what;
    TempDir scratch;
    const auto rows = darkest_in_column(pdf, bar, scratch);
    ASSERT_EQ(rows.size(), 792u * 2) << what;
    int gaps = 0;
    for (auto y = static_cast<std::size_t>(top * 2) + 1; y < static_cast<std::size_t>(bottom * 2); ++y) {
        if (rows[y] > 128) ++gaps;
    }
    EXPECT_EQ(gaps, 0) << what << ": pixel rows without the bar between y " << top << " and " << bottom << " points";
}

void expect_pdf_of(const std::string& pdf, const std::string& report, const std::string& what) {
    const auto expected = expected_text(report);
    const std::string info = poppler("pdfinfo", {pdf});
    EXPECT_EQ(info_field(info, "Pages"), std::to_string(expected.size())) << what;
    EXPECT_EQ(info_field(info, "Page size"), "612 x 792 pts (letter)") << what;
    EXPECT_EQ(info_field(info, "Title"), "Bank Reconciliation") << what;
    EXPECT_EQ(info_field(info, "Subject"), "ledgpair.txt") << what;
    EXPECT_EQ(info_field(info, "Creator"), "ledgpair 3.0.0") << what;
    const auto got = pdf_text(pdf);
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t p = 0; p < got.size(); ++p) {
        EXPECT_EQ(got[p], expected[p]) << what << " page " << p + 1;
    }
    expect_inside_margins(pdf, static_cast<int>(expected.size()), what);
    expect_bar_unbroken(pdf, report, what);
}

TEST(PdfTest, DemoReportAsPdf) {
    TempDir dir;
    const std::string company = dir.file("company");
    ASSERT_EQ(ledgpair({"demo", company}).status, 0);
    ASSERT_EQ(ledgpair({"apply", company, "1010"}, read_text(WALKTHROUGH)).status, 0);
    const std::string pdf = dir.file("november.pdf");
    const Outcome r = ledgpair({"report", company, "1010", "--date", "11-30-2026", "--pdf", pdf, "--print"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string report_file = company + "/ledgpair.txt";
    // The report file, then its PDF, then the printout.
    EXPECT_EQ(r.out, "wrote " + report_file + ": 1 page\nwrote " + pdf + ": 1 page\n" + ledgpair({"view", report_file}).out);
    expect_pdf_of(pdf, read_text(report_file), "demo report");
}

// Full pages of 58 lines, a totals page, text beyond ASCII; drawn by view.
TEST_F(CliTest, MultiPageReportAsPdf) {
    std::vector<Rec> bank{{"~~~~~~", "", "1000.00"}};
    for (int i = 0; i < 130; ++i) bank.push_back({std::to_string(2000 + i), "Check to a supplier", "-1.25"});
    bank.push_back({"DP1", "Caf\xE9 M\xFCller \xA3", "12.00"});  // printed in code page 437 as its bytes read there
    std::vector<Rec> book{{"~~~~~~", "", "875.00"}};
    for (int i = 0; i < 40; ++i) book.push_back({"A" + std::to_string(i), "Adjustment", "-0.50"});
    write_side(dir, "BA", "1010", bank);
    write_side(dir, "BO", "1010", book);
    ASSERT_EQ(ledgpair({"report", dir.path(), "1010", "--date", "12-31-2026"}).out, "wrote " + dir.file("ledgpair.txt") + ": 3 pages\n");
    const std::string report = read_text(dir.file("ledgpair.txt"));
    std::size_t longest = 0;
    for (const auto& page : report::render_pages(report)) longest = std::max(longest, page.lines.size());
    EXPECT_EQ(longest, 58u);

    TempDir out;
    const Outcome r = ledgpair({"view", dir.file("ledgpair.txt"), "--pdf", out.file("december.pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "wrote " + out.file("december.pdf") + ": 3 pages\n");
    EXPECT_EQ(out.names(), std::vector<std::string>{"december.pdf"});
    expect_pdf_of(out.file("december.pdf"), report, "three-page report");
}

// A file with one page far longer than a report's still fits its page.
TEST(PdfTest, OverlongPageStaysOnThePage) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 150; ++i) text += "line " + std::to_string(i) + std::string(70, '.') + "\xB3\r\n";
    dir.write("long.txt", bytes_of(text));
    const Outcome r = ledgpair({"view", dir.file("long.txt"), "--pdf", dir.file("long.pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(info_field(poppler("pdfinfo", {dir.file("long.pdf")}), "Pages"), "1");
    expect_inside_margins(dir.file("long.pdf"), 1, "150-line page");
    // Its type is smaller than a report's, so its cells are narrower: the words, in order.
    std::vector<std::string> words;
    for (const auto& box : word_boxes(dir.file("long.pdf"), 1)) words.push_back(box.word);
    std::vector<std::string> expected;
    for (int i = 0; i < 150; ++i) {
        expected.push_back("line");
        expected.push_back(std::to_string(i) + std::string(70, '.') + "│");
    }
    EXPECT_EQ(words, expected);
}

// A link named as OUT stays a link; the PDF goes where it points.
TEST_F(CliTest, PdfThroughALink) {
    ASSERT_EQ(ledgpair({"report", dir.path(), "1010", "--date", "x"}).status, 0);
    TempDir out;
    std::filesystem::create_directory(out.file("kept"));
    std::filesystem::create_symlink("kept/real.pdf", out.file("link.pdf"));
    const Outcome r = ledgpair({"view", dir.file("ledgpair.txt"), "--pdf", out.file("link.pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(out.file("link.pdf")));
    EXPECT_TRUE(read_text(out.file("kept/real.pdf")).starts_with("%PDF-"));
    EXPECT_EQ(out.names(), (std::vector<std::string>{"kept", "link.pdf"}));
}

// A PDF that cannot be made is said, exit 1, and leaves no PDF and no
// temporary file; report writes no report file then either.
TEST_F(CliTest, PdfRefusalsLeaveNothing) {
    ASSERT_EQ(ledgpair({"report", dir.path(), "1010", "--date", "first"}).status, 0);
    dir.write("empty.txt", {});
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0644), 0);  // never replaced by a file
    TempDir fonts;
    std::ofstream(fonts.file("fonts.conf")) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << fonts.file("cache")
                                            << "</cachedir></fontconfig>\n";
    const std::string report = dir.file("ledgpair.txt");
    const std::string out = dir.file("r.pdf");
    const std::string missing = dir.file("no-folder/r.pdf");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
        bool without_fonts = false;
    };
    const std::vector<Case> cases = {
        {"view: OUT in a missing folder", {"view", report, "--pdf", missing}, 1,
         "ledgpair: cannot write " + missing + ": there is no directory " + dir.file("no-folder") + "\n"},
        {"view: OUT a directory", {"view", report, "--pdf", dir.path()}, 1, "ledgpair: cannot write " + dir.path() + ": it is a directory\n"},
        {"view: FILE missing", {"view", dir.file("gone.txt"), "--pdf", out}, 1, "ledgpair: cannot read " + dir.file("gone.txt") + ": No such file or directory\n"},
        {"view: FILE a directory", {"view", dir.path(), "--pdf", out}, 1,
         "ledgpair: cannot show " + dir.path() + ": it is a directory, not a report file\n"},
        {"view: OUT the report itself", {"view", report, "--pdf", report}, 1, "ledgpair: cannot write " + report + ": it is the report file itself\n"},
        {"view: a file of no pages", {"view", dir.file("empty.txt"), "--pdf", out}, 1,
         "ledgpair: cannot write " + out + ": " + dir.file("empty.txt") + " prints no page\n"},
        {"view: no font", {"view", report, "--pdf", out}, 1,
         "ledgpair: cannot write " + out + ": the font DejaVu Sans Mono is not installed (Debian's fonts-dejavu-core has it)\n", true},
        {"view: OUT a pipe", {"view", report, "--pdf", dir.file("pipe")}, 1,
         "ledgpair: cannot write " + dir.file("pipe") + ": it is not a regular file\n"},
        {"view: OUT empty", {"view", report, "--pdf", ""}, 2, "ledgpair: --pdf: the file name is empty\n"},
        {"report: OUT in a missing folder", {"report", dir.path(), "1010", "--date", "second", "--pdf", missing}, 1,
         "ledgpair: cannot write " + missing + ": there is no directory " + dir.file("no-folder") + "\n"},
        {"report: OUT a directory", {"report", dir.path(), "1010", "--date", "second", "--print", "--pdf", dir.path()}, 1,
         "ledgpair: cannot write " + dir.path() + ": it is a directory\n"},
        {"report: OUT the report itself", {"report", dir.path(), "1010", "--date", "second", "--pdf", report}, 1,
         "ledgpair: cannot write " + report + ": it is the report file itself\n"},
        {"report: no font", {"report", dir.path(), "1010", "--date", "second", "--pdf", out}, 1,
         "ledgpair: cannot write " + out + ": the font DejaVu Sans Mono is not installed (Debian's fonts-dejavu-core has it)\n", true},
    };
    const auto names = dir.names();
    const Bytes first_report = dir.read("ledgpair.txt");
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> environment;
        if (c.without_fonts) environment.emplace_back("FONTCONFIG_FILE", fonts.file("fonts.conf"));
        const Outcome r = run(LEDGPAIR_EXE, c.args, "", environment);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out.find("wrote"), std::string::npos) << c.name << ": " << r.out;
        EXPECT_TRUE(r.err.starts_with(c.err)) << c.name << ": " << r.err;
        EXPECT_EQ(dir.names(), names) << c.name;
        EXPECT_TRUE(dir.read("ledgpair.txt") == first_report) << c.name << ": the report file was written again";
    }
}

}  // namespace
