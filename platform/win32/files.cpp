// The file layer on Windows. Names are already in the system's own form
// (backslashes, trailing "." for no extension, case-blind), so they pass
// through unchanged; share modes keep other processes off a file we hold.
#include "platform/file_layer.h"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>

#include "platform/win32/cleanup.h"

namespace platform::win32 {

namespace {

thread_local DWORD last_error = ERROR_SUCCESS;

// Every failing operation says why through last_file_error().
bool fail(DWORD error = GetLastError()) {
    last_error = error;
    return false;
}

FileHandle fail_handle(DWORD error = GetLastError()) {
    last_error = error;
    return no_file;
}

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
    if (!usable_name(name)) {
        fail(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = CreateFileA(name.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        fail();
    } else if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        fail(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

std::string folder_of(const std::string& name) {
    const std::size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

bool same_file(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

FileError last_file_error() {
    FileError e;
    e.in_use = last_error == ERROR_SHARING_VIOLATION || last_error == ERROR_LOCK_VIOLATION;
    if (last_error == ERROR_SUCCESS) return e;
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        last_error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    if (length > 0 && text != nullptr) {
        e.reason.assign(text, length);
        // The system's sentence goes inside one of ours: no line end, no full stop.
        while (!e.reason.empty() && (e.reason.back() == '\r' || e.reason.back() == '\n' || e.reason.back() == ' ' || e.reason.back() == '.')) {
            e.reason.pop_back();
        }
    }
    if (text != nullptr) LocalFree(text);
    if (e.reason.empty()) e.reason = "error " + std::to_string(last_error);
    return e;
}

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
        const DWORD error = GetLastError();
        CloseHandle(handle);
        return fail_handle(error);
    }
    return from_handle(handle);
}

// Named after this process, so two programs making the same file never meet.
Temporary create_temporary_file(const std::string& beside, NameForm) {
    if (!usable_name(beside)) return {fail_handle(ERROR_INVALID_NAME), {}};
    const std::string folder = folder_of(beside);
    const std::string leaf = beside.substr(folder.size());
    static unsigned made = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = folder + "." + leaf + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++);
        win32::remember_for_interrupt(name);
        HANDLE handle = open_disk_file(name, GENERIC_WRITE, 0, CREATE_NEW);
        if (handle != INVALID_HANDLE_VALUE) return {from_handle(handle), name};
        win32::forget_for_interrupt(name);
        if (last_error != ERROR_FILE_EXISTS && last_error != ERROR_ALREADY_EXISTS) return {no_file, {}};
    }
    return {no_file, {}};
}

std::int64_t file_size(FileHandle file) {
    LARGE_INTEGER size{};
    if (file == no_file || !GetFileSizeEx(to_handle(file), &size)) {
        fail(file == no_file ? ERROR_INVALID_HANDLE : GetLastError());
        return -1;
    }
    return static_cast<std::int64_t>(size.QuadPart);
}

bool read_file(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    if (file == no_file) return fail(ERROR_INVALID_HANDLE);
    if (!in_file_range(offset, count) || (buffer == nullptr && count > 0)) return fail(ERROR_INVALID_PARAMETER);
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (got < count) {
        OVERLAPPED position = at(offset + got);
        DWORD n = 0;
        if (!ReadFile(to_handle(file), bytes + got, static_cast<DWORD>(std::min(count - got, max_chunk)), &n, &position)) {
            // With an offset given, reading at or past the end reports this.
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return fail();
        }
        if (n == 0) break;
        got += n;
    }
    return true;
}

bool write_file(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count) {
    if (file == no_file) return fail(ERROR_INVALID_HANDLE);
    if (!in_file_range(offset, count) || (buffer == nullptr && count > 0)) return fail(ERROR_INVALID_PARAMETER);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED position = at(offset + done);
        DWORD n = 0;
        if (!WriteFile(to_handle(file), bytes + done, static_cast<DWORD>(std::min(count - done, max_chunk)), &n, &position)) return fail();
        if (n == 0) return fail(ERROR_DISK_FULL);
        done += n;
    }
    return true;
}

bool flush_file(FileHandle file) {
    if (file == no_file) return fail(ERROR_INVALID_HANDLE);
    return FlushFileBuffers(to_handle(file)) || fail();
}

bool close_file(FileHandle file) {
    if (file == no_file) return fail(ERROR_INVALID_HANDLE);
    return CloseHandle(to_handle(file)) || fail();
}

bool file_exists(const std::string& name) {
    if (!usable_name(name)) return false;
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A `to` held open elsewhere (we never grant FILE_SHARE_DELETE) makes the
// move fail with nothing changed.
bool replace_file(const std::string& from, const std::string& to, NameForm) {
    if (!usable_name(from) || !usable_name(to)) return fail(ERROR_INVALID_NAME);
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return fail();
    win32::forget_for_interrupt(from);
    return true;
}

bool delete_file(const std::string& name, NameForm) {
    if (!usable_name(name)) return fail(ERROR_INVALID_NAME);
    if (!DeleteFileA(name.c_str())) return fail();
    win32::forget_for_interrupt(name);
    return true;
}

bool make_folder(const std::string& name) {
    if (!usable_name(name)) return fail(ERROR_INVALID_NAME);
    if (CreateDirectoryA(name.c_str(), nullptr)) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return fail();
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) || fail(ERROR_DIRECTORY);
}

// A byte-range lock, which Wine passes on to Linux's own locks, so that the
// module under Wine and the command line on Linux keep each other out. Open
// to everyone (the lock does the keeping out), deletable by whoever holds it;
// what was locked must still be the file of that name, or it is the old
// one of a holder who has since let go.
FileHandle take_lock_file(const std::string& name) {
    if (!usable_name(name)) return fail_handle(ERROR_INVALID_NAME);
    constexpr DWORD everyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    for (int attempt = 0; attempt < 100; ++attempt) {
        win32::remember_for_interrupt(name);
        HANDLE lock = open_disk_file(name, GENERIC_READ | GENERIC_WRITE, everyone);
        if (lock == INVALID_HANDLE_VALUE) {
            win32::forget_for_interrupt(name);
            // A lock file being deleted by its holder refuses new openers for a moment.
            if (last_error == ERROR_ACCESS_DENIED && GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES) {
                return fail_handle(ERROR_SHARING_VIOLATION);
            }
            return no_file;
        }
        OVERLAPPED first_byte{};
        if (!LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &first_byte)) {
            CloseHandle(lock);
            win32::forget_for_interrupt(name);
            return fail_handle(ERROR_SHARING_VIOLATION);
        }
        HANDLE named = CreateFileA(name.c_str(), 0, everyone, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const bool still_named = named != INVALID_HANDLE_VALUE && same_file(lock, named);
        if (named != INVALID_HANDLE_VALUE) CloseHandle(named);
        if (still_named) return from_handle(lock);
        CloseHandle(lock);
    }
    win32::forget_for_interrupt(name);
    return fail_handle(ERROR_SHARING_VIOLATION);
}

// Deleted while still held: whoever waits on the old file then finds it gone.
void release_lock_file(FileHandle lock, const std::string& name) {
    if (lock == no_file) return;
    if (usable_name(name)) DeleteFileA(name.c_str());
    win32::forget_for_interrupt(name);
    OVERLAPPED first_byte{};
    UnlockFileEx(to_handle(lock), 0, 1, 0, &first_byte);
    CloseHandle(to_handle(lock));
}

}  // namespace

}  // namespace platform::win32

namespace platform {

constinit const FileLayer system_files{
    .last_file_error = win32::last_file_error,
    .open_file = win32::open_file,
    .open_existing_file = win32::open_existing_file,
    .create_empty_file = win32::create_empty_file,
    .create_temporary_file = win32::create_temporary_file,
    .file_size = win32::file_size,
    .read_file = win32::read_file,
    .write_file = win32::write_file,
    .flush_file = win32::flush_file,
    .close_file = win32::close_file,
    .file_exists = win32::file_exists,
    .replace_file = win32::replace_file,
    .delete_file = win32::delete_file,
    .make_folder = win32::make_folder,
    .take_lock_file = win32::take_lock_file,
    .release_lock_file = win32::release_lock_file,
};

}  // namespace platform
