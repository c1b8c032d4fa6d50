// The file layer on Linux. Names arrive in the host's form, so they are mapped
// the way the host's file system would read them, and the host's share modes
// are stood in for by flock(2) locks, which other processes honour as well.

// 64-bit offsets even where off_t would otherwise be 32 bits.
#define _FILE_OFFSET_BITS 64

#include "platform/file_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "common/ascii.h"
#include "platform/posix/cleanup.h"

namespace platform::posix {

namespace {

thread_local int last_error = 0;

// Every failing operation says why through last_file_error().
bool fail(int error) {
    last_error = error;
    return false;
}

FileHandle fail_handle(int error) {
    last_error = error;
    return no_file;
}

static_assert(sizeof(off_t) >= 8, "record files may exceed 2 GiB of offsets");

// Keeps each read(2)/write(2) well inside ssize_t.
constexpr std::size_t max_chunk = std::size_t{1} << 30;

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
        if (common::equal_ignoring_case(entry_name, leaf) && (!match || entry_name < *match)) match = std::string(entry_name);
    }
    ::closedir(folder);
    if (match) path.replace(leaf_start, std::string::npos, *match);
    return path;
}

// The path a name stands for in its form; nothing when it cannot name a file.
std::optional<std::string> path_of(const std::string& name, NameForm form) {
    if (form == NameForm::host) return map_name(name);
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    return name;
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

// A folder, a device or a pipe is never taken for a record file.
int not_a_file(const struct stat& status) { return S_ISDIR(status.st_mode) ? EISDIR : ENODEV; }

// O_NONBLOCK only so that a FIFO in the folder cannot stall the open; it is
// cleared again once the file is known to be a regular one.
int open_locked_at(const std::string& path, int access, int lock) {
    const int fd = open_retrying(path, access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        fail(errno);
        return -1;
    }
    struct stat status;
    int error = 0;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        error = not_a_file(status);
    } else if (!try_lock(fd, lock)) {
        error = errno;
    }
    if (error != 0) {
        ::close(fd);
        fail(error);
        return -1;
    }
    return fd;
}

int open_locked(const std::string& name, int access, int lock) {
    const auto path = map_name(name);
    if (!path) {
        fail(EINVAL);
        return -1;
    }
    return open_locked_at(*path, access, lock);
}

std::string leaf_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string in_folder(const std::string& folder, const std::string& leaf) {
    return folder == "/" ? "/" + leaf : folder + "/" + leaf;
}

bool sync_folder(const std::string& folder) {
    const int fd = open_retrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // EINVAL: a file system that cannot sync folders; the rename stands.
    const int error = errno;
    const bool synced = result == 0 || error == EINVAL;
    ::close(fd);
    return synced || fail(error);
}

FileError last_file_error() {
    FileError e;
    e.in_use = last_error == EWOULDBLOCK;
    if (last_error != 0) e.reason = std::strerror(last_error);
    return e;
}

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
        const int error = errno;
        ::close(fd);
        return fail_handle(error);
    }
    return fd;
}

// Named after this process, so two programs making the same file never
// meet; remembered for an interrupt before it exists, so no moment leaves
// one behind.
Temporary create_temporary_file(const std::string& beside, NameForm form) {
    const auto path = path_of(beside, form);
    if (!path) return {fail_handle(EINVAL), {}};
    static unsigned made = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = in_folder(folder_of(*path), "." + leaf_of(*path) + "." + std::to_string(::getpid()) + "-" +
                                                                 std::to_string(made++));
        remember_for_interrupt(name);
        const int fd = open_retrying(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            if (try_lock(fd, LOCK_EX)) return {fd, name};
            const int error = errno;
            ::close(fd);
            ::unlink(name.c_str());
            forget_for_interrupt(name);
            return {fail_handle(error), {}};
        }
        const int error = errno;
        forget_for_interrupt(name);
        // A name a program of the same number left behind long ago: the next one.
        if (error != EEXIST) return {fail_handle(error), {}};
    }
    return {fail_handle(EEXIST), {}};
}

std::int64_t file_size(FileHandle file) {
    struct stat status;
    const int fd = descriptor(file);
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        fail(fd < 0 ? EBADF : errno);
        return -1;
    }
    return static_cast<std::int64_t>(status.st_size);
}

bool read_file(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    const int fd = descriptor(file);
    if (fd < 0) return fail(EBADF);
    if (!in_file_range(offset, count) || (buffer == nullptr && count > 0)) return fail(EINVAL);
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (got < count) {
        const ssize_t n = ::pread(fd, bytes + got, std::min(count - got, max_chunk), static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) break;  // end of file
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool write_file(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count) {
    const int fd = descriptor(file);
    if (fd < 0) return fail(EBADF);
    if (!in_file_range(offset, count) || (buffer == nullptr && count > 0)) return fail(EINVAL);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd, bytes + done, std::min(count - done, max_chunk), static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) return fail(ENOSPC);  // no progress: the disk takes no more
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool flush_file(FileHandle file) {
    const int fd = descriptor(file);
    if (fd < 0) return fail(EBADF);
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0 || fail(errno);
}

// Closing also drops the lock. Not retried on EINTR: Linux has closed the
// descriptor already, and it may since belong to someone else.
bool close_file(FileHandle file) {
    const int fd = descriptor(file);
    if (fd < 0) return fail(EBADF);
    return ::close(fd) == 0 || errno == EINTR || fail(errno);
}

bool file_exists(const std::string& name) {
    const auto path = map_name(name);
    struct stat status;
    return path && ::stat(path->c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool replace_file(const std::string& from, const std::string& to, NameForm form) {
    const auto source = path_of(from, form);
    const auto target = path_of(to, form);
    struct stat status;
    if (!source || !target) return fail(EINVAL);
    if (::lstat(source->c_str(), &status) != 0) return fail(errno);
    if (!S_ISREG(status.st_mode)) return fail(not_a_file(status));

    // Holding the old `to` exclusively across the rename: a holder elsewhere
    // makes us fail before anything moves, as the host would.
    const int guard = open_retrying(*target, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (guard < 0 && errno != ENOENT) return fail(errno);
    if (guard >= 0 && !try_lock(guard, LOCK_EX)) {
        const int error = errno;
        ::close(guard);
        return fail(error);
    }
    bool done = ::rename(source->c_str(), target->c_str()) == 0 || fail(errno);
    if (done) {
        forget_for_interrupt(*source);
        const std::string target_folder = folder_of(*target);
        const std::string source_folder = folder_of(*source);
        done = sync_folder(target_folder) && (source_folder == target_folder || sync_folder(source_folder));
    }
    if (guard >= 0) ::close(guard);
    return done;
}

bool delete_file(const std::string& name, NameForm form) {
    const auto path = path_of(name, form);
    if (!path) return fail(EINVAL);
    if (::unlink(path->c_str()) != 0) return fail(errno);
    forget_for_interrupt(*path);
    return true;
}

bool make_folder(const std::string& name) {
    const auto path = map_name(name);
    if (!path) return fail(EINVAL);
    if (::mkdir(path->c_str(), 0777) == 0) return sync_folder(folder_of(*path));
    if (errno != EEXIST) return fail(errno);
    struct stat status;
    if (::stat(path->c_str(), &status) != 0) return fail(errno);
    return S_ISDIR(status.st_mode) || fail(ENOTDIR);
}

// An open file description's lock (not flock): Wine takes the same kind for
// a Windows program's LockFileEx, so the module under Wine and this program
// keep each other out. The holder deletes the file as it lets go, so what was
// locked must still be the file of that name, or it is somebody's old one.
FileHandle take_lock_file(const std::string& name) {
    const auto path = map_name(name);
    if (!path) return fail_handle(EINVAL);
    for (int attempt = 0; attempt < 100; ++attempt) {
        remember_for_interrupt(*path);
        const int fd = open_retrying(*path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd < 0) {
            const int error = errno;
            forget_for_interrupt(*path);
            return fail_handle(error);
        }
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 1;
        struct stat held, named;
        int error = 0;
        if (::fstat(fd, &held) != 0) {
            error = errno;
        } else if (!S_ISREG(held.st_mode)) {
            error = not_a_file(held);
        } else if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            error = errno == EAGAIN || errno == EACCES ? EWOULDBLOCK : errno;
        } else if (::lstat(path->c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            return fd;
        }
        ::close(fd);
        if (error != 0) {
            // Not ours to delete: somebody else holds it, or it is no lock file.
            forget_for_interrupt(*path);
            return fail_handle(error);
        }
    }
    forget_for_interrupt(*path);
    return fail_handle(EWOULDBLOCK);
}

// Deleted while still held: whoever waits on the old file then finds it gone.
void release_lock_file(FileHandle lock, const std::string& name) {
    const int fd = descriptor(lock);
    if (fd < 0) return;
    if (const auto path = map_name(name)) {
        ::unlink(path->c_str());
        forget_for_interrupt(*path);
    }
    ::close(fd);
}

}  // namespace

}  // namespace platform::posix

namespace platform {

constinit const FileLayer system_files{
    .last_file_error = posix::last_file_error,
    .open_file = posix::open_file,
    .open_existing_file = posix::open_existing_file,
    .create_empty_file = posix::create_empty_file,
    .create_temporary_file = posix::create_temporary_file,
    .file_size = posix::file_size,
    .read_file = posix::read_file,
    .write_file = posix::write_file,
    .flush_file = posix::flush_file,
    .close_file = posix::close_file,
    .file_exists = posix::file_exists,
    .replace_file = posix::replace_file,
    .delete_file = posix::delete_file,
    .make_folder = posix::make_folder,
    .take_lock_file = posix::take_lock_file,
    .release_lock_file = posix::release_lock_file,
};

}  // namespace platform
