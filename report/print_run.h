// The File menu's print command: report date, report file, printer.
#pragma once

#include <string>

#include "platform/system.h"

namespace report {

// MM-DD-YYYY, the date prompt's default.
std::string date_text(platform::LocalDate date);

// Writes the report of the open account's worksheet files, dated `date`,
// into data directory + "\ledgpair.txt". False when the file could not be
// written whole.
bool write_reconciliation_file(const std::string& data_directory, const std::string& date);

// Asks for the report date, writes the report of the open account's worksheet
// files into data directory + "\ledgpair.txt", and hands that file to the
// printer the user picks. Cancelling the date leaves everything as it was; a
// report file that cannot be written whole is never handed on (a beep says so).
void print_reconciliation(const std::string& data_directory);

}  // namespace report
