// The main window as the Windows window system runs it (window.cpp), for the
// list, text and focus operations that address its controls by number.
#pragma once

#include <windows.h>

namespace platform::win32 {

// The main window while it exists, else nullptr.
HWND main_window();

// Its first control with that number, as GetDlgItem finds it; nullptr for none.
HWND main_control(int control);

}  // namespace platform::win32
