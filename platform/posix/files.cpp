// The file layer on Linux. Names arrive in the host's form, so they are mapped
// the way the host's file system would read them, and the host's share modes
// are stood in for by flock(2) locks, which other processes honour as well.

// 64-bit offsets even where off_t would otherwise be 32 bits.
#define _FILE_OFFSET_BITS 64

#include "platform/posix/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>
#include <optional>
#include <string_view>

namespace platform::posix {

namespace {

static_assert(sizeof(off_t) >= 8, "record files may exceed 2 GiB of offsets");

// Keeps each read(2)/write(2) well inside ssize_t.
constexpr std::size_t max_chunk = std::size_t{1} << 30;

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The Linux path for a host-style name: both slashes separate folders,
// trailing dots of the last component go, and the last component matches an
// existing entry regardless of case (an exact match first, else the first
// such entry in byte order). Nothing for a name that cannot name a file.
std::optional<std::string> map_name(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t slash = path.rfind('/');
    const std::size_t leaf_start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t leaf_end = path.size();
    while (leaf_end > leaf_start && path[leaf_end - 1] == '.') --leaf_end;
    if (leaf_end == leaf_start) return std::nullopt;
    path.resize(leaf_end);

    struct stat status;
    if (::lstat(path.c_str(), &status) == 0) return path;

    const std::string leaf = path.substr(leaf_start);
    DIR* folder = ::opendir(folder_of(path).c_str());
    if (folder == nullptr) return path;  // the open that follows fails on its own
    std::optional<std::string> match;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view entry_name(entry->d_name);
        if (equal_ignoring_case(entry_name, leaf) && (!match || entry_name < *match)) match = std::string(entry_name);
    }
    ::closedir(folder);
    if (match) path.replace(leaf_start, std::string::npos, *match);
    return path;
}

int descriptor(FileHandle file) { return file >= 0 && file <= INT_MAX ? static_cast<int>(file) : -1; }

bool in_file_range(std::uint64_t offset, std::size_t count) {
    constexpr auto max_offset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    return offset <= max_offset && count <= max_offset - offset;
}

int open_retrying(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Never waits: a file someone holds is simply not available.
bool try_lock(int fd, int operation) {
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// O_NONBLOCK only so that a FIFO in the folder cannot stall the open; it is
// cleared again once the file is known to be a regular one.
int open_locked(const std::string& name, int access, int lock) {
    const auto path = map_name(name);
    if (!path) return -1;
    const int fd = open_retrying(*path, access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return -1;
    struct stat status;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !try_lock(fd, lock)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sync_folder(const std::string& folder) {
    const int fd = open_retrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // EINVAL: a file system that cannot sync folders; the rename stands.
    const bool synced = result == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

}  // namespace

FileHandle open_file(const std::string& name, Sharing sharing) {
    return open_locked(name, O_RDWR | O_CREAT, sharing == Sharing::read ? LOCK_SH : LOCK_EX);
}

// Held as open_file holds it, so that whoever holds the file keeps us out.
FileHandle open_existing_file(const std::string& name, Sharing sharing) {
    return open_locked(name, O_RDONLY, sharing == Sharing::read ? LOCK_SH : LOCK_EX);
}

// Truncating only once the lock is ours: O_TRUNC would cut a file another
// process is holding before we learn that it holds it.
FileHandle create_empty_file(const std::string& name) {
    const int fd = open_locked(name, O_WRONLY | O_CREAT, LOCK_EX);
    if (fd < 0) return no_file;
    int result;
    do {
        result = ::ftruncate(fd, 0);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return no_file;
    }
    return fd;
}

std::int64_t file_size(FileHandle file) {
    struct stat status;
    const int fd = descriptor(file);
    if (fd < 0 || ::fstat(fd, &status) != 0) return -1;
    return static_cast<std::int64_t>(status.st_size);
}

bool read_file(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    const int fd = descriptor(file);
    if (fd < 0 || !in_file_range(offset, count) || (buffer == nullptr && count > 0)) return false;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (got < count) {
        const ssize_t n = ::pread(fd, bytes + got, std::min(count - got, max_chunk), static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;  // end of file
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool write_file(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count) {
    const int fd = descriptor(file);
    if (fd < 0 || !in_file_range(offset, count) || (buffer == nullptr && count > 0)) return false;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd, bytes + done, std::min(count - done, max_chunk), static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;  // no progress: the disk takes no more
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool flush_file(FileHandle file) {
    const int fd = descriptor(file);
    if (fd < 0) return false;
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Closing also drops the lock. Not retried on EINTR: Linux has closed the
// descriptor already, and it may since belong to someone else.
void close_file(FileHandle file) {
    const int fd = descriptor(file);
    if (fd >= 0) ::close(fd);
}

bool file_exists(const std::string& name) {
    const auto path = map_name(name);
    struct stat status;
    return path && ::stat(path->c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool replace_file(const std::string& from, const std::string& to) {
    const auto source = map_name(from);
    const auto target = map_name(to);
    struct stat status;
    if (!source || !target || ::lstat(source->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;

    // Holding the old `to` exclusively across the rename: a holder elsewhere
    // makes us fail before anything moves, as the host would.
    const int guard = open_retrying(*target, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (guard < 0 && errno != ENOENT) return false;
    if (guard >= 0 && !try_lock(guard, LOCK_EX)) {
        ::close(guard);
        return false;
    }
    bool done = ::rename(source->c_str(), target->c_str()) == 0;
    if (done) {
        const std::string target_folder = folder_of(*target);
        const std::string source_folder = folder_of(*source);
        done = sync_folder(target_folder) && (source_folder == target_folder || sync_folder(source_folder));
    }
    if (guard >= 0) ::close(guard);
    return done;
}

bool delete_file(const std::string& name) {
    const auto path = map_name(name);
    return path && ::unlink(path->c_str()) == 0;
}

}  // namespace platform::posix
