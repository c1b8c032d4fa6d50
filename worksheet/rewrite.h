// Writing the worksheet held in memory back to its four files.
#pragma once

#include <string>
#include <string_view>

#include "worksheet/lines.h"

namespace worksheet {

// Closes all files, then writes both sides afresh, compacted and in line
// order, unless the no-worksheet flag is set or the worksheet was not fully
// read (both leave every file untouched). Leaves the flag clear and no file
// open.
//
// The new files are written beside the old ones and moved into place only
// when all four are complete, so an interruption leaves either the old
// worksheet or the new one.
void rewrite_worksheet();

// Completes a rewrite that was interrupted after its new files were
// complete, or discards the new files of one interrupted before that.
void finish_interrupted_rewrite(std::string_view data_directory, std::string_view stem);

// The worksheet files as they stand once an interrupted rewrite is finished:
// the new files not yet moved into place where it was interrupted after they
// were complete, the account's own files otherwise.
FileNames files_to_read(std::string_view data_directory, std::string_view stem);

}  // namespace worksheet
