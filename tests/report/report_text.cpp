/*
 * Takes a report's bytes apart for the tests and drives whole print runs that produce them. The
 * text is first cut into lines at CR LF; the page splitter then walks those lines from one heading
 * to the next, and the line and column helpers pick single printed values out of them. A print run
 * queues its headless answers first, then prints and reads back the file. Those queues are shared
 * state outside this code, so reset_headless clears them between tests.
 */
#include "tests/report/report_text.h"

#include "platform/headless/headless.h"
#include "platform/headless/printing_script.h"
#include "platform/headless/system_script.h"
#include "report/print_run.h"

namespace report_testing {

std::vector<std::string> lines_of(std::string_view report) {
    std::vector<std::string> lines;
    while (!report.empty()) {
        const std::size_t end = report.find("\r\n");
        // Without a further CR LF, `end` is npos and substr takes the whole rest. A report that
        // ends in CR LF gives no empty line after it.
        lines.emplace_back(report.substr(0, end));
        if (end == std::string_view::npos) break;
        report.remove_prefix(end + 2);
    }
    return lines;
}

std::vector<Page> pages_of(std::string_view report) {
    const std::vector<std::string> lines = lines_of(report);
    const std::string totals_rule = std::string(39, '\xC4') + "\xC5" + std::string(40, '\xC4');
    std::vector<Page> pages;
    std::size_t k = 0;
    while (k < lines.size()) {
        if (lines[k] != heading_start) {
            ++k;
            continue;
        }
        Page page;
        // The conditional yields a temporary string, which the const reference keeps alive to the
        // end of the loop body. A report cut off within the heading leaves page_text empty.
        const std::string& number_line = lines.size() > k + 5 ? lines[k + 5] : std::string();
        const std::size_t at = number_line.find("Page ");
        if (at != std::string::npos) page.page_text = number_line.substr(at + 5);
        // The heading closes with a rule identical to the totals rule, so `k` must be past it
        // before the entry loop starts, or that loop would stop at once.
        k += 12;                        // heading lines 2 to 13
        if (pages.empty()) ++k;         // the ending balances
        while (k < lines.size() && lines[k] != "\x0C" && lines[k] != filler && lines[k] != totals_rule) {
            ++page.entry_lines;
            ++k;
        }
        while (k < lines.size() && lines[k] == filler) {
            ++page.fillers;
            ++k;
        }
        pages.push_back(page);
    }
    return pages;
}

std::string line_starting(std::string_view report, std::string_view prefix) {
    for (const auto& line : lines_of(report)) {
        if (line.starts_with(prefix)) return line;
    }
    return {};
}

std::string columns(std::string_view line, std::size_t from, std::size_t width) {
    // Column 0 is refused because `from - 1` would wrap. Columns 29 to 38 are substr(28, 10), and
    // a line that ends earlier gives what it has.
    if (from < 1 || from > line.size()) return {};
    std::string_view part = line.substr(from - 1, width);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    return std::string(part);
}

std::string as_text(const testing_support::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string print(const testing_support::TempDir& dir, const std::string& date, const std::string& choice) {
    if (!date.empty()) headless::queue_input_answer(date);
    if (!choice.empty()) headless::queue_printer_choice(choice);
    report::print_reconciliation(dir.path());
    return as_text(dir.read("ledgpair.txt"));
}

void reset_headless() {
    headless::reset();
    headless::reset_printing();
    headless::reset_system();
}

}  // namespace report_testing
