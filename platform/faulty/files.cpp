// The platform:: file functions over the POSIX layer, failing on request.
#include "platform/faulty/faulty.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/posix/files.h"

namespace {

// Counts calls of one kind, and fails from a chosen call onwards.
struct Gate {
    int calls = 0;
    std::optional<long long> fail_from;  // number (from 0 at reset) of the first call to fail
    int error = 0;

    void arm(int n, int with) {
        fail_from = calls + static_cast<long long>(std::max(n, 0));
        error = with;
    }
    bool pass() {
        const int number = calls++;
        if (!fail_from || number < *fail_from) return true;
        platform::posix::set_file_error(error);
        return false;
    }
};

Gate write_gate;
Gate flush_gate;
Gate close_gate;
Gate replace_gate;
std::optional<std::string> failing_open;
int open_error = 0;

bool open_allowed(const std::string& name) {
    if (!failing_open || name.find(*failing_open) == std::string::npos) return true;
    platform::posix::set_file_error(open_error);
    return false;
}

}  // namespace

namespace faulty {

void reset() {
    write_gate = {};
    flush_gate = {};
    close_gate = {};
    replace_gate = {};
    failing_open.reset();
}

void fail_write_after(int n, int error) { write_gate.arm(n, error); }
void fail_flush_after(int n, int error) { flush_gate.arm(n, error); }
void fail_close_after(int n, int error) { close_gate.arm(n, error); }
void fail_replace_after(int n, int error) { replace_gate.arm(n, error); }
void fail_open_matching(std::string substring, int error) {
    failing_open = std::move(substring);
    open_error = error;
}

int writes() { return write_gate.calls; }
int flushes() { return flush_gate.calls; }
int closes() { return close_gate.calls; }
int replaces() { return replace_gate.calls; }

bool arm_from_environment() {
    const char* setting = std::getenv("LEDGPAIR_TEST_FAULT");
    if (setting == nullptr) return true;
    const std::string text(setting);
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = text.substr(0, colon);
    const std::string value = text.substr(colon + 1);
    if (kind == "open") {
        fail_open_matching(value);
        return true;
    }
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || n < 0) return false;
    const int count = static_cast<int>(n);
    if (kind == "write") fail_write_after(count);
    else if (kind == "flush") fail_flush_after(count);
    else if (kind == "close") fail_close_after(count);
    else if (kind == "rename") fail_replace_after(count);
    else return false;
    return true;
}

}  // namespace faulty

namespace platform {

FileError last_file_error() { return posix::last_file_error(); }

FileHandle open_file(const std::string& name, Sharing sharing) { return open_allowed(name) ? posix::open_file(name, sharing) : no_file; }

FileHandle open_existing_file(const std::string& name, Sharing sharing) {
    return open_allowed(name) ? posix::open_existing_file(name, sharing) : no_file;
}

FileHandle create_empty_file(const std::string& name) { return open_allowed(name) ? posix::create_empty_file(name) : no_file; }

Temporary create_temporary_file(const std::string& beside, NameForm form) {
    return open_allowed(beside) ? posix::create_temporary_file(beside, form) : Temporary{};
}

std::int64_t file_size(FileHandle file) { return posix::file_size(file); }

bool read_file(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) {
    return posix::read_file(file, offset, buffer, count, got);
}

bool write_file(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count) {
    return write_gate.pass() && posix::write_file(file, offset, buffer, count);
}

bool flush_file(FileHandle file) { return flush_gate.pass() && posix::flush_file(file); }

bool close_file(FileHandle file) {
    const bool reported = close_gate.pass();
    const bool closed = posix::close_file(file);
    if (!reported) posix::set_file_error(close_gate.error);
    return reported && closed;
}

bool file_exists(const std::string& name) { return posix::file_exists(name); }

bool replace_file(const std::string& from, const std::string& to, NameForm form) {
    return replace_gate.pass() && posix::replace_file(from, to, form);
}

bool delete_file(const std::string& name, NameForm form) { return posix::delete_file(name, form); }

FileHandle take_lock_file(const std::string& name) { return open_allowed(name) ? posix::take_lock_file(name) : no_file; }

void release_lock_file(FileHandle lock, const std::string& name) { posix::release_lock_file(lock, name); }

}  // namespace platform
