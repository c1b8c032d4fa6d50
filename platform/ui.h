// Window-system operations the core needs: the two side lists, control texts,
// message boxes, the input box and the beep. Linked from platform/win32 in the
// DLL, platform/headless in the tests and platform/console in ledgpair.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Message box styles and answers, with the window system's values.
inline constexpr unsigned mb_ok = 0x0;
inline constexpr unsigned mb_yesno = 0x4;
inline constexpr unsigned mb_iconhand = 0x10;
inline constexpr unsigned mb_iconinformation = 0x40;
inline constexpr unsigned mb_topmost = 0x40000;

inline constexpr int id_ok = 1;
inline constexpr int id_cancel = 2;
inline constexpr int id_yes = 6;
inline constexpr int id_no = 7;

// Rows are numbered from 1, as the worksheet numbers its lines.
void list_add_row(int list, std::string_view text);
void list_insert_row(int list, int position, std::string_view text);  // position n + 1 appends
void list_delete_row(int list, int position);
int list_row_count(int list);
std::string list_selected_row(int list);  // empty text when no row is selected
void list_suspend_redraw(int list);
void list_resume_redraw(int list);  // and repaint once

void set_control_text(int control, std::string_view text);
std::string control_text(int control);

// Without an owner window, so the main window stays enabled meanwhile.
int message_box(std::string_view text, std::string_view title, unsigned style);

// OK returns the edited text (at most 255 characters), CANCEL empty text.
std::string input_box(std::string_view caption, std::string_view prompt, std::string_view initial);

void default_beep();

// A small modal dialog around one list, as the account picker shows it.
// Positions and sizes are dialog units of the dialog font ("MS Sans Serif" 8).
struct DialogRect {
    int x, y, width, height;
};
struct DialogButton {
    int id;
    std::string text;
    DialogRect rect;
};
struct ListDialog {
    std::string caption;
    DialogRect rect;                 // the dialog, no owner window
    int label_id;
    std::string label;               // above the list
    DialogRect label_rect;
    int list_id;
    DialogRect list_rect;            // fixed-pitch font, not sorted, notifies
    int list_horizontal_extent;      // pixels
    std::vector<std::string> lines;  // in this order
    std::vector<DialogButton> buttons;
};

enum class ListDialogEvent {
    list_notified,  // any notification of the list; `selected` is its selected line, empty for none
    button,         // a button was pressed; `button` is its id
    close,          // the window's close command
};
// Returns true to end the dialog. `context` is what the caller handed to
// run_list_dialog with it.
using ListDialogHandler = bool (*)(void* context, ListDialogEvent event, int button, std::string_view selected);

// Shows the dialog modally and reports what the user does until the handler ends it.
void run_list_dialog(const ListDialog& dialog, ListDialogHandler handler, void* context);

}  // namespace platform
