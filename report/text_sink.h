// Where the report's text goes: bytes with a column count, kept in memory or
// passed on to a file in blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/record_file.h"

namespace report {

struct TextSink {
    std::string bytes;      // a memory sink: everything; a file sink: what is not yet in the file
    std::size_t column = 0;  // bytes written since the last line end, control bytes included
    bool to_file = false;
    common::RecordFile file{};      // opened with record length 1
    std::uint64_t file_length = 0;  // bytes already in the file
    bool failed = false;            // some bytes never reached the file
};

TextSink memory_sink();

// `file` was opened with record length 1. A file that is not open takes
// nothing, and the sink says so through `failed`.
TextSink file_sink(common::RecordFile file);

void write_text(TextSink& sink, std::string_view text);

// CR LF, and the column count starts again.
void end_line(TextSink& sink);

// Blanks up to column n - 1 (columns count from 1), ending the line first when
// it already reaches past that. Nothing wraps a line, however long.
void tab_to_column(TextSink& sink, int n);

// Passes what is still held back to the file. True when every byte written to
// a file sink has reached the file (always true for a memory sink).
bool flush_sink(TextSink& sink);

}  // namespace report
