// The POSIX file layer under its own namespace, so that the fault-injecting
// layer can wrap it while the plain binding exposes it as platform::.
// Each function behaves as its platform:: namesake in platform/files.h.
#pragma once

#include "platform/files.h"

namespace platform::posix {

FileError last_file_error();
// What last_file_error() tells from now on, as if an operation had failed
// with this errno (the fault-injecting layer's failures).
void set_file_error(int error);

FileHandle open_file(const std::string& name, Sharing sharing);
FileHandle open_existing_file(const std::string& name, Sharing sharing);
FileHandle create_empty_file(const std::string& name);
Temporary create_temporary_file(const std::string& beside, NameForm form);
std::int64_t file_size(FileHandle file);
bool read_file(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got);
bool write_file(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count);
bool flush_file(FileHandle file);
bool close_file(FileHandle file);
bool file_exists(const std::string& name);
bool replace_file(const std::string& from, const std::string& to, NameForm form);
bool delete_file(const std::string& name, NameForm form);
FileHandle take_lock_file(const std::string& name);
void release_lock_file(FileHandle lock, const std::string& name);

}  // namespace platform::posix
