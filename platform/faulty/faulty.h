// The fault-injecting file layer and its control, for tests of how the
// module copes with a failing disk. The layer wraps another layer (the
// system's own, or the one in memory) and passes every call to it until a
// fault is armed. Calls are counted from the last reset(), and an armed
// fault lasts until the next reset(): a disk that has begun failing keeps
// failing. A failed call says why through last_file_error() with the errno
// it was armed with, in the words of strerror. Not thread-safe; tests drive
// it from one thread.
#pragma once

#include <cerrno>
#include <string>

#include "platform/file_layer.h"

namespace faulty {

// The layer over `wrapped`, which it holds from now on (one at a time),
// for platform::use_files: platform::use_files(faulty::over(platform::system_files)).
const platform::FileLayer& over(const platform::FileLayer& wrapped);

// Disarms every fault and sets every counter back to 0.
void reset();

// The (n+1)-th write_file from now fails, writing nothing, and so does every later one.
void fail_write_after(int n, int error = ENOSPC);

// The (n+1)-th flush_file from now fails, and so does every later one.
void fail_flush_after(int n, int error = EIO);

// The (n+1)-th close_file from now reports a failure (the file is closed all
// the same, as the system does), and so does every later one.
void fail_close_after(int n, int error = EDQUOT);

// The (n+1)-th replace_file from now fails, changing nothing, and so does every later one.
void fail_replace_after(int n, int error = EIO);

// Opening or making any file whose name contains `substring` fails (replaces
// an earlier one): open_file, open_existing_file, create_empty_file,
// create_temporary_file (by the name it is made beside) and take_lock_file.
void fail_open_matching(std::string substring, int error = EACCES);

// Calls since reset(), failed ones included.
int writes();
int flushes();
int closes();
int replaces();

// Arms what the variable LEDGPAIR_TEST_FAULT says, for a program run by a
// test: "write:N", "flush:N", "close:N" or "rename:N" (N calls pass, then
// every one fails), or "open:TEXT". Nothing when it is not set. False when
// it is set to something else.
bool arm_from_environment();

}  // namespace faulty
