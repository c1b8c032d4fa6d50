#include "report/text_sink.h"

#include <limits>
#include <span>

namespace report {

namespace {

// One write per block keeps a full report to a few dozen system calls.
constexpr std::size_t block_size = 64 * 1024;

void pass_to_file(TextSink& sink) {
    if (sink.bytes.empty()) return;
    // Record numbers are ints; a report never comes near 2 GiB, but a sink
    // that got there must not wrap around to the start of the file.
    const std::uint64_t first = sink.file_length + 1;
    const bool fits = first <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (sink.failed || !fits ||
        !common::write_records(sink.file, static_cast<int>(first),
                               std::span(reinterpret_cast<const std::uint8_t*>(sink.bytes.data()), sink.bytes.size()))) {
        sink.failed = true;
    } else {
        sink.file_length += sink.bytes.size();
    }
    sink.bytes.clear();
}

void pass_on_when_full(TextSink& sink) {
    if (sink.to_file && sink.bytes.size() >= block_size) pass_to_file(sink);
}

}  // namespace

TextSink memory_sink() { return TextSink{}; }

TextSink file_sink(common::RecordFile file) {
    TextSink sink;
    sink.to_file = true;
    sink.file = file;
    sink.failed = !common::is_open(file);
    return sink;
}

void write_text(TextSink& sink, std::string_view text) {
    sink.bytes += text;
    sink.column += text.size();
    pass_on_when_full(sink);
}

void end_line(TextSink& sink) {
    write_text(sink, "\r\n");
    sink.column = 0;
}

void tab_to_column(TextSink& sink, int n) {
    // Anything left of column 1 is taken as column 1.
    const std::size_t target = n > 1 ? static_cast<std::size_t>(n - 1) : 0;
    if (sink.column > target) end_line(sink);
    if (sink.column < target) {
        sink.bytes.append(target - sink.column, ' ');
        sink.column = target;
        pass_on_when_full(sink);
    }
}

bool flush_sink(TextSink& sink) {
    if (!sink.to_file) return true;
    pass_to_file(sink);
    return !sink.failed;
}

}  // namespace report
