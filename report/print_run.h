// The File menu's print command: report date, report file, printer.
#pragma once

#include <optional>
#include <string>

#include "platform/system.h"

namespace report {

// MM-DD-YYYY, the date prompt's default.
std::string date_text(platform::LocalDate date);

// The print command waits this long between emptying the report file and
// writing it: the host's printing libraries may count on the pause.
inline constexpr unsigned print_pause_ms = 300;

enum class Pause {
    none,                // nothing waits on the file but its writer
    for_printing_library,
};

// Writes the report of the open account's worksheet files, dated `date`,
// into data directory + "\ledgpair.txt". The number of pages written, or
// nothing when the file could not be written whole.
std::optional<int> write_reconciliation_file(const std::string& data_directory, const std::string& date, Pause pause);

// The same report's bytes, for a front that writes the file its own way.
struct ReportText {
    std::string bytes;
    int pages = 0;
};
ReportText reconciliation_text(const std::string& date);

// Asks the printer-selection library for a printer and hands the report
// file to the text-printing library; nothing when no printer is chosen.
void print_report_file(const std::string& data_directory);

// Asks for the report date, writes the report of the open account's worksheet
// files into data directory + "\ledgpair.txt", and hands that file to the
// printer the user picks. Cancelling the date leaves everything as it was; a
// report file that cannot be written whole is never handed on (a beep says so).
void print_reconciliation(const std::string& data_directory);

}  // namespace report
