// Files of fixed-length records numbered from 1, with no header.
//
// Every file the module opens goes through here, so that "close all open
// files" can close them all. A handle whose file failed to open, or has since
// been closed, behaves as an empty file: it counts 0 records, reads leave the
// buffer as it was, and writes do nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

namespace common {

inline constexpr int max_record_number = 32767;  // record numbers are signed 16-bit

struct RecordFile {
    int id = 0;  // 0: never opened
};

// How a file is opened: as the module works on it (for reading and writing,
// created empty when missing), or only looked at (an existing file, for
// reading; a missing one stays missing and behaves as one that cannot be
// opened).
enum class Access { read_write, read_only };

RecordFile open_record_file(const std::string& name, int record_length, platform::Sharing sharing = platform::Sharing::none,
                            Access access = Access::read_write);

// For writing, created or cut to length 0.
RecordFile create_empty_record_file(const std::string& name, int record_length);

bool is_open(RecordFile file);

// Size divided by the record length, a half to even; at most 32767.
int record_count(RecordFile file);

// Record r into `buffer` (the record length). Bytes past the end of the file
// arrive as zeros and are no error. Nothing is read for r below 1.
bool read_record(RecordFile file, int r, std::span<std::uint8_t> buffer);

// Whether any byte of record r is in the file (a last record may be partial).
bool record_in_file(RecordFile file, int r);

// Records first .. first + count - 1 in one read, zero-filled past the end.
// Empty when the file is not open.
std::vector<std::uint8_t> read_records(RecordFile file, int first, int count);

// Every byte of the file as it stands, a partial last record too. Empty
// when the file is not open (or empty); false in `read` when a read failed.
std::vector<std::uint8_t> read_whole_file(RecordFile file, bool& read);

// Writes whole records starting at record `first`; `bytes` holds a multiple of
// the record length.
bool write_records(RecordFile file, int first, std::span<const std::uint8_t> bytes);

bool flush_record_file(RecordFile file);

// False when the system reports that what was written through it was lost.
bool close_record_file(RecordFile& file);

// Closes every file opened through this module; harmless when none is open.
void close_all_files();

}  // namespace common
