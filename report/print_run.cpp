#include "report/print_run.h"

#include <cstdio>
#include <utility>

#include "common/record_file.h"
#include "common/text.h"
#include "platform/printing.h"
#include "platform/ui.h"
#include "report/report_writer.h"
#include "report/side_reader.h"
#include "report/spool_command.h"
#include "report/text_sink.h"
#include "worksheet/state.h"

namespace report {

namespace {

// The report of the open account's worksheet files into `sink`; its pages.
int write_reconciliation(TextSink& sink, const std::string& date) {
    SideReading reading;
    const SideSummary bank = side_summary(reading, worksheet::bank_side);
    const SideSummary book = side_summary(reading, worksheet::book_side);
    const ReportHeading heading{date, std::string(common::trim_right_blanks(worksheet::state().chosen_account)),
                                bank.ending_balance, book.ending_balance};
    return write_report(sink, heading, worksheet_entries(reading));
}

}  // namespace

std::optional<int> write_reconciliation_file(const std::string& data_directory, const std::string& date, Pause pause) {
    const std::string name = data_directory + std::string(report_file_suffix);
    common::RecordFile file = common::create_empty_record_file(name, 1);
    if (!common::is_open(file)) return std::nullopt;
    if (pause == Pause::for_printing_library) platform::sleep_ms(print_pause_ms);

    TextSink sink = file_sink(file);
    const int pages = write_reconciliation(sink, date);
    const bool complete = flush_sink(sink);
    const bool closed = common::close_record_file(file);
    if (!complete || !closed) return std::nullopt;
    return pages;
}

ReportText reconciliation_text(const std::string& date) {
    TextSink sink = memory_sink();
    const int pages = write_reconciliation(sink, date);
    return {std::move(sink.bytes), pages};
}

std::string date_text(platform::LocalDate date) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
    return text;
}

void print_reconciliation(const std::string& data_directory) {
    const std::string date =
        platform::input_box("Print Bank Reconcilliation", "Report Date", date_text(platform::local_date()));
    if (date.empty()) return;

    // An old report left in the file, or half a new one, must not reach the printer.
    if (!write_reconciliation_file(data_directory, date, Pause::for_printing_library)) {
        platform::default_beep();
        return;
    }
    print_report_file(data_directory);
}

void print_report_file(const std::string& data_directory) {
    std::string choice = platform::pick_printer();
    // The command goes on as zero-terminated text: a NUL in the choice would
    // end it early, so the choice ends there instead.
    const std::size_t nul = choice.find('\0');
    if (nul != std::string::npos) choice.resize(nul);
    if (choice.empty()) return;
    platform::spool_text(spool_command(data_directory, choice));
}

}  // namespace report
