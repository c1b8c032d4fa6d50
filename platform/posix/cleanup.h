// The files an interrupt deletes (platform/interrupts.h): this program's
// temporary files and lock files, by their paths. The list is read from a
// signal handler, so it is a fixed table of fixed buffers.
#pragma once

#include <string>

namespace platform::posix {

// Before the file exists: an interrupt between its making and its
// remembering would otherwise leave it behind.
void remember_for_interrupt(const std::string& path);
void forget_for_interrupt(const std::string& path);

// From a signal handler: deletes every file remembered.
void delete_remembered_files();

}  // namespace platform::posix
