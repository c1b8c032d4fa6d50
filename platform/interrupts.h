// What becomes of the files a program is making when its user interrupts it
// (Ctrl-C, a closed terminal, a kill that asks politely). Only a program
// that asks for it is touched: the DLL never does, so its host keeps its own
// handling.
#pragma once

namespace platform {

// From now on an interrupt (SIGINT, SIGTERM, SIGHUP; on Windows Ctrl-C,
// Ctrl-Break and a closed console) deletes every temporary file and lock file
// the program holds (platform/files.h) and ends it with 128 + the signal's
// number (130, 143, 129).
void end_cleanly_on_interrupt();

// While one lives, an interrupt waits for it to end: for a step that must
// run to its end once begun, such as putting a worksheet's new files in place.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

}  // namespace platform
