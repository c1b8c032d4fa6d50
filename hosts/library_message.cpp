/*
 * Puts Windows error codes into words and shows problems in a box tied to the calling thread's own
 * window.
 */
#include "hosts/library_message.h"

namespace host {

HWND calling_thread_window() {
    HWND active = GetActiveWindow();
    if (active != nullptr) return active;
    HWND foreground = GetForegroundWindow();
    // Another thread's window is refused, since a message box disables its owner while it is open.
    return foreground != nullptr && GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId() ? foreground : nullptr;
}

std::string system_error_text(DWORD error) {
    if (error == ERROR_SUCCESS) return {};
    char text[512] = {};
    // Inserts stay unexpanded because no arguments are passed for them; on failure the length is 0
    // and the result is empty.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ')) --length;
    return std::string(text, length);
}

std::string with_system_words(std::string text, DWORD error) {
    const std::string words = system_error_text(error);
    if (!words.empty()) text += std::string("\n\n") + system_said + words;
    return text;
}

void show_problem(const std::string& text, const char* caption) {
    MessageBoxA(calling_thread_window(), text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace host
