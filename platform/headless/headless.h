// The in-memory window system used by the tests and the command-line tool:
// it keeps each list's rows and each control's text, and answers message
// boxes and input boxes from a script its caller supplies.
#pragma once

#include <string>
#include <vector>

#include "platform/ui.h"

namespace headless {

// Forgets every row, text, answer and record.
void reset();

const std::vector<std::string>& rows(int list);
void select_row(int list, int position);  // 1-based; 0 selects nothing
std::string text(int control);
bool redraw_suspended(int list);
int repaints(int list);  // how often the list was repainted after a suspension

// Answers for the next message boxes and input boxes, in order. With none
// left, a message box answers Cancel and an input box returns empty text.
void queue_message_answer(int answer);
void queue_input_answer(std::string answer);

struct MessageBoxShown {
    std::string text;
    std::string title;
    unsigned style;
    int answer;
};
struct InputBoxShown {
    std::string caption;
    std::string prompt;
    std::string initial;
    std::string answer;
};
const std::vector<MessageBoxShown>& message_boxes();
const std::vector<InputBoxShown>& input_boxes();
int beeps();

// What the user does in the next list dialogs: select a row (1-based, 0 for
// none; reported as a list notification), press a button, or close the
// window. A dialog still open when its actions run out is closed.
struct DialogAction {
    enum Kind { select, press, close } kind;
    int value = 0;  // the row for select, the button id for press
};
void queue_dialog_actions(std::vector<DialogAction> actions);  // one dialog's actions
const std::vector<platform::ListDialog>& list_dialogs();       // every dialog shown

// Setting a control's text from the program notifies the window's event
// logic as typing would; it registers itself here.
using TextChanged = void (*)(int control);
void on_text_changed(TextChanged handler);

}  // namespace headless
