// In-memory dialog templates for the window system's dialog functions: the
// main window, the account picker and the input box are all built from them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/ui.h"

namespace platform::win32 {

// Predefined window-class atoms of a dialog item.
inline constexpr WORD button_class = 0x0080;
inline constexpr WORD edit_class = 0x0081;
inline constexpr WORD static_class = 0x0082;
inline constexpr WORD listbox_class = 0x0083;

// The words of a DLGTEMPLATE and its items. Item texts are left to the
// caller's WM_INITDIALOG where 8-bit text must come through unchanged.
struct DialogTemplate {
    std::vector<WORD> words;
    WORD items = 0;
};

// Header of a template in the font "MS Sans Serif" 8 (DS_SETFONT is added).
DialogTemplate dialog_template(DWORD style, const DialogRect& rect, const std::string& caption);
void add_item(DialogTemplate& dialog, WORD window_class, DWORD style, DWORD extended_style, const DialogRect& rect, int id,
              const std::string& text);
// Valid while `dialog` is neither changed nor destroyed.
const DLGTEMPLATE* template_of(DialogTemplate& dialog);

// The module holding this code: the DLL when linked into it, else the program.
HINSTANCE own_module();

// A dialog procedure around `Handler`: an exception cannot travel back
// through the window system's dispatch, so none may leave it.
template <INT_PTR (*Handler)(HWND, UINT, WPARAM, LPARAM)>
INT_PTR CALLBACK guarded_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    try {
        return Handler(dialog, message, wparam, lparam);
    } catch (...) {
        MessageBeep(MB_OK);
        return FALSE;
    }
}

}  // namespace platform::win32
