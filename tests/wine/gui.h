// The user's side of the screen: finding the module's windows, working them
// with real keyboard and mouse input (SendInput), and reading back what the
// controls show. Every input goes through the window system's own queues, so
// text limits, Tab, Enter, double-clicks and menus behave as they do for a user.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace gui {

// A visible top-level window of that thread (0: any thread of this process,
// or of process `process` when given) whose class and caption match exactly,
// or whose caption starts with `caption` when `prefix`.
struct WindowQuery {
    const char* window_class;
    std::string caption;
    bool prefix = false;
    DWORD thread = 0;
    DWORD process = 0;
    bool other_process = false;  // any process but this one
};
HWND find_window(const WindowQuery& query);
HWND wait_window(const WindowQuery& query, const std::string& what, unsigned ms = 8000);
// A condition for work_menu and the like: such a window is shown.
std::function<bool()> window_shown(const WindowQuery& query);
void wait_gone(HWND window, const std::string& what, unsigned ms = 8000);

std::string text_of(HWND window);
std::string class_of(HWND window);
std::vector<std::string> rows_of(HWND list);
std::vector<HWND> children_of(HWND parent);  // in creation (z-) order

// The control with the keyboard focus in that thread's window, 0 for none.
int focused_control(DWORD thread);
void wait_focus(DWORD thread, int control, const std::string& what, unsigned ms = 5000);

// Screen rectangle of a window or of a list row (1-based).
RECT screen_rect(HWND window);
RECT row_rect(HWND list, int row);
// A rectangle in the dialog units of `dialog`, as the dialog maps them, relative to its client area.
RECT dialog_units(HWND dialog, int x, int y, int width, int height);
RECT client_rect_in_parent(HWND control);

// Keyboard: characters as typed, and single keys, with modifiers held.
void type(const std::string& text);
void press(WORD key);
void press_with(WORD modifier, WORD key);
void press_with(WORD modifier1, WORD modifier2, WORD key);

// Mouse at the centre of a rectangle.
void click(const RECT& at);
void double_click(const RECT& at);
void right_click(const RECT& at);
void click_window(HWND window);

// Whether the thread of a top-level window has taken all the input sent
// before the probe was made. A spot of the window is marked for painting,
// and a thread paints only when no input waits in its queue (input comes
// first): once the spot is painted, whatever that input does is done or
// under way. A window gone counts as taken.
class InputProbe {
public:
    explicit InputProbe(HWND window);
    bool taken() const;

private:
    HWND window_;
};

// Every top-level window of the thread, shown or not, its menus aside.
std::vector<HWND> thread_windows(DWORD thread);

// A menu of `window` worked until `done` holds: `open` opens the menu and
// `choose` picks the item in its popup. On a busy machine the X server
// reports a focus change late, and Wine then cancels whatever menu is open
// at that moment, with the keys or the click meant for it: an attempt whose
// input the thread took with nothing coming of it (no menu open, no new
// window, not done) is made again, and a line says so.
void work_menu(HWND window, const std::function<void()>& open, const std::function<void(HWND popup)>& choose,
               const std::function<bool()>& done, const std::string& what);

// The menu bar's popup `popup` (0-based) opened with the mouse and its item
// at position `item` (separators counted) clicked, until `done` holds.
void choose_menu(HWND window, int popup, int item, const std::string& what, const std::function<bool()>& done);

// Answers a message box by clicking its button; returns its text.
std::string message_box_text(HWND box);
void click_button(HWND dialog, int id, const std::string& what);

// What is on the screen, for the report of a scenario that got stuck: this
// process's top-level windows, the pointer and what lies under it.
std::string describe_screen(DWORD thread);

}  // namespace gui
