// The platform:: file functions over the POSIX layer, failing on request.
#include "platform/faulty/faulty.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/posix/files.h"

namespace {

// Counts calls of one kind, and fails from a chosen call onwards.
struct Gate {
    int calls = 0;
    std::optional<long long> fail_from;  // number (from 0 at reset) of the first call to fail

    void arm(int n) { fail_from = calls + static_cast<long long>(std::max(n, 0)); }
    bool pass() {
        const int number = calls++;
        return !fail_from || number < *fail_from;
    }
};

Gate write_gate;
Gate flush_gate;
Gate replace_gate;
std::optional<std::string> failing_open;

bool open_allowed(const std::string& name) { return !failing_open || name.find(*failing_open) == std::string::npos; }

}  // namespace

namespace faulty {

void reset() {
    write_gate = {};
    flush_gate = {};
    replace_gate = {};
    failing_open.reset();
}

void fail_write_after(int n) { write_gate.arm(n); }
void fail_flush_after(int n) { flush_gate.arm(n); }
void fail_replace_after(int n) { replace_gate.arm(n); }
void fail_open_matching(std::string substring) { failing_open = std::move(substring); }

int writes() { return write_gate.calls; }
int flushes() { return flush_gate.calls; }
int replaces() { return replace_gate.calls; }

}  // namespace faulty

namespace platform {

FileHandle open_file(const std::string& name, Sharing sharing) { return open_allowed(name) ? posix::open_file(name, sharing) : no_file; }

FileHandle open_existing_file(const std::string& name, Sharing sharing) {
    return open_allowed(name) ? posix::open_existing_file(name, sharing) : no_file;
}

FileHandle create_empty_file(const std::string& name) { return open_allowed(name) ? posix::create_empty_file(name) : no_file; }

std::int64_t file_size(FileHandle file) { return posix::file_size(file); }

bool read_file(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) {
    return posix::read_file(file, offset, buffer, count, got);
}

bool write_file(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count) {
    return write_gate.pass() && posix::write_file(file, offset, buffer, count);
}

bool flush_file(FileHandle file) { return flush_gate.pass() && posix::flush_file(file); }

void close_file(FileHandle file) { posix::close_file(file); }

bool file_exists(const std::string& name) { return posix::file_exists(name); }

bool replace_file(const std::string& from, const std::string& to) { return replace_gate.pass() && posix::replace_file(from, to); }

bool delete_file(const std::string& name) { return posix::delete_file(name); }

}  // namespace platform
