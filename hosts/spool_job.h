// How the text-printing library prints the job a spool command names
// (report/spool_command.h reads the command as data: nothing of it is ever
// given to a shell or made into a command line).
#pragma once

#include <string>
#include <string_view>

#include "report/spool_command.h"

namespace host {

using report::SpoolJob;

// Whether the report goes to this printer as its own bytes (a raw job) rather
// than as drawn pages: only when the job does not ask for drawing, and the
// printer takes raw text: a text-only driver (its name holds "Text Only",
// "Text_Only" or "TextOnly", in any case) or a parallel or serial port
// (LPTn: or COMn:, the colon optional; every port of a pooled list).
bool takes_raw_text(std::string_view driver, std::string_view port);
bool print_raw(const SpoolJob& job, std::string_view driver, std::string_view port);

}  // namespace host
