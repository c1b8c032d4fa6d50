// The functions of platform/files.h, each passed to the layer in use.
#include "platform/files.h"

#include "platform/file_layer.h"

namespace platform {

namespace {

// Module-level because the functions of platform/files.h take no layer:
// there is one per program, chosen at its start. Constant-initialized, so a
// static initializer that opens a file (or chooses a layer) finds it set.
constinit const FileLayer* in_use = &system_files;

}  // namespace

void use_files(const FileLayer& layer) { in_use = &layer; }
const FileLayer& files_in_use() { return *in_use; }

FileError last_file_error() { return in_use->last_file_error(); }
FileHandle open_file(const std::string& name, Sharing sharing) { return in_use->open_file(name, sharing); }
FileHandle open_existing_file(const std::string& name, Sharing sharing) { return in_use->open_existing_file(name, sharing); }
FileHandle create_empty_file(const std::string& name) { return in_use->create_empty_file(name); }
Temporary create_temporary_file(const std::string& beside, NameForm form) { return in_use->create_temporary_file(beside, form); }
std::int64_t file_size(FileHandle file) { return in_use->file_size(file); }
bool read_file(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) {
    return in_use->read_file(file, offset, buffer, count, got);
}
bool write_file(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count) {
    return in_use->write_file(file, offset, buffer, count);
}
bool flush_file(FileHandle file) { return in_use->flush_file(file); }
bool close_file(FileHandle file) { return in_use->close_file(file); }
bool file_exists(const std::string& name) { return in_use->file_exists(name); }
bool replace_file(const std::string& from, const std::string& to, NameForm form) { return in_use->replace_file(from, to, form); }
bool delete_file(const std::string& name, NameForm form) { return in_use->delete_file(name, form); }
bool make_folder(const std::string& name) { return in_use->make_folder(name); }
FileHandle take_lock_file(const std::string& name) { return in_use->take_lock_file(name); }
void release_lock_file(FileHandle lock, const std::string& name) { in_use->release_lock_file(lock, name); }

}  // namespace platform
