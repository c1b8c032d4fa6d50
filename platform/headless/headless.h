// The in-memory window system used by the tests and the command-line tool:
// it keeps each list's rows and each control's text, and answers message
// boxes and input boxes from a script its caller supplies.
#pragma once

#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/window.h"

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
void clear_message_answers();  // forgets answers not used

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
// Told, with `context`, of every message box as it is shown.
using MessageBoxHook = void (*)(void* context, const MessageBoxShown& box);
void on_message_box(MessageBoxHook hook, void* context);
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

// The main window, headless. A test attaches the window logic's handlers and
// then acts as the user would; run_main_window does the same from a queued
// script. Every action reports to the handlers the notifications the real
// window system sends: a focus change tells the box losing the focus and the
// one gaining it, each typed character and each text the program sets tells
// its box, selecting a row tells its list.
void attach_main_window(const platform::MainWindow& window, const platform::MainWindowHandlers& handlers);
void detach_main_window();
bool main_window_open();
const platform::MainWindow& main_window();

// The window shown and activated, as after its init event: the first text
// box takes the focus.
void show_main_window();

// A modal box or dialog takes the activation from the main window while it
// is shown, and gives it back: the focused control reports losing the focus,
// then gaining it again (the headless dialogs call these).
void begin_modal();
void end_modal();

void set_screen(int width, int colour_depth);
int focused_control();        // 0 for none
bool moved_to_top_left();
bool timer_running(int timer);
const std::vector<std::string>& processes_run();

void focus(int control);                          // a click into a text box, say
void type(int text_box, const std::string& text); // focuses the box, then one character at a time, within its limit
void press_enter();                               // the dialog's default command
void press_tab();                                 // to the next text box in creation order
void click_row(int list, int row);                // selects the row (0: none)
void double_click_row(int list, int row);
void right_click(int control);                    // the mouse over that control
void choose_menu(int command);
void fire_timer(int timer);
void close_window();                              // the close box

// The kinds are named as the functions above that do the same; clang's
// -Wshadow counts an enumerator of the same name as shadowing them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
struct WindowAction {
    enum Kind { type, enter, tab, click_row, double_click_row, right_click, menu, close } kind;
    int control = 0;  // the box, list, control or menu command
    std::string text = "";
    int row = 0;
};
#pragma GCC diagnostic pop

// The user's actions for the next run_main_window: after the init event and
// the timers it started, they run in order; a window still open afterwards
// is closed with the close box.
void queue_window_actions(std::vector<WindowAction> actions);

// Setting a control's text from the program notifies the window's event
// logic as typing would; it registers itself here.
using TextChanged = void (*)(int control);
void on_text_changed(TextChanged handler);

}  // namespace headless
