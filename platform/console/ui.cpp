// The window system of the command-line tool, which has no window: the core's
// lists and balance labels show nothing (the tool prints the worksheet from
// the core itself, so no row is kept twice), messages go to stderr, and a
// question, an input box or a dialog is answered as by a user who declines.
#include <cstdio>

#include "platform/ui.h"

namespace platform {

void list_add_row(int, std::string_view) {}
void list_insert_row(int, int, std::string_view) {}
void list_delete_row(int, int) {}
int list_row_count(int) { return 0; }
std::string list_selected_row(int) { return {}; }
void list_suspend_redraw(int) {}
void list_resume_redraw(int) {}

void set_control_text(int, std::string_view) {}
std::string control_text(int) { return {}; }

int message_box(std::string_view text, std::string_view, unsigned style) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    // Nobody is there to say Yes.
    return (style & mb_yesno) != 0 ? id_no : id_ok;
}

std::string input_box(std::string_view, std::string_view, std::string_view) { return {}; }

// Refusals reach the tool as results of the operations, and it says why.
void default_beep() {}

void run_list_dialog(const ListDialog&, ListDialogHandler handler, void* context) {
    if (handler != nullptr) handler(context, ListDialogEvent::close, 0, {});
}

}  // namespace platform
