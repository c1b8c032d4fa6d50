// The main window on Windows: an empty dialog from an in-memory template,
// its controls created one by one in the order the description gives (that
// order is the Tab order), and a modal loop of our own so that the module's
// thread keeps serving the host's other windows while it runs.
#include "platform/window.h"

#include <windows.h>

#include <map>
#include <vector>

#include "platform/win32/dialog_template.h"
#include "platform/win32/main_window.h"

namespace platform {

namespace {

struct Running {
    HWND window = nullptr;
    MainWindowHandlers handlers{};
    std::vector<HBITMAP> bitmaps;  // the header images; statics do not free what they are given
    // The first control created with each number, as GetDlgItem would find
    // it, but without asking the window manager for the child list each time:
    // a full side's rows go to its list one call at a time.
    std::map<int, HWND> controls;
};

Running running;

// Our own WM_INITDIALOG, sent once the controls exist; the one the dialog
// manager sends while creating the empty dialog carries 0.
constexpr LPARAM controls_ready = 1;

struct ControlClass {
    const char* name;
    DWORD style;
    DWORD extended_style;
};

ControlClass control_class(ControlKind kind) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    switch (kind) {
    case ControlKind::list_box:
        return {"LISTBOX", child | WS_VSCROLL | WS_HSCROLL | LBS_USETABSTOPS | LBS_NOTIFY, WS_EX_CLIENTEDGE};
    case ControlKind::text_box: return {"EDIT", child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::label_left: return {"STATIC", child | SS_LEFT, 0};
    case ControlKind::label_centred: return {"STATIC", child | SS_CENTER, 0};
    case ControlKind::group_box: return {"BUTTON", child | BS_GROUPBOX, 0};
    case ControlKind::etched_line: return {"STATIC", child | SS_ETCHEDFRAME, 0};
    case ControlKind::black_line: return {"STATIC", child | SS_BLACKFRAME, 0};
    case ControlKind::header_bitmap: return {"STATIC", child | SS_BITMAP, 0};
    }
    return {"STATIC", child, 0};
}

RECT pixels_of(HWND dialog, const DialogRect& r) {
    RECT rect{r.x, r.y, r.x + r.width, r.y + r.height};
    MapDialogRect(dialog, &rect);
    return rect;
}

void create_control(HWND dialog, HFONT font, const Control& c) {
    const ControlClass cls = control_class(c.kind);
    const RECT at = pixels_of(dialog, c.rect);
    const int width = at.right - at.left, height = at.bottom - at.top;
    const bool bitmap = c.kind == ControlKind::header_bitmap;
    HWND control = CreateWindowExA(cls.extended_style, cls.name, bitmap ? "" : c.text.c_str(), cls.style, at.left, at.top,
                                   width, height, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                                   win32::own_module(), nullptr);
    if (control == nullptr) return;
    running.controls.emplace(c.id, control);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (bitmap) {
        // Loaded at the control's own size, so the small image is stretched over it.
        auto image = static_cast<HBITMAP>(LoadImageA(win32::own_module(), c.text.c_str(), IMAGE_BITMAP, width, height, 0));
        if (image != nullptr) {
            running.bitmaps.push_back(image);
            SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
            // A bitmap static sizes itself to its image; keep the layout's rectangle.
            SetWindowPos(control, nullptr, at.left, at.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

void send_setting(const ControlSetting& s) {
    HWND control = win32::main_control(s.control);
    if (control == nullptr) return;
    switch (s.kind) {
    case ControlSetting::horizontal_extent:
        SendMessageA(control, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(s.value), 0);
        break;
    case ControlSetting::fixed_pitch_font:
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), TRUE);
        break;
    case ControlSetting::text_limit: SendMessageA(control, EM_LIMITTEXT, static_cast<WPARAM>(s.value), 0); break;
    }
}

// Controls, and each setting as soon as the controls it waits for exist.
void create_controls(HWND dialog, const MainWindow& w) {
    const auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    std::size_t next = 0;
    auto send_due = [&](std::size_t created) {
        while (next < w.settings.size() && w.settings[next].after <= created) send_setting(w.settings[next++]);
    };
    send_due(0);
    for (std::size_t i = 0; i < w.controls.size(); ++i) {
        create_control(dialog, font, w.controls[i]);
        send_due(i + 1);
    }
    while (next < w.settings.size()) send_setting(w.settings[next++]);
}

void append_item(HMENU menu, const MenuItem& item) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    if (item.command == 0) {
        info.fMask = MIIM_FTYPE;
        info.fType = MFT_SEPARATOR;
    } else {
        info.fMask = MIIM_ID | MIIM_STRING | MIIM_FTYPE;
        info.fType = MFT_STRING;
        info.wID = static_cast<UINT>(item.command);
        info.dwTypeData = const_cast<char*>(item.caption.c_str());
    }
    InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
}

void attach_menus(HWND dialog, const std::vector<Menu>& menus) {
    if (menus.empty()) return;
    HMENU bar = CreateMenu();
    if (bar == nullptr) return;
    for (const Menu& m : menus) {
        HMENU popup = CreatePopupMenu();
        if (popup == nullptr) continue;
        for (const MenuItem& item : m.items) append_item(popup, item);
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_SUBMENU | MIIM_STRING | MIIM_FTYPE;
        info.fType = MFT_STRING;
        info.hSubMenu = popup;
        info.dwTypeData = const_cast<char*>(m.caption.c_str());
        if (!InsertMenuItemA(bar, static_cast<UINT>(GetMenuItemCount(bar)), TRUE, &info)) DestroyMenu(popup);
    }
    // The window owns the bar from here and destroys it with itself.
    if (!SetMenu(dialog, bar)) DestroyMenu(bar);
}

// Only a module already loaded under that file name supplies the icon.
void set_small_icon(HWND dialog, const std::string& module_name) {
    if (module_name.empty()) return;
    HMODULE module = GetModuleHandleA(module_name.c_str());
    if (module == nullptr) return;
    HICON icon = LoadIconA(module, "PROGRAM");
    if (icon != nullptr) SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

INT_PTR main_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    const MainWindowHandlers& on = running.handlers;
    switch (message) {
    case WM_INITDIALOG:
        if (lparam == controls_ready) {
            if (on.init) on.init();
        } else {
            running.window = dialog;
        }
        return FALSE;  // the focus goes to the first text box when the window is activated
    case WM_TIMER:
        if (on.timer) on.timer(static_cast<int>(wparam));
        return TRUE;
    case WM_COMMAND:
        // Every notification, including those our own SetWindowTextA causes.
        if (on.command) on.command(HIWORD(wparam), LOWORD(wparam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
        const int control = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
        if (!on.transparent_caption || !on.transparent_caption(control)) return FALSE;
        const auto dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_PARENTNOTIFY:
        if (LOWORD(wparam) == WM_RBUTTONDOWN && on.right_button_down) on.right_button_down();
        return TRUE;
    case WM_CLOSE:
        // Not the dialog default (a Cancel command): the close box ends the window.
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        if (on.destroyed) on.destroyed();
        return TRUE;
    case WM_NCDESTROY:
        if (running.window == dialog) {
            running.window = nullptr;
            running.controls.clear();
        }
        // Wakes the loop when the window went while it waited for a message.
        PostMessageA(nullptr, WM_NULL, 0, 0);
        return FALSE;
    default: return FALSE;
    }
}


}  // namespace

namespace win32 {

HWND main_window() { return running.window; }

HWND main_control(int control) {
    const auto found = running.controls.find(control);
    return found == running.controls.end() ? nullptr : found->second;
}

}  // namespace win32

void run_main_window(const MainWindow& w, const MainWindowHandlers& handlers) {
    Running outer = std::move(running);
    running = Running{};
    running.handlers = handlers;

    // No owner, so no host window is disabled; no minimize or maximize box, fixed size.
    constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER;
    win32::DialogTemplate t = win32::dialog_template(style, {0, 0, w.width, w.height}, w.caption);
    HWND dialog = CreateDialogIndirectParamA(win32::own_module(), win32::template_of(t), nullptr, win32::guarded_procedure<main_dialog_procedure>, 0);
    if (dialog != nullptr) {
        // 8-bit text exactly as given, not through the template's UTF-16.
        SetWindowTextA(dialog, w.caption.c_str());
        create_controls(dialog, w);
        attach_menus(dialog, w.menus);
        set_small_icon(dialog, w.small_icon_module);
        SendMessageA(dialog, WM_INITDIALOG, 0, controls_ready);
        if (running.window == dialog) ShowWindow(dialog, SW_SHOW);

        MSG msg;
        while (running.window == dialog) {
            const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got == -1) break;
            if (got == 0) {
                // The thread is being asked to end: close, and leave the request
                // for the loop that runs outside this one.
                DestroyWindow(dialog);
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!IsDialogMessageA(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        if (running.window == dialog) DestroyWindow(dialog);
    }
    for (HBITMAP b : running.bitmaps) DeleteObject(b);
    running = std::move(outer);
}

int colour_depth() {
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (dc == nullptr) return 0;
    const int bits = GetDeviceCaps(dc, BITSPIXEL);
    DeleteDC(dc);
    return bits;
}

int screen_width() { return GetSystemMetrics(SM_CXSCREEN); }

void start_timer(int timer, unsigned milliseconds) {
    if (running.window != nullptr) SetTimer(running.window, static_cast<UINT_PTR>(timer), milliseconds, nullptr);
}

void stop_timer(int timer) {
    if (running.window != nullptr) KillTimer(running.window, static_cast<UINT_PTR>(timer));
}

void move_main_window_to_top_left() {
    if (running.window != nullptr) SetWindowPos(running.window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void destroy_main_window() {
    if (running.window != nullptr) DestroyWindow(running.window);
}

void focus_control(int control) {
    // A number no control has takes the focus away from every control.
    if (running.window != nullptr) SetFocus(win32::main_control(control));
}

int control_under_cursor() {
    POINT at;
    if (running.window == nullptr || !GetCursorPos(&at)) return 0;
    HWND under = WindowFromPoint(at);
    if (under == nullptr || GetParent(under) != running.window) return 0;
    return GetDlgCtrlID(under);
}

bool run_process_and_wait(const std::string& command_line) {
    std::vector<char> line(command_line.begin(), command_line.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                        &process)) {
        return false;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

}  // namespace platform
