// What the printing libraries tell the user: a message box owned by the
// calling thread's active window (modal to it, as their dialogs are), with
// the system's own words for the error that stopped them where it gave any.
#pragma once

#include <windows.h>

#include <string>

namespace host {

// Comes before the system's words for an error, on a line of its own.
inline constexpr const char* system_said = "The system said: ";

// The calling thread's active window, else its foreground window, else none.
HWND calling_thread_window();

// The system's text for an error code, without its line end; "" for none.
std::string system_error_text(DWORD error);

// `text`, then a blank line and the system's words for `error` when it has any.
std::string with_system_words(std::string text, DWORD error);

// An OK box with the warning icon, owned by calling_thread_window().
void show_problem(const std::string& text, const char* caption);

}  // namespace host
