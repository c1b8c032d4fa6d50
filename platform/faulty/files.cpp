// The fault-injecting layer over the layer it wraps, failing on request.
#include "platform/faulty/faulty.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace {

using platform::FileError;
using platform::FileHandle;
using platform::NameForm;
using platform::no_file;
using platform::Sharing;
using platform::Temporary;

// Set by over(), the one way to this layer's table.
const platform::FileLayer* wrapped = nullptr;

// Set while the last call that failed was failed here, not by the wrapped
// layer: last_file_error() then tells the armed reason.
std::optional<FileError> own_error;

// The text is copied into the FileError at once, because a later strerror call may overwrite its
// buffer. Arming with EWOULDBLOCK also sets in_use, so the caller sees a file held by another
// program.
void fail_here(int error) { own_error = FileError{error == EWOULDBLOCK, std::strerror(error)}; }

// A failure of the wrapped layer is the last one from now on.
bool passed_on(bool done) {
    // Only a failure clears the armed reason. A success leaves it, so last_file_error() still
    // tells of the last failure after later calls have worked.
    if (!done) own_error.reset();
    return done;
}
FileHandle passed_on(FileHandle file) {
    if (file == no_file) own_error.reset();
    return file;
}

// Counts calls of one kind, and fails from a chosen call onwards.
struct Gate {
    int calls = 0;
    // Empty while no fault is armed.
    std::optional<long long> fail_from;  // number (from 0 at reset) of the first call to fail
    int error = 0;

    void arm(int n, int with) {
        // Counts on from the calls already made: after 3 calls, n = 2 gives 5, so calls 3 and 4
        // pass and call 5 is the first to fail. A negative n counts as 0, failing the next call.
        // The sum is made in long long so that a large n cannot overflow.
        fail_from = calls + static_cast<long long>(std::max(n, 0));
        error = with;
    }
    bool pass() {
        // Counted before the decision, so that refused calls are in the totals too.
        const int number = calls++;
        if (!fail_from || number < *fail_from) return true;
        fail_here(error);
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
    // Matches any part of the name, folders included, and minds upper and lower case.
    if (!failing_open || name.find(*failing_open) == std::string::npos) return true;
    fail_here(open_error);
    return false;
}

FileError last_file_error() { return own_error ? *own_error : wrapped->last_file_error(); }

FileHandle open_file(const std::string& name, Sharing sharing) {
    // A refused name never reaches the wrapped layer, so the refusal creates no file.
    return open_allowed(name) ? passed_on(wrapped->open_file(name, sharing)) : no_file;
}

FileHandle open_existing_file(const std::string& name, Sharing sharing) {
    return open_allowed(name) ? passed_on(wrapped->open_existing_file(name, sharing)) : no_file;
}

FileHandle create_empty_file(const std::string& name) { return open_allowed(name) ? passed_on(wrapped->create_empty_file(name)) : no_file; }

Temporary create_temporary_file(const std::string& beside, NameForm form) {
    if (!open_allowed(beside)) return Temporary{};
    Temporary made = wrapped->create_temporary_file(beside, form);
    // Called only to drop an armed reason when the wrapped layer made no file; the result is not
    // needed.
    passed_on(made.file);
    return made;
}

std::int64_t file_size(FileHandle file) {
    const std::int64_t size = wrapped->file_size(file);
    // A size of 0 is an empty file and a success; only a negative size is a failure.
    passed_on(size >= 0);
    return size;
}

bool read_file(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) {
    return passed_on(wrapped->read_file(file, offset, buffer, count, got));
}

bool write_file(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count) {
    // The gate comes first: it counts every call, and when it refuses, the wrapped layer is not
    // called and nothing is written.
    return write_gate.pass() && passed_on(wrapped->write_file(file, offset, buffer, count));
}

bool flush_file(FileHandle file) { return flush_gate.pass() && passed_on(wrapped->flush_file(file)); }

// Closed all the same, as the system does when it reports data lost.
bool close_file(FileHandle file) {
    const bool reported = close_gate.pass();
    const bool closed = passed_on(wrapped->close_file(file));
    // Told again after the real close: had that failed too, passed_on would have dropped the armed
    // reason that pass() set.
    if (!reported) fail_here(close_gate.error);
    return reported && closed;
}

// A missing file is no failure: nothing to tell of.
bool file_exists(const std::string& name) { return wrapped->file_exists(name); }

bool replace_file(const std::string& from, const std::string& to, NameForm form) {
    return replace_gate.pass() && passed_on(wrapped->replace_file(from, to, form));
}

// No fault can be armed for deletions, so clearing up still reaches the wrapped layer while other
// operations fail.
bool delete_file(const std::string& name, NameForm form) { return passed_on(wrapped->delete_file(name, form)); }

// Made as a file is: a disk that takes no file takes no folder either.
bool make_folder(const std::string& name) { return open_allowed(name) && passed_on(wrapped->make_folder(name)); }

FileHandle take_lock_file(const std::string& name) { return open_allowed(name) ? passed_on(wrapped->take_lock_file(name)) : no_file; }

void release_lock_file(FileHandle lock, const std::string& name) { wrapped->release_lock_file(lock, name); }

// Filled in before any static initializer runs, so one of them may already choose this layer.
constinit const platform::FileLayer faulty_files{
    .last_file_error = last_file_error,
    .open_file = open_file,
    .open_existing_file = open_existing_file,
    .create_empty_file = create_empty_file,
    .create_temporary_file = create_temporary_file,
    .file_size = file_size,
    .read_file = read_file,
    .write_file = write_file,
    .flush_file = flush_file,
    .close_file = close_file,
    .file_exists = file_exists,
    .replace_file = replace_file,
    .delete_file = delete_file,
    .make_folder = make_folder,
    .take_lock_file = take_lock_file,
    .release_lock_file = release_lock_file,
};

}  // namespace

namespace faulty {

const platform::FileLayer& over(const platform::FileLayer& layer) {
    // Kept as a pointer, so the layer must outlive its use. It must not be this layer's own table,
    // or every call would lead back to itself. Counters and armed faults stay as they are.
    wrapped = &layer;
    return faulty_files;
}

void reset() {
    write_gate = {};
    flush_gate = {};
    close_gate = {};
    replace_gate = {};
    // open_error can keep its old value, since it is read only while a substring is set. The
    // wrapped layer stays in place too.
    failing_open.reset();
    own_error.reset();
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
    // Split at the first colon only, so the text after "open:" may hold colons of its own.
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
    // An empty value needs its own test, since strtol stops at its end just as after a whole
    // number. "12x" is refused because the parse stops at the x.
    if (value.empty() || *end != '\0' || n < 0) return false;
    const int count = static_cast<int>(n);
    // Each kind takes the default error of its function: "write:2" lets two writes pass, then
    // fails with ENOSPC. An unknown kind arms nothing.
    if (kind == "write") fail_write_after(count);
    else if (kind == "flush") fail_flush_after(count);
    else if (kind == "close") fail_close_after(count);
    else if (kind == "rename") fail_replace_after(count);
    else return false;
    return true;
}

}  // namespace faulty
