#include "hosts/spool_job.h"

#include <algorithm>

#include "common/ascii.h"

namespace host {

namespace {

// LPT1, COM2: and the like; a port of the spooler's own (CUPS:queue, FILE:,
// a network name) is not one.
bool parallel_or_serial(std::string_view port) {
    if (!port.empty() && port.back() == ':') port.remove_suffix(1);
    if (port.size() < 4) return false;
    const std::string kind = common::ascii_lowered(port.substr(0, 3));
    if (kind != "lpt" && kind != "com") return false;
    return std::all_of(port.begin() + 3, port.end(), common::is_ascii_digit);
}

}  // namespace

bool takes_raw_text(std::string_view driver, std::string_view port) {
    const std::string d = common::ascii_lowered(driver);
    for (const char* text_only : {"text only", "text_only", "textonly"}) {
        if (d.find(text_only) != std::string::npos) return true;
    }
    // A pooled printer lists its ports with commas between them.
    if (port.empty()) return false;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = port.find(',', from);
        const std::string_view one = port.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        if (!parallel_or_serial(one)) return false;
        if (comma == std::string_view::npos) return true;
        from = comma + 1;
    }
}

bool print_raw(const SpoolJob& job, std::string_view driver, std::string_view port) {
    return !job.draw_pages && takes_raw_text(driver, port);
}

}  // namespace host
