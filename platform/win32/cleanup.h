// The files an interrupt deletes (platform/interrupts.h): this program's
// temporary files and lock files, by name.
#pragma once

#include <string>

namespace platform::win32 {

// Before the file exists: an interrupt between its making and its
// remembering would otherwise leave it behind.
void remember_for_interrupt(const std::string& name);
void forget_for_interrupt(const std::string& name);

}  // namespace platform::win32
