/*
 * Drives windows from outside, as a user would, and reads back what they show. A typical step
 * finds a window by polling, sends it input through SendInput, and polls again until the effect is
 * seen; a wait that runs out throws Stuck. Input carries no window handle: keys go to whatever has
 * the focus and clicks to whatever lies under the point, so a caller has to wait for the right
 * window or focus first. Menus go through work_menu, which uses InputProbe to tell input still
 * waiting from input that had no effect.
 */
#include "tests/wine/gui.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/wine/checks.h"

namespace gui {

using wine_tests::Stuck;
using wine_tests::wait_for;

namespace {

// A window of the module's thread answers within this, or the module is hung.
constexpr UINT answer_ms = 5000;

// `wide`: the message in its UTF-16 form, for text of another process.
LRESULT ask(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool wide = false) {
    // A window destroyed while being asked answers 0, which reads as empty text or an empty list,
    // so a caller that is polling can go on and find it gone. A window that still exists and does
    // not answer in time throws.
    DWORD_PTR result = 0;
    const auto send = wide ? SendMessageTimeoutW : SendMessageTimeoutA;
    if (!send(window, message, wparam, lparam, SMTO_NORMAL, answer_ms, &result)) {
        if (!IsWindow(window)) return 0;
        throw Stuck{"the module's window did not answer message " + std::to_string(message)};
    }
    return static_cast<LRESULT>(result);
}

bool of_other_process(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process != GetCurrentProcessId();
}

// Passes the query into the EnumWindows callback and the match back out. The query is only pointed
// to, which holds because EnumWindows returns before find_window does.
struct Search {
    const WindowQuery* query;
    HWND found;
};

// Returning TRUE moves on to the next window and FALSE ends the enumeration, so the first match
// wins.
BOOL CALLBACK match_window(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    const WindowQuery& q = *search->query;
    if (!IsWindowVisible(window)) return TRUE;
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    if (q.thread != 0 && thread != q.thread) return TRUE;
    const DWORD wanted_process = q.process != 0 ? q.process : GetCurrentProcessId();
    // With other_process set, every process but this one qualifies. Otherwise a given thread
    // settles the matter and the process is not compared, which lets a query find a window of
    // another program by its thread alone. With neither, the process has to be the wanted one, by
    // default this one.
    if (q.other_process ? process == GetCurrentProcessId() : q.thread == 0 && process != wanted_process) return TRUE;
    if (class_of(window) != q.window_class) return TRUE;
    // The caption as the window manager keeps it: no message to a thread that may be busy.
    wchar_t wide[512] = {};
    InternalGetWindowText(window, wide, 512);
    char caption[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, caption, sizeof caption, nullptr, nullptr);
    const std::string c = caption;
    // rfind with position 0 can match only at the start, so this is a "begins with" test; an empty
    // caption with prefix set accepts any caption.
    if (q.prefix ? c.rfind(q.caption, 0) != 0 : c != q.caption) return TRUE;
    search->found = window;
    return FALSE;
}

// The whole batch goes in one call, so that no other input gets between a press and its release.
// The vector is taken by value because SendInput wants a pointer to non-const data. A short count
// means part of the input was refused, and going on would test something else.
void send(std::vector<INPUT> inputs) {
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) throw Stuck{"SendInput took " + std::to_string(sent) + " of " + std::to_string(inputs.size())};
}

INPUT key_input(WORD key, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    // These keys share their scan codes with the numeric keypad; the extended flag is what tells
    // the two apart.
    const bool extended = key == VK_END || key == VK_HOME || key == VK_LEFT || key == VK_RIGHT || key == VK_UP ||
                          key == VK_DOWN || key == VK_DELETE || key == VK_INSERT || key == VK_PRIOR || key == VK_NEXT;
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

INPUT button_input(DWORD flag) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flag;
    return in;
}

// A mouse event at the centre of `at`. Every event carries the position:
// the X server may still report where an earlier move left the pointer, and
// a press must not land there.
INPUT mouse_at(const RECT& at, DWORD buttons) {
    const int x = (at.left + at.right) / 2, y = (at.top + at.bottom) / 2;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT in = button_input(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons);
    // The smallest normalised value that lands on the pixel.
    in.mi.dx = static_cast<LONG>((static_cast<long long>(x) * 65536 + width - 1) / width);
    // Rounding up matters. With height 768 and y 100 it gives 8534, and 8534 * 768 / 65536 is
    // 100.008, pixel 100; rounding down gives 8533, which maps back to 99.996 and lands on pixel
    // 99.
    in.mi.dy = static_cast<LONG>((static_cast<long long>(y) * 65536 + height - 1) / height);
    return in;
}

// Moves the pointer as a mouse would, onto the centre of `at`.
void move_to(const RECT& at) {
    // The same centre as in mouse_at: if the two formulas differed, the wait below would look for
    // a point the pointer was not sent to.
    const int x = (at.left + at.right) / 2, y = (at.top + at.bottom) / 2;
    send({mouse_at(at, 0)});
    POINT p{};
    wait_for([&] { return GetCursorPos(&p) && p.x == x && p.y == y; },
             "the pointer reaching " + std::to_string(x) + "," + std::to_string(y), 2000);
}

}  // namespace

HWND find_window(const WindowQuery& query) {
    Search search{&query, nullptr};
    // The return value says nothing useful, as a callback that stops at a match also makes
    // EnumWindows return FALSE; found tells the outcome.
    EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND wait_window(const WindowQuery& query, const std::string& what, unsigned ms) {
    HWND found = nullptr;
    // Keeps the handle from the poll that succeeded, so the window is not searched for a second
    // time.
    wait_for([&] { return (found = find_window(query)) != nullptr; }, what, ms);
    return found;
}

std::function<bool()> window_shown(const WindowQuery& query) {
    // The query is copied, since callers pass a temporary that is gone when the condition is
    // asked. Its window_class is still a bare pointer and has to outlive the condition, as a
    // string literal does.
    return [query] { return find_window(query) != nullptr; };
}

void wait_gone(HWND window, const std::string& what, unsigned ms) {
    // A hidden window counts as gone too, since a dialog may be hidden before it is destroyed.
    wait_for([&] { return !IsWindow(window) || !IsWindowVisible(window); }, what, ms);
}

std::string text_of(HWND window) {
    // A missing control gets a text of its own, so that a comparison does not take it for an empty
    // one.
    if (window == nullptr) return "(no window)";
    const auto length = static_cast<std::size_t>(ask(window, WM_GETTEXTLENGTH, 0, 0));
    std::string text(length + 1, '\0');
    const auto got = static_cast<std::size_t>(ask(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
    // The text can change between the two messages, so the smaller length counts. This also cuts
    // off the room left for the terminator.
    text.resize(got < length ? got : length);
    return text;
}

std::string class_of(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::vector<std::string> rows_of(HWND list) {
    std::vector<std::string> rows;
    if (list == nullptr) return rows;
    // An error answer is negative, so the loop does not run and the list reads as empty.
    const LRESULT count = ask(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = ask(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        const std::size_t n = static_cast<std::size_t>(length < 0 ? 0 : length);
        std::string row(n + 1, '\0');
        if (of_other_process(list)) {
            // Wine answers an 8-bit LB_GETTEXT from another process in UTF-16,
            // two bytes a character, past the end of a buffer sized for 8-bit
            // text: asked in UTF-16, the answer fits and is converted here.
            std::wstring wide(n + 1, L'\0');
            ask(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wide.data()), true);
            const int got = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, row.data(), static_cast<int>(row.size()), nullptr, nullptr);
            // Given a length of -1, the conversion counts the terminator in its result, hence the
            // 1 taken off; 0 means it failed and leaves the row empty.
            row.resize(got > 0 ? static_cast<std::size_t>(got) - 1 : 0);
        } else {
            ask(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row.data()));
            row.resize(n);
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<HWND> children_of(HWND parent) {
    std::vector<HWND> children;
    for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    return children;
}

int focused_control(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // GetGUIThreadInfo takes thread 0 as the foreground thread, which describe_screen(0) relies
    // on.
    if (!GetGUIThreadInfo(thread, &info) || info.hwndFocus == nullptr) return 0;
    return GetDlgCtrlID(info.hwndFocus);
}

void wait_focus(DWORD thread, int control, const std::string& what, unsigned ms) {
    wait_for([&] { return focused_control(thread) == control; },
             what + " (focus on " + std::to_string(control) + ", last seen on " + std::to_string(focused_control(thread)) + ")",
             ms);
}

RECT screen_rect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

RECT row_rect(HWND list, int row) {
    RECT r{};
    // Callers count rows from 1, the list box from 0: row 1 is item 0.
    if (ask(list, LB_GETITEMRECT, static_cast<WPARAM>(row - 1), reinterpret_cast<LPARAM>(&r)) == LB_ERR) {
        throw Stuck{"list row " + std::to_string(row) + " has no rectangle"};
    }
    // The answer is in the list's client coordinates, while the mouse functions need screen
    // coordinates. The rectangle is converted as its two corner points. It is where the row lies
    // now, so fetch it again after the list scrolls or moves.
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT dialog_units(HWND dialog, int x, int y, int width, int height) {
    RECT r{x, y, x + width, y + height};
    MapDialogRect(dialog, &r);
    return r;
}

RECT client_rect_in_parent(HWND control) {
    // This is the whole window, borders included, and not the control's own client area; only the
    // coordinates are those of the parent's client area.
    RECT r = screen_rect(control);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void type(const std::string& text) {
    std::vector<INPUT> inputs;
    for (const char c : text) {
        for (const bool up : {false, true}) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            // With KEYEVENTF_UNICODE the scan code field holds the character itself, so neither
            // the keyboard layout nor Shift plays a part. Each byte is sent as the code of the
            // same number, so 0x41 types A. The cast keeps bytes above 0x7F from being
            // sign-extended.
            in.ki.wScan = static_cast<unsigned char>(c);
            in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            inputs.push_back(in);
        }
    }
    if (!inputs.empty()) send(inputs);
}

void press(WORD key) { send({key_input(key, false), key_input(key, true)}); }

void press_with(WORD modifier, WORD key) {
    // The modifier goes down first and comes up last, so it is held for both the press and the
    // release of the key. All four events are in one batch, so the modifier is not left down by a
    // failure between calls.
    send({key_input(modifier, false), key_input(key, false), key_input(key, true), key_input(modifier, true)});
}

void press_with(WORD modifier1, WORD modifier2, WORD key) {
    send({key_input(modifier1, false), key_input(modifier2, false), key_input(key, false), key_input(key, true),
          key_input(modifier2, true), key_input(modifier1, true)});
}

void click(const RECT& at) {
    // The pointer has to arrive before the button goes down, so the press is not sent while the
    // move is still under way.
    move_to(at);
    send({mouse_at(at, MOUSEEVENTF_LEFTDOWN), mouse_at(at, MOUSEEVENTF_LEFTUP)});
}

void double_click(const RECT& at) {
    move_to(at);
    // All four events go in one batch at one point, which keeps the two presses within the
    // system's double-click time and distance. Two calls to click would put a move and a wait
    // between them.
    send({mouse_at(at, MOUSEEVENTF_LEFTDOWN), mouse_at(at, MOUSEEVENTF_LEFTUP), mouse_at(at, MOUSEEVENTF_LEFTDOWN),
          mouse_at(at, MOUSEEVENTF_LEFTUP)});
}

void right_click(const RECT& at) {
    move_to(at);
    send({mouse_at(at, MOUSEEVENTF_RIGHTDOWN), mouse_at(at, MOUSEEVENTF_RIGHTUP)});
}

void click_window(HWND window) { click(screen_rect(window)); }

// Make the probe after sending the input it is to judge; one made earlier may be painted before
// that input is read. The spot is only marked, not painted at once, because the painting has to
// wait for the thread's own message loop.
InputProbe::InputProbe(HWND window) : window_(window) {
    const RECT spot{0, 0, 1, 1};
    RedrawWindow(window, &spot, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
}

// With FALSE, GetUpdateRect asks without erasing anything, and it returns zero once no part is
// left to paint. It can therefore be polled without disturbing the answer.
bool InputProbe::taken() const { return !IsWindow(window_) || !GetUpdateRect(window_, nullptr, FALSE); }

namespace {

BOOL CALLBACK add_window(HWND window, LPARAM windows) {
    // Menu popups have the class #32768. They are left out so that an open menu does not count as
    // a new window in quiet, which looks for menus separately.
    if (class_of(window) != "#32768") reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

HWND open_menu(DWORD thread) { return find_window({"#32768", "", false, thread}); }

// Nothing under way in the thread: it took the input, shows no menu and has
// no window it did not have before (a dialog may still be hidden until its
// loop first runs idle).
bool quiet(const InputProbe& probe, DWORD thread, const std::vector<HWND>& before) {
    // The probe is asked first: while the input still waits, the absence of a menu or a new window
    // proves nothing.
    if (!probe.taken() || open_menu(thread) != nullptr) return false;
    const std::vector<HWND> now = thread_windows(thread);
    const auto known = [&](HWND w) { return std::find(before.begin(), before.end(), w) != before.end(); };
    // Only windows that have appeared count as activity; one that has closed since the snapshot
    // does not.
    return std::all_of(now.begin(), now.end(), known);
}

}  // namespace

std::vector<HWND> thread_windows(DWORD thread) {
    std::vector<HWND> windows;
    EnumThreadWindows(thread, add_window, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

void work_menu(HWND window, const std::function<void()>& open, const std::function<void(HWND popup)>& choose,
               const std::function<bool()>& done, const std::string& what) {
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    constexpr int attempts = 5;
    // Generous: each wait ends on an event; the bound only catches a thread that hangs.
    constexpr unsigned bound_ms = 20000;
    for (int attempt = 1;; ++attempt) {
        // Taken before open runs, so that a window the input brings up is missing from the list
        // and stops quiet from calling the attempt a failure. Both open and choose may run once
        // per attempt, so they have to be repeatable.
        const std::vector<HWND> before = thread_windows(thread);
        open();
        HWND menu = nullptr;
        {
            // Open, and the thread idle in the menu's loop once: a cancel
            // that was on its way has come by then.
            const InputProbe probe(window);
            // Ends either with a menu open and the input taken, or with nothing going on, which
            // means the menu was cancelled. A new window without a menu satisfies neither, and the
            // wait goes on up to the bound.
            wait_for([&] { return ((menu = open_menu(thread)) != nullptr && probe.taken()) || quiet(probe, thread, before); },
                     what + ": the menu opening", bound_ms);
        }
        // The menu may have closed since the last poll; choosing in it would then send clicks or
        // keys to whatever lies behind it.
        if (menu != nullptr && IsWindowVisible(menu)) {
            choose(menu);
            // A fresh probe, because the one above was made before the choice was sent and says
            // nothing about it.
            const InputProbe probe(window);
            wait_for([&] { return done() || quiet(probe, thread, before); }, what, bound_ms);
            // The wait also ends when the thread is quiet, so done is asked again to tell success
            // from a lost click. It is called on every poll and should only look, not act.
            if (done()) return;
        }
        if (attempt == attempts) throw Stuck{what + ": the menu closed under the input " + std::to_string(attempts) + " times"};
        std::printf("    note: %s: the menu closed without the input taking effect; again\n", what.c_str());
        std::fflush(stdout);
    }
}

void choose_menu(HWND window, int popup, int item, const std::string& what, const std::function<bool()>& done) {
    HMENU bar = GetMenu(window);
    RECT r{};
    // The rectangle is in screen coordinates and is measured once for all attempts, so the window
    // must not move meanwhile.
    if (bar == nullptr || !GetMenuItemRect(window, bar, static_cast<UINT>(popup), &r)) throw Stuck{what + ": no menu bar item"};
    HMENU sub = GetSubMenu(bar, popup);
    work_menu(
        window, [&] { click(r); },
        [&](HWND) {
            RECT at{};
            // The popup's items have no usable place until the menu has been laid out, so a
            // rectangle with some width is waited for. It is measured anew on each attempt, since
            // choose runs again.
            wait_for([&] { return GetMenuItemRect(nullptr, sub, static_cast<UINT>(item), &at) && at.right > at.left; },
                     what + ": the item's place");
            click(at);
        },
        done, what);
}

namespace {

std::string describe(HWND w) {
    char line[400];
    const RECT r = screen_rect(w);
    wchar_t wide[128] = {};
    // Read without a message to the window: this report is made when a scenario is stuck, and
    // asking a hung thread through text_of would wait and then throw Stuck again.
    InternalGetWindowText(w, wide, 128);
    char caption[256] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, caption, sizeof caption, nullptr, nullptr);
    std::snprintf(line, sizeof line, "%s \"%s\" id %d at %ld,%ld-%ld,%ld%s%s", class_of(w).c_str(), caption, GetDlgCtrlID(w),
                  r.left, r.top, r.right, r.bottom, IsWindowVisible(w) ? "" : " hidden", IsWindowEnabled(w) ? "" : " disabled");
    return line;
}

// Every visible top-level window: another program's box can take the input too.
BOOL CALLBACK add_top_level(HWND w, LPARAM context) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    // The desktop window, class #32769, is left out, as it is not a box that could take the input.
    if (IsWindowVisible(w) && class_of(w) != "#32769") {
        *reinterpret_cast<std::string*>(context) += std::string("      window ") +
                                                    (process == GetCurrentProcessId() ? "" : "of another process ") + describe(w) + "\n";
    }
    return TRUE;
}

}  // namespace

std::string describe_screen(DWORD thread) {
    std::string out;
    EnumWindows(add_top_level, reinterpret_cast<LPARAM>(&out));
    POINT p{};
    GetCursorPos(&p);
    // This can be a child window, so the report names the very control a click would have hit, or
    // whatever was covering it.
    HWND under = WindowFromPoint(p);
    out += "      pointer at " + std::to_string(p.x) + "," + std::to_string(p.y) + " over " +
           (under ? describe(under) : std::string("nothing")) + "\n";
    HWND foreground = GetForegroundWindow();
    out += "      foreground " + (foreground ? describe(foreground) : std::string("none")) + ", focus on control " +
           std::to_string(focused_control(thread)) + "\n";
    return out;
}

// The text is the child control with id 0xFFFF; if the box has no such child, text_of returns "(no
// window)" and a comparison shows that.
std::string message_box_text(HWND box) { return text_of(GetDlgItem(box, 0xFFFF)); }

void click_button(HWND dialog, int id, const std::string& what) {
    HWND button = GetDlgItem(dialog, id);
    // Does not wait for the button to appear: the dialog has to be complete already. The click
    // goes to the button's place on the screen, so nothing may cover it.
    if (button == nullptr) throw Stuck{what + ": no button " + std::to_string(id)};
    click_window(button);
}

}  // namespace gui
