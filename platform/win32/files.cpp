// The file layer on Windows. Names are already in the system's own form
// (backslashes, trailing "." for no extension, case-blind), so they pass
// through unchanged; share modes keep other processes off a file we hold.
#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// Keeps each ReadFile/WriteFile well inside a DWORD.
constexpr std::size_t max_chunk = std::size_t{1} << 30;

// no_file is also the value of GetCurrentProcess(): never let it reach a call.
HANDLE to_handle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FileHandle from_handle(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? no_file : reinterpret_cast<FileHandle>(handle); }

bool usable_name(const std::string& name) { return !name.empty() && name.find('\0') == std::string::npos; }

bool in_file_range(std::uint64_t offset, std::size_t count) {
    constexpr auto max_offset = static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max());
    return offset <= max_offset && count <= max_offset - offset;
}

OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

// Only disk files: a device name such as "CON" or "COM1" in the data folder
// would otherwise open the device.
HANDLE open_disk_file(const std::string& name, DWORD access, DWORD share, DWORD disposition = OPEN_ALWAYS) {
    if (!usable_name(name)) return INVALID_HANDLE_VALUE;
    HANDLE handle = CreateFileA(name.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

}  // namespace

FileHandle open_file(const std::string& name, Sharing sharing) {
    const DWORD share = sharing == Sharing::read ? FILE_SHARE_READ : 0;
    return from_handle(open_disk_file(name, GENERIC_READ | GENERIC_WRITE, share));
}

FileHandle open_existing_file(const std::string& name, Sharing sharing) {
    const DWORD share = sharing == Sharing::read ? FILE_SHARE_READ : 0;
    return from_handle(open_disk_file(name, GENERIC_READ, share, OPEN_EXISTING));
}

// Cut only after the unshared open succeeded (not CREATE_ALWAYS), so a file
// someone else holds keeps its contents.
FileHandle create_empty_file(const std::string& name) {
    HANDLE handle = open_disk_file(name, GENERIC_WRITE, 0);
    if (handle == INVALID_HANDLE_VALUE) return no_file;
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle)) {
        CloseHandle(handle);
        return no_file;
    }
    return from_handle(handle);
}

std::int64_t file_size(FileHandle file) {
    LARGE_INTEGER size{};
    if (file == no_file || !GetFileSizeEx(to_handle(file), &size)) return -1;
    return static_cast<std::int64_t>(size.QuadPart);
}

bool read_file(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    if (file == no_file || !in_file_range(offset, count) || (buffer == nullptr && count > 0)) return false;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (got < count) {
        OVERLAPPED position = at(offset + got);
        DWORD n = 0;
        if (!ReadFile(to_handle(file), bytes + got, static_cast<DWORD>(std::min(count - got, max_chunk)), &n, &position)) {
            // With an offset given, reading at or past the end reports this.
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    return true;
}

bool write_file(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count) {
    if (file == no_file || !in_file_range(offset, count) || (buffer == nullptr && count > 0)) return false;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED position = at(offset + done);
        DWORD n = 0;
        if (!WriteFile(to_handle(file), bytes + done, static_cast<DWORD>(std::min(count - done, max_chunk)), &n, &position) || n == 0) return false;
        done += n;
    }
    return true;
}

bool flush_file(FileHandle file) { return file != no_file && FlushFileBuffers(to_handle(file)); }

void close_file(FileHandle file) {
    if (file != no_file) CloseHandle(to_handle(file));
}

bool file_exists(const std::string& name) {
    if (!usable_name(name)) return false;
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A `to` held open elsewhere (we never grant FILE_SHARE_DELETE) makes the
// move fail with nothing changed.
bool replace_file(const std::string& from, const std::string& to) {
    return usable_name(from) && usable_name(to) && MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool delete_file(const std::string& name) { return usable_name(name) && DeleteFileA(name.c_str()); }

}  // namespace platform
