// The side lists, control texts, message and input boxes and the account
// picker on Windows. The lists and texts are the main window's controls; the
// boxes and dialogs have no owner window, so the main window stays enabled.
#include "platform/ui.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/dialog_template.h"
#include "platform/win32/main_window.h"

namespace platform {

namespace {

// Gives nullptr when the main window has no such control; the callers then do nothing or answer
// with an empty value or 0.
HWND control_of(int control) { return win32::main_control(control); }

// The window system's text calls stop at a NUL; so does what we hand them.
std::string c_text(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

// Asks for the length first, then the text. The buffer has one byte more for the NUL that
// LB_GETTEXT writes: a row "AB" gives length 2, a buffer of 3 and a result cut back to 2. The
// reported length may exceed the real one, so the count actually copied decides. A row that does
// not exist gives an empty string.
std::string list_row(HWND list, LRESULT row) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length == LB_ERR || length < 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT got = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    if (got == LB_ERR || got < 0) return {};
    text.resize(std::min(static_cast<std::size_t>(got), static_cast<std::size_t>(length)));
    return text;
}

// As with list rows, the length is only an upper bound: for length 5 the buffer holds 6, and the
// text is cut to what was copied. An empty text and a failed call both give an empty string.
std::string window_text(HWND window) {
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::clamp(got, 0, length)));
    return text;
}

// --- The input box ---------------------------------------------------------

constexpr int input_prompt_id = 100;
constexpr int input_edit_id = 101;
// In bytes, without the closing NUL; the buffer that reads the answer is one longer.
constexpr int input_limit = 255;

// Lives on the stack of input_box for as long as the modal dialog runs; the dialog keeps only its
// address, in DWLP_USER.
struct InputRun {
    std::string caption, prompt, initial;
    std::string answer;
};

// DWLP_USER is 0 until WM_INITDIALOG stores the address there, so messages sent earlier, while the
// dialog is being created, find run null and must not use it.
INT_PTR input_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* run = reinterpret_cast<InputRun*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        run = reinterpret_cast<InputRun*>(lparam);
        SetWindowTextA(dialog, run->caption.c_str());
        SetDlgItemTextA(dialog, input_prompt_id, run->prompt.c_str());
        SendDlgItemMessageA(dialog, input_edit_id, EM_LIMITTEXT, input_limit, 0);
        // EM_LIMITTEXT restrains only what the user types, not text set by the program, so the
        // initial text is cut to the limit here.
        SetDlgItemTextA(dialog, input_edit_id, run->initial.substr(0, input_limit).c_str());
        return TRUE;  // the edit line, its text selected, has the focus
    case WM_COMMAND:
        if (run == nullptr) return FALSE;
        if (LOWORD(wparam) == IDOK) {
            char text[input_limit + 1] = {};
            GetDlgItemTextA(dialog, input_edit_id, text, sizeof text);
            run->answer = text;
            EndDialog(dialog, IDOK);
        } else if (LOWORD(wparam) == IDCANCEL) {
            // Escape and the close box arrive here too, as the dialog manager turns both into
            // IDCANCEL.
            run->answer.clear();
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    default: return FALSE;
    }
}


// --- The list dialog -------------------------------------------------------

struct ListRun {
    // Borrowed from the caller of run_list_dialog, which does not return before the dialog has
    // ended.
    const ListDialog* dialog;
    ListDialogHandler handler;
    void* context;
    // Once the handler has ended the dialog, what its teardown stirs up (the
    // list reporting that it lost the focus) is no user action to report.
    bool ended = false;
};

// Reports one event; ends the dialog when the handler says so.
void report(HWND dialog, ListRun& run, ListDialogEvent event, int button, std::string_view selected) {
    // The handler's true means "end the dialog". The flag is set before EndDialog because the
    // notifications that call provokes come back through here while it is still running.
    if (run.ended || !run.handler(run.context, event, button, selected)) return;
    run.ended = true;
    EndDialog(dialog, button);
}

bool is_button_of(const ListDialog& d, int id) {
    return std::any_of(d.buttons.begin(), d.buttons.end(), [&](const DialogButton& b) { return b.id == id; });
}

// No selection and a selected empty row both give an empty string; callers cannot tell them apart.
std::string selected_line(HWND list) {
    const LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
    return row == LB_ERR ? std::string() : list_row(list, row);
}

// Turns window messages into the three events the handler knows: a notification from the list, a
// button press and a request to close. Nothing here ends the dialog directly; that happens only in
// report, when the handler agrees.
INT_PTR list_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* run = reinterpret_cast<ListRun*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        run = reinterpret_cast<ListRun*>(lparam);
        const ListDialog& d = *run->dialog;
        SetWindowTextA(dialog, c_text(d.caption).c_str());
        SetDlgItemTextA(dialog, d.label_id, c_text(d.label).c_str());
        for (const DialogButton& b : d.buttons) SetDlgItemTextA(dialog, b.id, c_text(b.text).c_str());
        HWND list = GetDlgItem(dialog, d.list_id);
        // Fixed pitch, so the number and description columns line up.
        SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), FALSE);
        // A negative extent would become a huge unsigned WPARAM, so it counts as 0.
        SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(std::max(d.list_horizontal_extent, 0)), 0);
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        // The list is created without LBS_SORT, so the rows keep the order of d.lines. Redrawing
        // is off meanwhile, which spares a repaint for each row.
        for (const std::string& line : d.lines) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c_text(line).c_str()));
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        return TRUE;  // the list is the first Tab stop and takes the focus, which it reports
    }
    case WM_COMMAND: {
        if (run == nullptr) return TRUE;
        const ListDialog& d = *run->dialog;
        const int id = LOWORD(wparam);
        // A control's notification carries its window in lparam. The notification code is not
        // looked at: a selection change, a double click or a focus change is reported alike, with
        // the row selected at that moment.
        if (id == d.list_id && lparam != 0) {
            report(dialog, *run, ListDialogEvent::list_notified, 0, selected_line(reinterpret_cast<HWND>(lparam)));
        } else if (is_button_of(d, id)) {
            report(dialog, *run, ListDialogEvent::button, id, {});
        }
        // Enter and Escape arrive as commands 1 and 2 and do nothing of their own.
        return TRUE;
    }
    // Handled here because the dialog default would turn it into a Cancel command; the dialog
    // stays open if the handler returns false.
    case WM_CLOSE:
        if (run != nullptr) report(dialog, *run, ListDialogEvent::close, 0, {});
        return TRUE;
    default: return FALSE;
    }
}


}  // namespace

void list_add_row(int list, std::string_view text) {
    if (HWND l = control_of(list)) SendMessageA(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c_text(text).c_str()));
}

// Positions count from 1, the list box's from 0: position 1 inserts at index 0, before the first
// row. Position 0 must be refused, since it would become index -1, which LB_INSERTSTRING takes as
// "append at the end".
void list_insert_row(int list, int position, std::string_view text) {
    HWND l = control_of(list);
    if (l == nullptr || position < 1) return;
    SendMessageA(l, LB_INSERTSTRING, static_cast<WPARAM>(position - 1), reinterpret_cast<LPARAM>(c_text(text).c_str()));
}

// Counts from 1 as well: position 3 deletes index 2. A position past the last row is refused by
// the list box itself and changes nothing.
void list_delete_row(int list, int position) {
    HWND l = control_of(list);
    if (l == nullptr || position < 1) return;
    SendMessageA(l, LB_DELETESTRING, static_cast<WPARAM>(position - 1), 0);
}

int list_row_count(int list) {
    HWND l = control_of(list);
    if (l == nullptr) return 0;
    const LRESULT count = SendMessageA(l, LB_GETCOUNT, 0, 0);
    return count == LB_ERR ? 0 : static_cast<int>(count);
}

std::string list_selected_row(int list) {
    HWND l = control_of(list);
    return l == nullptr ? std::string() : selected_line(l);
}

// Sets a flag, not a counter: a single list_resume_redraw undoes several calls. Until then,
// changes to the rows are kept but not shown.
void list_suspend_redraw(int list) {
    if (HWND l = control_of(list)) SendMessageA(l, WM_SETREDRAW, FALSE, 0);
}

void list_resume_redraw(int list) {
    HWND l = control_of(list);
    if (l == nullptr) return;
    SendMessageA(l, WM_SETREDRAW, TRUE, 0);
    // Switching redraw on again does not paint what changed meanwhile, so the whole list is marked
    // for erasing and then painted at once.
    InvalidateRect(l, nullptr, TRUE);
    UpdateWindow(l);
}

// Setting an edit control's text makes it notify its parent, so the main window's command handler
// runs before this returns.
void set_control_text(int control, std::string_view text) {
    if (HWND c = control_of(control)) SetWindowTextA(c, c_text(text).c_str());
}

std::string control_text(int control) {
    HWND c = control_of(control);
    return c == nullptr ? std::string() : window_text(c);
}

int message_box(std::string_view text, std::string_view title, unsigned style) {
    return MessageBoxA(nullptr, c_text(text).c_str(), c_text(title).c_str(), style);
}

// Blocks until the box is closed. Cancelling, a dialog that could not be created and OK on an
// empty line all give an empty string. The template's texts are left empty because input_procedure
// fills them in; its rectangles are in dialog units, not pixels.
std::string input_box(std::string_view caption, std::string_view prompt, std::string_view initial) {
    InputRun run{c_text(caption), c_text(prompt), c_text(initial), {}};
    constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    win32::DialogTemplate t = win32::dialog_template(style, {0, 0, 220, 70}, "");
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    win32::add_item(t, win32::static_class, child | SS_LEFT, 0, {7, 7, 206, 18}, input_prompt_id, "");
    win32::add_item(t, win32::edit_class, child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, {7, 28, 206, 12}, input_edit_id, "");
    win32::add_item(t, win32::button_class, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, {53, 48, 50, 14}, IDOK, "OK");
    win32::add_item(t, win32::button_class, child | WS_TABSTOP | BS_PUSHBUTTON, 0, {117, 48, 50, 14}, IDCANCEL, "CANCEL");
    const INT_PTR result =
        DialogBoxIndirectParamA(win32::own_module(), win32::template_of(t), nullptr, win32::guarded_procedure<input_procedure>, reinterpret_cast<LPARAM>(&run));
    return result == IDOK ? run.answer : std::string();
}

void default_beep() { MessageBeep(MB_OK); }

// Blocks until the handler has ended the dialog. Without a handler nothing could ever end it, so
// none is shown. The context is handed back to the handler untouched.
void run_list_dialog(const ListDialog& d, ListDialogHandler handler, void* context) {
    if (handler == nullptr) return;
    ListRun run{&d, handler, context};
    constexpr DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    win32::DialogTemplate t = win32::dialog_template(style, d.rect, "");
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    win32::add_item(t, win32::static_class, child | SS_LEFT, 0, d.label_rect, d.label_id, "");
    win32::add_item(t, win32::listbox_class, child | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_USETABSTOPS | LBS_NOTIFY,
                    WS_EX_CLIENTEDGE, d.list_rect, d.list_id, "");
    // Added after the list, in the order given, which makes that the Tab order and leaves the
    // initial focus with the list.
    for (const DialogButton& b : d.buttons) {
        win32::add_item(t, win32::button_class, child | WS_TABSTOP | BS_PUSHBUTTON, 0, b.rect, b.id, "");
    }
    DialogBoxIndirectParamA(win32::own_module(), win32::template_of(t), nullptr, win32::guarded_procedure<list_procedure>, reinterpret_cast<LPARAM>(&run));
}

}  // namespace platform
