// The report file: whatever the worksheet files hold, a print run writes a
// whole report into ledgpair.txt: it ends with the form feed line, has one
// form feed per page it says it wrote, and no page holds more than 56
// counted lines. The run changes no worksheet file and closes its own. With
// a write fault armed over the run (tests/fuzz/write_fault.h), it says it
// wrote nothing exactly when the fault strikes, which is what keeps the
// window's print command from handing a partial file to the printer.
//
// An input is the bank data, bank index, book data and book index files, cut
// at the part marker (then perhaps a fault's trailer); an empty part is a
// missing file.
//
// The report prints keys and descriptions byte for byte as stored, so a
// stored CR LF or form feed would add line ends and page breaks of its own.
// Inputs of even length have those bytes in the printed fields of the data
// files made blanks, and their pages are counted; those of odd length are
// printed as they stand, with the checks that hold for any bytes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/record_file.h"
#include "platform/memory/memory.h"
#include "report/print_run.h"
#include "report/spool_command.h"
#include "tests/fuzz/fresh_worksheet.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/write_fault.h"
#include "worksheet/lines.h"
#include "worksheet/records.h"
#include "worksheet/state.h"

namespace {

const std::string data_directory = "C:";
const std::string account_number = "1010";
const std::string report_date = "03-07-2004";

using Listing = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view heading_start = "\x1B\x6B\x42\x1B\x22\x79\r\n";
constexpr std::string_view form_feed_line = "\x0C\r\n";
constexpr int most_counted_lines = 56;
// Heading lines 2 to 4 are printer settings, not counted, and lines 5 to 7
// share one printed line.
constexpr int uncounted_heading_lines = 3 + 2;

// The key and description bytes of every data record, the ones the report prints.
constexpr std::size_t printed_field_bytes = 6 + 22;

std::string with_printed_fields_plain(std::string data) {
    for (std::size_t at = 0; at < data.size(); ++at) {
        char& byte = data[at];
        if (at % worksheet::data_record_length < printed_field_bytes && (byte == '\r' || byte == '\n' || byte == '\x0C')) byte = ' ';
    }
    return data;
}

int count_of(std::string_view text, std::string_view part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Pages are what lies between form feeds; each after the first begins with
// the rest of the form feed line, then a heading.
void check_pages(std::string_view report, int pages) {
    FUZZ_CHECK(count_of(report, "\x0C") == pages);
    std::size_t start = 0;
    for (int page = 1; page <= pages; ++page) {
        const std::size_t form_feed = report.find('\x0C', start);
        FUZZ_CHECK(form_feed != std::string_view::npos);
        std::string_view text = report.substr(start, form_feed - start);
        if (page > 1) {
            FUZZ_CHECK(text.starts_with("\r\n"));
            text.remove_prefix(2);
        }
        FUZZ_CHECK(text.starts_with(heading_start));
        FUZZ_CHECK(text.ends_with("\r\n"));
        const int counted = count_of(text, "\r\n") - uncounted_heading_lines;
        FUZZ_CHECK(counted <= most_counted_lines);
        start = form_feed + 1;
    }
    FUZZ_CHECK(report.substr(start) == "\r\n");
}

void run(std::span<const std::uint8_t> input) {
    const fuzz::WriteFault fault = fuzz::take_write_fault(input);
    const auto parts = fuzz::split_input(input, 4);
    const worksheet::FileNames names = worksheet::worksheet_file_names(data_directory, account_number);
    const std::array<std::string, 4> files{names.bank_data, names.bank_index, names.book_data, names.book_index};
    const bool counted = input.size() % 2 == 0;
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (parts[k].empty()) continue;
        std::string bytes(parts[k]);
        if (counted && k % 2 == 0) bytes = with_printed_fields_plain(std::move(bytes));
        memory::put(files[k], std::move(bytes));
    }

    // The report reads the side files the opened account holds, not its
    // lines: the files are opened as loading opens them, and the lines,
    // which the fuzz target worksheet covers, are not made.
    worksheet::Worksheet& ws = worksheet::state();
    ws.chosen_account = account_number;
    ws.bank.data = common::open_record_file(names.bank_data, worksheet::data_record_length);
    ws.bank.index = common::open_record_file(names.bank_index, worksheet::index_record_length);
    ws.book.data = common::open_record_file(names.book_data, worksheet::data_record_length);
    ws.book.index = common::open_record_file(names.book_index, worksheet::index_record_length);
    const Listing worksheet_files = memory::files();
    const int worksheet_handles = memory::open_handles();

    std::optional<int> pages;
    {
        const fuzz::ArmedFault armed(fault);
        pages = report::write_reconciliation_file(data_directory, report_date, report::Pause::none);
        // Nothing holds the report file, so only a fault stops it being written whole.
        FUZZ_CHECK(pages.has_value() == !armed.struck());
    }
    FUZZ_CHECK(memory::open_handles() == worksheet_handles);
    const std::string report_name = data_directory + std::string(report::report_file_suffix);
    const auto unchanged_worksheet = [&] {
        Listing after = memory::files();
        std::erase_if(after, [&](const auto& file) { return file.first == report_name; });
        return after == worksheet_files;
    };
    if (!pages) {
        FUZZ_CHECK(unchanged_worksheet());
        return;
    }
    FUZZ_CHECK(*pages >= 1);

    const auto report = memory::contents(report_name);
    FUZZ_CHECK(report.has_value());
    FUZZ_CHECK(report->ends_with(form_feed_line));
    if (counted) check_pages(*report, *pages);
    FUZZ_CHECK(unchanged_worksheet());
}

}  // namespace

namespace fuzz {

void one_input(std::span<const std::uint8_t> input) {
    const FreshWorksheet fresh;
    run(input);
}

}  // namespace fuzz
