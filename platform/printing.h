// The host package's two printing libraries: printer selection and text
// printing. Windows loads them at run time; the headless build plays them
// from a script. A library or function that is not there behaves as a
// printer selection the user left empty, and as a printer that prints nothing.
#pragma once

#include <string>

namespace platform {

// Lets the user pick a printer. The choice is 8-bit text of "*"-separated
// fields; empty text when no printer was chosen or the library is missing.
std::string pick_printer();

// Hands the spool command (report file, device, options) to the text-printing
// library as one zero-terminated text. Whatever the library answers is ignored.
void spool_text(const std::string& command);

}  // namespace platform
