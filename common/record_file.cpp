/*
 * Gives numbered, fixed-length records on top of the platform's byte-offset file calls. Opening
 * puts the platform handle and record length in a shared table and hands out an id; the other
 * calls look that id up and turn a record number, counted from 1, into a byte offset. An id not in
 * the table yields an empty, zero or false result, except that closing it succeeds and a
 * whole-file read reports no failure. The table has no lock of its own.
 */
#include "common/record_file.h"

#include <algorithm>
#include <cstring>

#include "common/amount.h"

namespace common {

namespace {

struct OpenFile {
    int id;
    platform::FileHandle handle;
    int record_length;
};

// The module's open files. Ids are never reused, so a handle kept after
// "close all" can never reach a file opened later.
std::vector<OpenFile> open_files;
int last_id = 0;

// The pointer goes into the vector, so it holds only until the next open or close changes the
// table.
OpenFile* find(RecordFile file) {
    for (auto& f : open_files) {
        if (f.id == file.id) return &f;
    }
    return nullptr;
}

// Takes over the handle: with an unusable record length it is closed here, since no entry would be
// left to close it. Ids start at 1, so -1 matches no entry.
RecordFile remember(platform::FileHandle handle, int record_length) {
    if (handle == platform::no_file || record_length <= 0) {
        if (handle != platform::no_file) platform::close_file(handle);
        return RecordFile{-1};
    }
    open_files.push_back(OpenFile{++last_id, handle, record_length});
    return RecordFile{last_id};
}

}  // namespace

RecordFile open_record_file(const std::string& name, int record_length, platform::Sharing sharing, Access access) {
    return remember(access == Access::read_write ? platform::open_file(name, sharing) : platform::open_existing_file(name, sharing),
                    record_length);
}

RecordFile create_empty_record_file(const std::string& name, int record_length) {
    return remember(platform::create_empty_file(name), record_length);
}

bool is_open(RecordFile file) { return find(file) != nullptr; }

int record_count(RecordFile file) {
    const OpenFile* f = find(file);
    if (!f) return 0;
    const std::int64_t size = platform::file_size(f->handle);
    if (size <= 0) return 0;
    // A trailing partial record counts when it is more than half there, and an exact half goes to
    // the even count: with length 100, 250 bytes give 2, 251 give 3 and 350 give 4.
    const double count = round_half_even(static_cast<double>(size) / f->record_length);
    return count > max_record_number ? max_record_number : static_cast<int>(count);
}

bool read_record(RecordFile file, int r, std::span<std::uint8_t> buffer) {
    const OpenFile* f = find(file);
    if (!f || r < 1) return false;
    const std::size_t length = std::min<std::size_t>(buffer.size(), static_cast<std::size_t>(f->record_length));
    std::size_t got = 0;
    // Widened before multiplying, so a large file's offset does not overflow int. Record 3 of
    // length 128 starts at byte 256.
    const std::uint64_t offset = static_cast<std::uint64_t>(r - 1) * static_cast<std::uint64_t>(f->record_length);
    if (!platform::read_file(f->handle, offset, buffer.data(), length, got)) got = 0;
    // A record past the end, or a failed read, comes back as zeros and still returns true; buffer
    // bytes beyond the record length are left untouched.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.begin() + static_cast<std::ptrdiff_t>(length), 0);
    return true;
}

bool record_in_file(RecordFile file, int r) {
    const OpenFile* f = find(file);
    if (!f || r < 1) return false;
    // One byte of the record is enough, unlike the rounded count: with length 100 and 210 bytes,
    // record 3 is in the file though the count is 2.
    return platform::file_size(f->handle) > static_cast<std::int64_t>(r - 1) * f->record_length;
}

std::vector<std::uint8_t> read_records(RecordFile file, int first, int count) {
    const OpenFile* f = find(file);
    if (!f || first < 1 || count <= 0) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * static_cast<std::size_t>(f->record_length), 0);
    std::size_t got = 0;
    const std::uint64_t offset = static_cast<std::uint64_t>(first - 1) * static_cast<std::uint64_t>(f->record_length);
    if (!platform::read_file(f->handle, offset, bytes.data(), bytes.size(), got)) got = 0;
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), 0);
    return bytes;
}

std::vector<std::uint8_t> read_whole_file(RecordFile file, bool& read) {
    read = true;
    const OpenFile* f = find(file);
    if (!f) return {};
    const std::int64_t size = platform::file_size(f->handle);
    if (size < 0) {
        read = false;
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t got = 0;
    for (std::size_t at = 0; at < bytes.size(); at += got) {
        // A read may bring fewer bytes than asked, so the loop goes on from there; no progress
        // counts as failure, which also prevents an endless loop.
        if (!platform::read_file(f->handle, at, bytes.data() + at, bytes.size() - at, got) || got == 0) {
            read = false;
            return {};
        }
    }
    return bytes;
}

bool write_records(RecordFile file, int first, std::span<const std::uint8_t> bytes) {
    const OpenFile* f = find(file);
    if (!f || first < 1) return false;
    if (bytes.empty()) return true;
    const std::uint64_t offset = static_cast<std::uint64_t>(first - 1) * static_cast<std::uint64_t>(f->record_length);
    return platform::write_file(f->handle, offset, bytes.data(), bytes.size());
}

bool flush_record_file(RecordFile file) {
    const OpenFile* f = find(file);
    return f && platform::flush_file(f->handle);
}

bool close_record_file(RecordFile& file) {
    const auto it = std::find_if(open_files.begin(), open_files.end(), [&](const OpenFile& f) { return f.id == file.id; });
    // Reset only after the search, which reads the id through this same reference.
    file = RecordFile{};
    if (it == open_files.end()) return true;
    const bool closed = platform::close_file(it->handle);
    // The entry goes even when the platform close fails, so the close is not tried again.
    open_files.erase(it);
    return closed;
}

void close_all_files() {
    for (const auto& f : open_files) platform::close_file(f.handle);
    open_files.clear();
}

}  // namespace common
