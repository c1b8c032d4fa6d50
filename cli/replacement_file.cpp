#include "cli/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace cli {

namespace {

constexpr int links_followed = 40;  // as many as the system follows in one path

std::string reason(int error) {
    std::string text = std::strerror(error);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

ReplacementFile::~ReplacementFile() {
    if (stream_ != nullptr) std::fclose(stream_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

std::string ReplacementFile::open() {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path target(destination_);
    // Through links, as writing to one would go; the links themselves stay.
    for (int hops = 0; hops < links_followed && fs::is_symlink(fs::symlink_status(target, error)); ++hops) {
        const fs::path next = fs::read_symlink(target, error);
        if (error) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    const fs::file_status status = fs::status(target, error);
    if (fs::is_directory(status)) return "it is a directory";
    if (target.filename().empty()) return "it names no file";
    if (fs::exists(status)) {
        // A device or a pipe is never replaced by a file, and a file the user may not write is not replaced either.
        if (!fs::is_regular_file(status)) return "it is not a regular file";
        if (::access(target.c_str(), W_OK) != 0) return reason(errno);
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error)) return "there is no directory " + folder.string();

    std::string name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return reason(errno);
    temporary_ = name;
    // mkstemp makes the file private; the finished file gets the mode any new file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0 || (stream_ = ::fdopen(fd, "wb")) == nullptr) {
        const int e = errno;
        ::close(fd);
        return reason(e);
    }
    destination_ = target.string();
    return "";
}

std::string ReplacementFile::put_in_place() {
    // On the disk before the move, so that an interruption leaves the old file or the whole new one.
    if (std::fflush(stream_) != 0 || ::fsync(::fileno(stream_)) != 0) return reason(errno);
    const int closed = std::fclose(stream_);
    stream_ = nullptr;
    if (closed != 0) return reason(errno);
    if (::rename(temporary_.c_str(), destination_.c_str()) != 0) return reason(errno);
    temporary_.clear();
    return "";
}

}  // namespace cli
