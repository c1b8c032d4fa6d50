// The real POSIX file layer as the program's platform:: file functions.
#include "platform/posix/files.h"

namespace platform {

// Forwards each call with its arguments unchanged and hands back the posix result, keeping no
// state of its own. The posix:: qualifier is essential: inside this namespace the bare name would
// find the function being defined, which would then call itself without end. A program can link
// only one set of these definitions, so another layer under the same names has to replace this
// one.
FileError last_file_error() { return posix::last_file_error(); }
FileHandle open_file(const std::string& name, Sharing sharing) { return posix::open_file(name, sharing); }
FileHandle open_existing_file(const std::string& name, Sharing sharing) { return posix::open_existing_file(name, sharing); }
FileHandle create_empty_file(const std::string& name) { return posix::create_empty_file(name); }
Temporary create_temporary_file(const std::string& beside, NameForm form) { return posix::create_temporary_file(beside, form); }
std::int64_t file_size(FileHandle file) { return posix::file_size(file); }
// `got` is passed on by reference, so the posix function sets the caller's own variable.
bool read_file(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) { return posix::read_file(file, offset, buffer, count, got); }
bool write_file(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count) { return posix::write_file(file, offset, buffer, count); }
bool flush_file(FileHandle file) { return posix::flush_file(file); }
bool close_file(FileHandle file) { return posix::close_file(file); }
bool file_exists(const std::string& name) { return posix::file_exists(name); }
// Both names have the same type, so swapping `from` and `to` here would still compile.
bool replace_file(const std::string& from, const std::string& to, NameForm form) { return posix::replace_file(from, to, form); }
bool delete_file(const std::string& name, NameForm form) { return posix::delete_file(name, form); }
FileHandle take_lock_file(const std::string& name) { return posix::take_lock_file(name); }
void release_lock_file(FileHandle lock, const std::string& name) { posix::release_lock_file(lock, name); }

}  // namespace platform
