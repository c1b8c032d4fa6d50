// Control of the fault-injecting file layer, for tests of how the module
// copes with a failing disk. The layer passes every call to the real POSIX
// layer until a fault is armed. Calls are counted from the last reset(), and
// an armed fault lasts until the next reset(): a disk that has begun failing
// keeps failing. Not thread-safe; tests drive it from one thread.
#pragma once

#include <string>

namespace faulty {

// Disarms every fault and sets every counter back to 0.
void reset();

// The (n+1)-th write_file from now fails, writing nothing, and so does every later one.
void fail_write_after(int n);

// The (n+1)-th flush_file from now fails, and so does every later one.
void fail_flush_after(int n);

// The (n+1)-th replace_file from now fails, changing nothing, and so does every later one.
void fail_replace_after(int n);

// open_file and create_empty_file fail for any name containing `substring` (replaces an earlier one).
void fail_open_matching(std::string substring);

// write_file calls since reset(), failed ones included.
int writes();

// flush_file calls since reset(), failed ones included.
int flushes();

// replace_file calls since reset(), failed ones included.
int replaces();

}  // namespace faulty
