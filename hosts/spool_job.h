// The spool command the module hands the text-printing library, read as
// data: "FILE,DEVICE,PRINTER NAME,OPTION /80". Nothing of it is ever given
// to a shell or made into a command line; it only names a file to read and
// a printer to open.
#pragma once

#include <string>
#include <string_view>

#include "report/spool_command.h"

namespace host {

// The report file's name, the one option (draw the pages even on a printer
// that takes raw text) and the command's end, as the module writes them.
inline constexpr std::string_view report_file_name = report::report_file_suffix;
inline constexpr std::string_view draw_option = report::no_printer_codes_option;
inline constexpr std::string_view columns_suffix = report::columns_suffix;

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

// Whether the report goes to this printer as its own bytes (a raw job) rather
// than as drawn pages: only when the job does not ask for drawing, and the
// printer takes raw text: a text-only driver (its name holds "Text Only",
// "Text_Only" or "TextOnly", in any case) or a parallel or serial port
// (LPTn: or COMn:, the colon optional; every port of a pooled list).
bool takes_raw_text(std::string_view driver, std::string_view port);
bool print_raw(const SpoolJob& job, std::string_view driver, std::string_view port);

}  // namespace host
