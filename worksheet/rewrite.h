// Writing the worksheet held in memory back to its four files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "platform/files.h"
#include "worksheet/lines.h"

namespace worksheet {

// Why a rewrite did not write the worksheet.
struct WriteFailure {
    std::string file;           // host form: the file that could not be written or moved
    platform::FileError error;
    // False: the old worksheet is as it was. True: the new one is complete
    // beside it and the next opening of the account puts it in place.
    bool completed_at_next_opening = false;
};

// Closes all files, then writes both sides afresh, compacted and in line
// order, unless the no-worksheet flag is set or the worksheet was not fully
// read (both leave every file untouched). Leaves the flag clear, no file
// open and the account no longer held (worksheet/account_hold.h).
//
// The new files are written beside the old ones and moved into place only
// when all four are complete, so an interruption leaves either the old
// worksheet or the new one; an interrupt of the program waits for the end.
// Nothing when the worksheet was written (or there was nothing to write).
//
// Companions are files of a front's own (the command line's history of the
// account, say) that must change with the worksheet or not at all: each is
// written beside its final name first, listed in the rewrite's marker, and
// moved into place after the four worksheet files, by the rewrite or by the
// next opening that finishes it. A companion's name is in host form.
struct Companion {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
std::optional<WriteFailure> rewrite_worksheet(const std::vector<Companion>& companions = {});

// The four files' bytes, in the order of FileNames.
struct WorksheetBytes {
    std::vector<std::uint8_t> bank_data, book_data, bank_index, book_index;
    bool operator==(const WorksheetBytes&) const = default;
};

// What rewrite_worksheet would write from the worksheet in memory.
WorksheetBytes bytes_to_write();

// The open account's files as they stand, read through the opening's own
// handles (a file the opening could not open reads as empty); none when a
// read failed.
std::optional<WorksheetBytes> bytes_as_opened();

// As rewrite_worksheet, but the files get exactly `bytes` (a worksheet
// kept byte for byte, put back), whatever is in memory.
std::optional<WriteFailure> rewrite_worksheet_as(const WorksheetBytes& bytes, const std::vector<Companion>& companions = {});

// Where a companion is written before it is moved into place.
std::string companion_beside(const std::string& name);

// A companion as it stands once an interrupted rewrite is finished: its new
// file where the rewrite was interrupted after everything was complete, its
// own name otherwise (as files_to_read, for a look that finishes nothing).
std::string companion_to_read(std::string_view data_directory, std::string_view stem, const std::string& name);

// Completes a rewrite that was interrupted after its new files were
// complete, or discards the new files of one interrupted before that. Runs
// only while the account is held. Nothing when done, else what failed.
std::optional<WriteFailure> finish_interrupted_rewrite(std::string_view data_directory, std::string_view stem);

// The worksheet files as they stand once an interrupted rewrite is finished:
// the new files not yet moved into place where it was interrupted after they
// were complete, the account's own files otherwise.
FileNames files_to_read(std::string_view data_directory, std::string_view stem);

}  // namespace worksheet
