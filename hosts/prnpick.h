// The printer-selection library PRNPICK.DLL: PICKPRINTER shows the "Select
// Printer" dialog, modal to the caller's active window, and answers
// "1*PORT*PRINTER NAME*N" with the check box ticked, "1*PORT*PRINTER NAME*"
// without, or "" when the user cancels or there is no printer to offer; then
// it says why in a message box instead.
#pragma once

namespace host::printer_picker {

inline constexpr const char* caption = "Select Printer";
// The spooler answered with no printer. Under Wine it answers so whether its
// CUPS server has no queue or cannot be reached at all (Wine's printing finds
// "0 CUPS printers" either way), so the message names both.
inline constexpr const char* no_printer_message =
    "No printer is installed, or the print spooler is not answering.\n\n"
    "Install a printer, or start the print spooler, and print again.";
// Asking the spooler for its printers failed (on Windows, the Print Spooler
// service stopped); the system's words for the error follow.
inline constexpr const char* spooler_silent_message =
    "The print spooler is not answering, so no printer can be offered.\n\n"
    "Start the print spooler and print again.";

// The dialog's controls besides OK (1) and Cancel (2).
inline constexpr int printer_list = 101;  // a row per printer: its name, a tab, its port
inline constexpr int draw_box = 102;      // "Draw the pages (no printer codes)": field 4 "N"

}  // namespace host::printer_picker
