// The in-memory file layer and its control: files live in this process's memory,
// so a test or a fuzz target costs no system call per file operation. The
// layer keeps the rules of the disk layers: names match as the host's do
// (either slash, no case, trailing dots of the last part dropped), an
// unshared holder keeps everyone else out, shared holders keep out only
// those who want the file alone, and a file somebody holds can be neither
// replaced nor deleted, nor moved away. Folders are not modelled: any folder
// exists. Not thread-safe; one thread drives it.
//
// A program over it chooses it at its start: platform::use_files(memory::layer).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_layer.h"
#include "platform/files.h"

namespace memory {

extern const platform::FileLayer layer;

// No files and no open handles.
void reset();

// Creates or overwrites a file with these bytes.
void put(const std::string& name, std::string bytes);

// The bytes of a file, or nothing when there is no such file.
std::optional<std::string> contents(const std::string& name);

// Every file as (name as first created, bytes), in order of their names.
std::vector<std::pair<std::string, std::string>> files();

// Holds a file as another program would, until release_held() or reset().
// False when the rules refuse it (the file missing, or held in a way that
// excludes this hold).
bool hold(const std::string& name, platform::Sharing sharing);
void release_held();

// Handles opened through the layer and not yet closed.
int open_handles();

}  // namespace memory
