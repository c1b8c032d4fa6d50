// What the text-printing library is told to print, built from the printer
// the user picked. Plain text handed over as data: nothing here is ever
// given to a shell.
#pragma once

#include <string>
#include <string_view>

namespace report {

inline constexpr std::string_view report_file_suffix = "\\ledgpair.txt";
// The command's one option, chosen by field 4 "N", and its fixed end; the
// text-printing library reads them back.
inline constexpr std::string_view no_printer_codes_option = "/NP";
inline constexpr std::string_view columns_suffix = " /80";

// Field n (from 1) of the printer choice, split at every "*"; empty when the
// choice has fewer fields.
std::string_view choice_field(std::string_view choice, int n);

// data directory + "\ledgpair.txt," + device + "," + field 3 + "," + option +
// " /80": the device is field 2 without blanks at its ends and one trailing
// ":", and the option is "/NP" exactly when field 4 is "N".
std::string spool_command(std::string_view data_directory, std::string_view choice);

// The same command read back as data, as the text-printing library reads it.
struct SpoolJob {
    std::string file;     // the data folder followed by "\ledgpair.txt"
    std::string device;   // the printer's port as the picker reported it; may be empty
    std::string printer;  // the name the print spooler knows the printer by
    bool draw_pages = false;  // "/NP" was given
};

struct SpoolRead {
    bool ok = false;
    SpoolJob job;
    std::string problem;  // why the command was refused, when not ok
};

// The folder may hold commas and even "\ledgpair.txt,"; a printer name holds
// no comma (the print spooler forbids them) and the option none. So the
// option and the name are read from the right, the file ends at the last
// "\ledgpair.txt," before the name, and the device is what lies between.
// Refused: an empty command, control bytes anywhere, no " /80" at the
// end, an option other than "" or "/NP", fewer than three commas, no report
// file named, an empty printer name.
SpoolRead read_spool_command(std::string_view command);

}  // namespace report
