// The printer-selection library PRNPICK.DLL. PICKPRINTER lists the printers
// the print spooler has, with the default one selected, in a small modal
// dialog over the caller's active window, and answers the user's choice as
// "1*PORT*PRINTER NAME*N" (hosts/prnpick.h). Its six arguments are all the
// module passes (a module handle, a string, 88, 50, 0, 0); none is needed to
// show the list, so none is read, and the string stays the caller's to free.
#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/library_message.h"
#include "hosts/prnpick.h"
#include "platform/win32/dialog_template.h"

extern "C" BSTR __stdcall PICKPRINTER(std::int32_t* module, BSTR* text, std::int32_t* arg3, std::int32_t* arg4,
                                      std::int32_t* arg5, std::int32_t* arg6);

namespace {

namespace picker = host::printer_picker;
using platform::win32::add_item;

struct Printer {
    std::string name, port;
};

struct Listing {
    std::vector<Printer> printers;
    bool answered = true;
    DWORD failure = ERROR_SUCCESS;  // the error of the spooler's failed answer
};

Listing not_answering(DWORD error) {
    Listing l;
    l.answered = false;
    l.failure = error;
    return l;
}

// The choice's fields are separated by "*": a printer whose name or port
// holds one could not be told apart from the next field, so it is not offered.
Listing installed_printers() {
    const DWORD which = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    std::vector<BYTE> buffer;
    DWORD needed = 0, count = 0;
    // Asked for the size first; a printer added in between asks for more.
    for (int attempt = 0;; ++attempt) {
        SetLastError(ERROR_SUCCESS);
        if (EnumPrintersA(which, nullptr, 2, buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count)) break;
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER || attempt == 3) return not_answering(error);
        buffer.resize(needed);
    }
    Listing l;
    if (buffer.empty()) return l;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        const std::string name = info[i].pPrinterName != nullptr ? info[i].pPrinterName : "";
        const std::string port = info[i].pPortName != nullptr ? info[i].pPortName : "";
        if (name.empty() || name.find('*') != std::string::npos || port.find('*') != std::string::npos) continue;
        l.printers.push_back({name, port});
    }
    return l;
}

std::string default_printer() {
    DWORD size = 0;
    GetDefaultPrinterA(nullptr, &size);
    if (size == 0) return {};
    std::string name(size, '\0');
    if (!GetDefaultPrinterA(name.data(), &size)) return {};
    return name.substr(0, name.find('\0'));
}

struct Picking {
    std::vector<Printer> printers;
    std::string default_name;
    int chosen = -1;
    bool draw_pages = false;
};

// Dialog units: the list's second column, where the "Port" heading sits too.
constexpr int list_x = 7, list_width = 266, port_column = 150;
constexpr int border = 2;  // the list's sunken edge, before its first column

void centre_over_owner(HWND dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT area{};
    if (owner == nullptr || !GetWindowRect(owner, &area)) SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT box{};
    GetWindowRect(dialog, &box);
    const int w = box.right - box.left, h = box.bottom - box.top;
    SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void fill_list(HWND dialog, const Picking& p) {
    HWND list = GetDlgItem(dialog, picker::printer_list);
    const INT stops[] = {port_column - border};
    SendMessageA(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));
    int selected = 0;
    for (std::size_t i = 0; i < p.printers.size(); ++i) {
        const std::string row = p.printers[i].name + "\t" + p.printers[i].port;
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        if (p.printers[i].name == p.default_name) selected = static_cast<int>(i);
    }
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SetFocus(list);
}

void take_choice(HWND dialog, Picking& p) {
    const LRESULT row = SendDlgItemMessageA(dialog, picker::printer_list, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR || row < 0 || static_cast<std::size_t>(row) >= p.printers.size()) {
        MessageBeep(MB_OK);
        return;
    }
    p.chosen = static_cast<int>(row);
    p.draw_pages = IsDlgButtonChecked(dialog, picker::draw_box) == BST_CHECKED;
    EndDialog(dialog, IDOK);
}

INT_PTR handle(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* p = reinterpret_cast<Picking*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrA(dialog, DWLP_USER, lparam);
            centre_over_owner(dialog);
            fill_list(dialog, *reinterpret_cast<Picking*>(lparam));
            return FALSE;  // the focus is set: on the list
        case WM_COMMAND: {
            const int id = LOWORD(wparam);
            if (id == IDOK || (id == picker::printer_list && HIWORD(wparam) == LBN_DBLCLK)) {
                take_choice(dialog, *p);
            } else if (id == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

bool pick(Picking& p, HWND owner) {
    using namespace platform::win32;
    DialogTemplate d = dialog_template(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 280, 138}, picker::caption);
    add_item(d, static_class, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, {list_x, 7, 120, 9}, -1, "&Printer");
    add_item(d, static_class, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, {list_x + port_column, 7, 100, 9}, -1, "Port");
    add_item(d, listbox_class, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT,
             WS_EX_CLIENTEDGE, {list_x, 18, list_width, 78}, picker::printer_list, "");
    add_item(d, button_class, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, {list_x, 101, list_width, 10},
             picker::draw_box, "&Draw the pages (no printer codes)");
    add_item(d, button_class, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, {169, 117, 50, 14}, IDOK, "OK");
    add_item(d, button_class, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, {223, 117, 50, 14}, IDCANCEL, "Cancel");
    const INT_PTR answer = DialogBoxIndirectParamA(own_module(), template_of(d), owner, guarded_procedure<handle>,
                                                   reinterpret_cast<LPARAM>(&p));
    return answer == IDOK && p.chosen >= 0;
}

BSTR answer(const std::string& choice) { return SysAllocStringByteLen(choice.data(), static_cast<UINT>(choice.size())); }

}  // namespace

extern "C" BSTR __stdcall PICKPRINTER(std::int32_t*, BSTR*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*) {
    try {
        // The dialog is modal to the calling thread's window, as the module's
        // own dialogs are to its main window.
        HWND owner = host::calling_thread_window();
        Picking p;
        const Listing listing = installed_printers();
        if (!listing.answered) {
            host::show_problem(host::with_system_words(picker::spooler_silent_message, listing.failure), picker::caption);
            return answer("");
        }
        if (listing.printers.empty()) {
            host::show_problem(picker::no_printer_message, picker::caption);
            return answer("");
        }
        p.printers = listing.printers;
        p.default_name = default_printer();
        if (!pick(p, owner)) return answer("");
        const Printer& chosen = p.printers[static_cast<std::size_t>(p.chosen)];
        return answer("1*" + chosen.port + "*" + chosen.name + "*" + (p.draw_pages ? "N" : ""));
    } catch (...) {
        return answer("");
    }
}
