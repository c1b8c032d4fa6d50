// Interrupts on Windows: a console's Ctrl-C, Ctrl-Break or closing reaches
// the program on a thread of its own, which waits for every InterruptsHeld
// to end, deletes the program's temporary and lock files and ends it.
#include "platform/interrupts.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/cleanup.h"

namespace {

// Entered by every InterruptsHeld and by the handler: the handler waits.
CRITICAL_SECTION* work() {
    static CRITICAL_SECTION section;
    static const bool made = (InitializeCriticalSection(&section), true);
    (void)made;
    return &section;
}

std::vector<std::string>& remembered() {
    static std::vector<std::string> names;
    return names;
}

BOOL WINAPI on_console_event(DWORD event) {
    // The exit statuses of the signals a terminal sends on Linux.
    UINT status = 128 + 15;
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) status = 128 + 2;
    if (event == CTRL_CLOSE_EVENT) status = 128 + 1;
    EnterCriticalSection(work());
    for (const std::string& name : remembered()) DeleteFileA(name.c_str());
    ExitProcess(status);
}

}  // namespace

namespace platform::win32 {

void remember_for_interrupt(const std::string& name) {
    EnterCriticalSection(work());
    remembered().push_back(name);
    LeaveCriticalSection(work());
}

void forget_for_interrupt(const std::string& name) {
    EnterCriticalSection(work());
    auto& names = remembered();
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (*it == name) {
            names.erase(it);
            break;
        }
    }
    LeaveCriticalSection(work());
}

}  // namespace platform::win32

namespace platform {

void end_cleanly_on_interrupt() { SetConsoleCtrlHandler(on_console_event, TRUE); }

InterruptsHeld::InterruptsHeld() { EnterCriticalSection(work()); }

InterruptsHeld::~InterruptsHeld() { LeaveCriticalSection(work()); }

}  // namespace platform
