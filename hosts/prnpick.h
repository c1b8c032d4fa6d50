// The printer-selection library PRNPICK.DLL: PICKPRINTER shows the "Select
// Printer" dialog, modal to the caller's active window, and answers
// "1*PORT*PRINTER NAME*N" with the check box ticked, "1*PORT*PRINTER NAME*"
// without, or "" when the user cancels or no printer is installed.
#pragma once

namespace host::printer_picker {

inline constexpr const char* caption = "Select Printer";
inline constexpr const char* no_printer_message = "No printer is installed.";

// The dialog's controls besides OK (1) and Cancel (2).
inline constexpr int printer_list = 101;  // a row per printer: its name, a tab, its port
inline constexpr int draw_box = 102;      // "Draw the pages (no printer codes)": field 4 "N"

}  // namespace host::printer_picker
