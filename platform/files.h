// File operations the module needs, one implementation linked per build
// (POSIX, Win32, or a fault-injecting layer for tests).
//
// Names are given in the host's form: the data directory followed by a literal
// such as "\GLCOA" or "\BA1010.". Backslash separates folders, a trailing "."
// means "no extension", and names match without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using FileHandle = std::intptr_t;
inline constexpr FileHandle no_file = -1;

enum class Sharing {
    none,  // nobody else may open the file while we hold it
    read,  // others may read it meanwhile
};

// Opens for reading and writing, creating an empty file when it is missing.
// A file another process holds behaves as one that cannot be opened.
FileHandle open_file(const std::string& name, Sharing sharing);

// Opens an existing file for reading only; never creates one. no_file when
// it is missing or another process holds it.
FileHandle open_existing_file(const std::string& name, Sharing sharing);

// Opens for writing, creating the file or cutting it to length 0; unshared.
// A file held by another process is neither opened nor cut.
FileHandle create_empty_file(const std::string& name);

// Size in bytes, or -1 when the handle is not usable.
std::int64_t file_size(FileHandle file);

// Reads up to `count` bytes at `offset`; `got` receives how many arrived
// (fewer at the end of the file). False only on a failing read.
bool read_file(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got);

// Writes all `count` bytes at `offset`, extending the file as needed.
bool write_file(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count);

// Pushes written data to the disk, so that a later rename cannot expose a
// file whose contents are still only in memory.
bool flush_file(FileHandle file);

void close_file(FileHandle file);

bool file_exists(const std::string& name);

// Puts `from` in place of `to` in one step (the old `to`, if any, is gone
// afterwards) and makes the change durable. Fails, changing nothing, when
// another process holds `to`.
bool replace_file(const std::string& from, const std::string& to);

bool delete_file(const std::string& name);

}  // namespace platform
