// The file layers behind platform/files.h: one table of plain functions per
// layer, and the one a program uses, chosen when it starts. The core never
// sees this header; a program's start and the tests do.
//
// Each entry behaves as its namesake in platform/files.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace platform {

struct FileLayer {
    FileError (*last_file_error)();
    FileHandle (*open_file)(const std::string& name, Sharing sharing);
    FileHandle (*open_existing_file)(const std::string& name, Sharing sharing);
    FileHandle (*create_empty_file)(const std::string& name);
    Temporary (*create_temporary_file)(const std::string& beside, NameForm form);
    std::int64_t (*file_size)(FileHandle file);
    bool (*read_file)(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got);
    bool (*write_file)(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count);
    bool (*flush_file)(FileHandle file);
    bool (*close_file)(FileHandle file);
    bool (*file_exists)(const std::string& name);
    bool (*replace_file)(const std::string& from, const std::string& to, NameForm form);
    bool (*delete_file)(const std::string& name, NameForm form);
    bool (*make_folder)(const std::string& name);
    FileHandle (*take_lock_file)(const std::string& name);
    void (*release_lock_file)(FileHandle lock, const std::string& name);
};

// The system's own layer of this build: platform/posix/ natively,
// platform/win32/ in the cross build. Its files, temporaries and lock
// files are what an interrupt deletes (platform/interrupts.h).
extern const FileLayer system_files;

// From now on the functions of platform/files.h go to `layer`, which must
// outlive its use. Called at a program's start, before any file is opened
// and before any other thread runs; until then system_files is in use.
void use_files(const FileLayer& layer);
const FileLayer& files_in_use();

}  // namespace platform
