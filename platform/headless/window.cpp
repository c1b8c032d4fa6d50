/*
 * Plays the main window and its user. Attaching a window stores its layout and handlers; typing,
 * clicks, keys and menu choices then change the state here and call those handlers.
 * run_main_window takes one queued script through a window's whole life, from init to destroyed.
 * Control texts and list rows live in the user-interface layer, which reports text changes back
 * through the handler that attaching installs and detaching removes.
 */
#include <algorithm>
#include <deque>
#include <map>

#include "platform/headless/headless.h"
#include "platform/window.h"

namespace headless {

namespace {

struct Window {
    bool open = false;
    // Boxes open at the moment. The focus is touched when this leaves 0 and when it comes back to
    // 0.
    int modal_depth = 0;
    int focus_before_modal = 0;
    platform::MainWindow layout;
    platform::MainWindowHandlers handlers{};
    std::map<int, std::size_t> limits;  // text box → characters
    int focused = 0;
    int cursor_control = 0;
    bool moved = false;
    std::map<int, bool> timers;
};

struct Screen {
    int width = 1024;
    int depth = 32;
    Window window;
    std::deque<std::vector<WindowAction>> scripts;
    std::vector<std::string> processes;
};

Screen screen;

bool is_list(int control) {
    if (!screen.window.open) return false;
    for (const auto& c : screen.window.layout.controls) {
        if (c.id == control && c.kind == platform::ControlKind::list_box) return true;
    }
    return false;
}

bool is_text_box(int control) {
    if (!screen.window.open) return false;
    for (const auto& c : screen.window.layout.controls) {
        if (c.id == control && c.kind == platform::ControlKind::text_box) return true;
    }
    return false;
}

bool has_control(int control) {
    for (const auto& c : screen.window.layout.controls) {
        if (c.id == control) return true;
    }
    return false;
}

// Control events, Enter and menu choices all reach the command handler through here, so a closed
// window hears none of them.
void notify(int notification, int control) {
    if (screen.window.open && screen.window.handlers.command) screen.window.handlers.command(notification, control);
}

void text_changed(int control) {
    if (is_text_box(control)) notify(platform::notify_text_changed, control);
}

}  // namespace

void reset_window() {
    // Read before the wipe, which sets it to false. The text handler is the window's own if one
    // was open; otherwise a handler set by a test stays.
    const bool attached = screen.window.open;
    screen = Screen{};
    if (attached) on_text_changed(nullptr);
}

void attach_main_window(const platform::MainWindow& window, const platform::MainWindowHandlers& handlers) {
    screen.window = Window{};
    screen.window.open = true;
    screen.window.layout = window;
    screen.window.handlers = handlers;
    for (const auto& s : window.settings) {
        if (s.kind == platform::ControlSetting::text_limit) screen.window.limits[s.control] = static_cast<std::size_t>(s.value);
    }
    on_text_changed(text_changed);
}

void detach_main_window() {
    // The rest of the window stays readable after it closes: layout, focus, timers and the moved
    // mark.
    screen.window.open = false;
    on_text_changed(nullptr);
}

bool main_window_open() { return screen.window.open; }
const platform::MainWindow& main_window() { return screen.window.layout; }

void set_screen(int width, int colour_depth) {
    screen.width = width;
    screen.depth = colour_depth;
}

int focused_control() { return screen.window.focused; }
bool moved_to_top_left() { return screen.window.moved; }
bool timer_running(int timer) { return screen.window.timers[timer]; }
const std::vector<std::string>& processes_run() { return screen.processes; }

namespace {

constexpr int list_gained_focus = 4;
constexpr int list_lost_focus = 5;

void notify_focus(int control, bool gained) {
    if (is_text_box(control)) notify(gained ? platform::notify_text_focus : platform::notify_text_lost_focus, control);
    if (is_list(control)) notify(gained ? list_gained_focus : list_lost_focus, control);
}

}  // namespace

void focus(int control) {
    Window& w = screen.window;
    // A number the layout lacks becomes 0, which takes the focus away from whatever had it.
    const int target = has_control(control) ? control : 0;
    if (!w.open || target == w.focused) return;
    const int previous = w.focused;
    // Set before either notification, so a handler that asks finds the new focus.
    w.focused = target;
    notify_focus(previous, false);
    notify_focus(target, true);
}

void show_main_window() {
    // init may have placed the focus already.
    if (screen.window.focused != 0) return;
    for (const auto& c : screen.window.layout.controls) {
        if (c.kind == platform::ControlKind::text_box) {
            focus(c.id);
            return;
        }
    }
}

void begin_modal() {
    Window& w = screen.window;
    // A box inside a box just raises the count. With the window closed nothing is counted.
    if (!w.open || w.modal_depth++ > 0) return;
    w.focus_before_modal = w.focused;
    w.focused = 0;
    notify_focus(w.focus_before_modal, false);
}

void end_modal() {
    Window& w = screen.window;
    // Depth 2 falls to 1 and returns; 1 falls to 0 and goes on. The test for 0 covers a window
    // attached while a box was up, whose count starts afresh.
    if (!w.open || w.modal_depth == 0 || --w.modal_depth > 0) return;
    // Back to the control that had the focus, unless something took it meanwhile.
    if (w.focused == 0) focus(w.focus_before_modal);
}

void type(int text_box, const std::string& text) {
    focus(text_box);
    const auto limit = screen.window.limits.find(text_box);
    for (const char c : text) {
        // Read afresh for each character, since the change handler may have rewritten the text.
        // With a limit of 3, typing ABCDE into an empty box leaves ABC and reports three changes.
        std::string now = platform::control_text(text_box);
        // Typing past the box's limit is refused by the box.
        if (limit != screen.window.limits.end() && now.size() >= limit->second) continue;
        now += c;
        platform::set_control_text(text_box, now);
    }
}

void press_enter() { notify(0, 1); }

void press_tab() {
    std::vector<int> boxes;
    for (const auto& c : screen.window.layout.controls) {
        if (c.kind == platform::ControlKind::text_box) boxes.push_back(c.id);
    }
    if (boxes.empty()) return;
    const auto at = std::find(boxes.begin(), boxes.end(), screen.window.focused);
    // Wraps round: with text boxes 11, 12 and 13, Tab goes from 13 to 11. From a list or from no
    // focus it goes to 11 as well.
    focus(at == boxes.end() || at + 1 == boxes.end() ? boxes.front() : *(at + 1));
}

void click_row(int list, int row) {
    focus(list);  // a click in a list gives it the focus
    // Comes before the notification, whose handler may ask for the selected row.
    select_row(list, row);
    notify(1, list);  // the selection changed
}

void double_click_row(int list, int row) {
    click_row(list, row);
    notify(platform::notify_list_double_click, list);
}

void right_click(int control) {
    // Set before the handler runs, which can ask control_under_cursor().
    screen.window.cursor_control = has_control(control) ? control : 0;
    if (screen.window.open && screen.window.handlers.right_button_down) screen.window.handlers.right_button_down();
}

void choose_menu(int command) { notify(0, command); }

void fire_timer(int timer) {
    // Firing does not stop a timer; it counts as running until stop_timer.
    if (screen.window.open && screen.window.timers[timer] && screen.window.handlers.timer) screen.window.handlers.timer(timer);
}

void close_window() {
    if (screen.window.open) platform::destroy_main_window();
}

void queue_window_actions(std::vector<WindowAction> actions) { screen.scripts.push_back(std::move(actions)); }

}  // namespace headless

namespace platform {

using headless::screen;

void run_main_window(const MainWindow& window, const MainWindowHandlers& handlers) {
    std::vector<headless::WindowAction> actions;
    if (!screen.scripts.empty()) {
        actions = std::move(screen.scripts.front());
        screen.scripts.pop_front();
    }
    headless::attach_main_window(window, handlers);
    if (handlers.init) handlers.init();
    headless::show_main_window();
    // The account choice waits for its timer; it is the first thing to happen.
    for (const auto& [timer, running] : std::map<int, bool>(screen.window.timers)) {
        // The loop walks a copy because a handler may start timers and change the map. fire_timer
        // looks at the live mark, so a timer stopped meanwhile stays silent.
        if (running) headless::fire_timer(timer);
    }
    for (const auto& a : actions) {
        // An action may have closed the window; the rest of the script is then dropped.
        if (!screen.window.open) break;
        switch (a.kind) {
        case headless::WindowAction::type: headless::type(a.control, a.text); break;
        case headless::WindowAction::enter: headless::press_enter(); break;
        case headless::WindowAction::tab: headless::press_tab(); break;
        case headless::WindowAction::click_row: headless::click_row(a.control, a.row); break;
        case headless::WindowAction::double_click_row: headless::double_click_row(a.control, a.row); break;
        case headless::WindowAction::right_click: headless::right_click(a.control); break;
        case headless::WindowAction::menu: headless::choose_menu(a.control); break;
        case headless::WindowAction::close: headless::close_window(); break;
        }
    }
    // Does nothing if the script closed the window; otherwise the destroyed handler runs here.
    headless::close_window();
}

int colour_depth() { return screen.depth; }
int screen_width() { return screen.width; }

// The interval is ignored: nothing here measures time.
void start_timer(int timer, unsigned) { screen.window.timers[timer] = true; }
void stop_timer(int timer) { screen.window.timers[timer] = false; }
void move_main_window_to_top_left() { screen.window.moved = true; }

void destroy_main_window() {
    headless::Window& w = screen.window;
    if (!w.open) return;
    const auto destroyed = w.handlers.destroyed;
    // Runs while the window still counts as open, so notifications it causes are delivered.
    if (destroyed) destroyed();
    headless::detach_main_window();
}

void focus_control(int control) { headless::focus(control); }
int control_under_cursor() { return screen.window.cursor_control; }

// Starts nothing: the command line is kept for processes_run() and the answer is false.
bool run_process_and_wait(const std::string& command_line) {
    screen.processes.push_back(command_line);
    return false;
}

}  // namespace platform
