// File operations the module needs. Each goes to the file layer in use
// (platform/file_layer.h): the system's own (POSIX, Win32) unless the program
// chose another at its start (in memory, or one that fails on request, for
// tests).
//
// Names are given in the host's form: the data directory followed by a literal
// such as "\GLCOA" or "\BA1010.". Backslash separates folders, a trailing "."
// means "no extension", and names match without regard to case. A few
// operations also take a path of the system's own (NameForm::system): a file
// the user names on the command line, which is taken exactly as written.
//
// Every operation that fails leaves its reason for last_file_error().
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

enum class NameForm {
    host,    // the host's form, read as above
    system,  // a path of this system's own, as the user wrote it
};

// Why the last file operation of this thread that failed did fail.
struct FileError {
    bool in_use = false;  // another program holds the file
    std::string reason;   // in the system's own words, e.g. "No space left on device"
};
FileError last_file_error();

// Opens for reading and writing, creating an empty file when it is missing.
// A file another process holds behaves as one that cannot be opened.
FileHandle open_file(const std::string& name, Sharing sharing);

// Opens an existing file for reading only; never creates one. no_file when
// it is missing or another process holds it.
FileHandle open_existing_file(const std::string& name, Sharing sharing);

// Opens for writing, creating the file or cutting it to length 0; unshared.
// A file held by another process is neither opened nor cut.
FileHandle create_empty_file(const std::string& name);

// A new, empty file for writing, unshared, in the folder of `beside`, under
// a name no file there has. Should the program be interrupted while it
// exists, it goes (see platform/interrupts.h) unless it was moved into place
// with replace_file or deleted with delete_file.
struct Temporary {
    FileHandle file = no_file;
    std::string name;  // in the form `beside` was given in
};
Temporary create_temporary_file(const std::string& beside, NameForm form = NameForm::host);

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

// False when the system reports that data written through the handle was
// lost (a disk that filled up or failed as the file was closed).
bool close_file(FileHandle file);

bool file_exists(const std::string& name);

// Puts `from` in place of `to` in one step (the old `to`, if any, is gone
// afterwards) and makes the change durable. Fails, changing nothing, when
// another process holds `to`.
bool replace_file(const std::string& from, const std::string& to, NameForm form = NameForm::host);

bool delete_file(const std::string& name, NameForm form = NameForm::host);

// Makes the folder `name` (host form) unless it is there already; its
// parent must be. True when the folder is there afterwards.
bool make_folder(const std::string& name);

// A file whose holder keeps every other program that asks for it out, held
// until release_lock_file, which also deletes it. Created when missing.
// no_file when another program holds it (last_file_error() says in use) or
// it cannot be made. An interrupt deletes it too (platform/interrupts.h).
FileHandle take_lock_file(const std::string& name);
void release_lock_file(FileHandle lock, const std::string& name);

}  // namespace platform
