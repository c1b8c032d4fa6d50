// The main window: built from a description the window logic supplies, run
// modally, its events handed to the window logic's handlers. Linked from
// platform/win32 in the module and from platform/headless in the tests and
// the command-line tool.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace platform {

enum class ControlKind {
    list_box,       // "LISTBOX": scroll bars, tab stops for tabs, notifies; sunken edge
    text_box,       // "EDIT": single line, Tab stop, scrolls horizontally; sunken edge, no border
    label_left,     // "STATIC", left-aligned
    label_centred,  // "STATIC", centred
    group_box,      // "BUTTON", group-box style
    etched_line,    // "STATIC", etched frame
    black_line,     // "STATIC", black frame
    header_bitmap,  // "STATIC" bitmap showing the resource "B1" stretched over its rectangle
};

struct Control {
    int id;
    ControlKind kind;
    std::string text;  // caption, or the bitmap resource name
    DialogRect rect;   // dialog units
};

struct MenuItem {
    std::string caption;  // "&" marks the mnemonic
    int command;          // 0: a separator
};
struct Menu {
    std::string caption;
    std::vector<MenuItem> items;
};

// Sent in order, each right after the first `after` controls exist.
struct ControlSetting {
    enum Kind { horizontal_extent, fixed_pitch_font, text_limit } kind;
    int control;
    int value;  // pixels for the extent, characters for the limit
    std::size_t after;
};

struct MainWindow {
    std::string caption;
    int width, height;     // client area, dialog units of "MS Sans Serif" 8; centred, no owner
    std::vector<Menu> menus;
    std::vector<Control> controls;  // in creation order (the Tab order of the text boxes)
    std::vector<ControlSetting> settings;
    std::string small_icon_module;  // the loaded module whose icon "PROGRAM" is the small icon
};

// The window logic's handlers; the window system decodes its messages into these.
struct MainWindowHandlers {
    void (*init)();                                   // the window is being initialised
    void (*timer)(int timer);
    void (*command)(int notification, int control);   // menus, Enter (1), control notifications
    bool (*transparent_caption)(int control);         // colour request: draw it black on no background?
    void (*right_button_down)();                      // a child control saw the right button go down
    void (*destroyed)();
};

// Notification codes the handlers see.
inline constexpr int notify_list_double_click = 2;
inline constexpr int notify_text_focus = 0x0100;
inline constexpr int notify_text_lost_focus = 0x0200;
inline constexpr int notify_text_changed = 0x0300;

// Builds the window and runs it modally until it is destroyed: the init
// event, then showing it, then dispatching with the dialog keyboard handling
// (Tab between the text boxes, Enter as command 1, Escape doing nothing).
void run_main_window(const MainWindow& window, const MainWindowHandlers& handlers);

int colour_depth();   // bits per pixel of the display; 0 when unknown
int screen_width();   // pixels

void start_timer(int timer, unsigned milliseconds);
void stop_timer(int timer);
void move_main_window_to_top_left();
void destroy_main_window();
void focus_control(int control);  // a number no control has: nothing is focused
int control_under_cursor();       // the control number of the child under the mouse; 0 for none

// Starts the command line as a new process, shown normally, and waits until
// it ends. False when it could not be started.
bool run_process_and_wait(const std::string& command_line);

}  // namespace platform
