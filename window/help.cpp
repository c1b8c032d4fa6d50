/*
 * Builds the texts of the Help menu and shows them in message boxes, while the help contents are
 * left to an external viewer. The text builders are separate from the functions that show them, so
 * the wording can be had without opening a box.
 */
#include "window/help.h"

#include "common/version.h"
#include "platform/ui.h"
#include "platform/window.h"

namespace window {

namespace {

// Lines after the first eight are filled to 70 characters; an empty text
// is a blank line.
constexpr const char* quick_help_lines[] = {
    "Double Click an item in the listbox to delete that record.",
    "To Edit an existing entry, you can Click then Right click an item",
    "in the listbox. The entry will be put in the textboxes.",
    "For new records, enter a key, description, and amount pressing Enter",
    "in the amount textbox to write the record.",
    "The 'KEY' is a check number for checks or user defined code for",
    "other entries. We suggest using DPmmdd for deposits where mmdd",
    "is the month and day.",
    "Enter ending balances by choosing from the edit menu.",
    "The key for ending balances will be supplied and the description,",
    "then just enter the amount. The Ending balance per book defaults",
    "to the current value in the cash account you chose.",
    "To check what the bank deducted for a check against what was entered,",
    "use the check key, an appropriate description, and in the amount field",
    "(textbox) use / plus the amount the bank deducted. If there is a",
    "difference, that difference will be put on the book side as an",
    "adjustment.",
    "",
    "Print recon is in the File menu.",
    "",
    "There is no longer a close period/purge option. Files are rewritten",
    "every time you exit the program.",
    "",
    "Keys are limited to 6 alphanumeric characters.",
};
// Counts lines that have text; blank ones do not move the limit.
constexpr std::size_t unfilled_lines = 8;
constexpr std::size_t filled_width = 70;

}  // namespace

std::string quick_help_text() {
    std::string text;
    std::size_t n = 0;
    for (const char* line : quick_help_lines) {
        std::string l = line;
        // The order of the tests matters: n goes up only for a line with text, and the width is
        // looked at only from the ninth such line on. "adjustment." has 11 characters and gets 59
        // blanks, while a line of 70 or more stays as it is.
        if (!l.empty() && ++n > unfilled_lines && l.size() < filled_width) l.resize(filled_width, ' ');
        if (l.empty()) {
            text += "\r\n";
            continue;
        }
        text += l + "\r\n";
    }
    return text;
}

std::string about_text() {
    // The version macro has to be a string literal, since it is joined to its neighbours at
    // compile time.
    return "Bank Reconcilliation\r\nVersion " LEDGPAIR_VERSION_SHORT "\r\nBank reconciliation for the general ledger";
}

void show_quick_help() { platform::message_box(quick_help_text(), "Bank Reconciliation - Help", platform::mb_ok); }

void show_help_contents() { platform::run_process_and_wait("winhlp32 -I LedgerPairing writeup.hlp"); }

void show_about() { platform::message_box(about_text(), "KORVA Bank Reconcilliation", platform::mb_iconinformation); }

}  // namespace window
