#include "hosts/spool_job.h"

#include <algorithm>
#include <cctype>

namespace host {

namespace {

SpoolRead refused(std::string problem) { return {false, {}, std::move(problem)}; }

bool is_control(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// LPT1, COM2: and the like; a port of the spooler's own (CUPS:queue, FILE:,
// a network name) is not one.
bool parallel_or_serial(std::string_view port) {
    if (!port.empty() && port.back() == ':') port.remove_suffix(1);
    if (port.size() < 4) return false;
    const std::string kind = lower(port.substr(0, 3));
    if (kind != "lpt" && kind != "com") return false;
    return std::all_of(port.begin() + 3, port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

SpoolRead read_spool_command(std::string_view command) {
    if (command.empty()) return refused("the command is empty");
    if (std::any_of(command.begin(), command.end(), is_control)) return refused("the command holds control bytes");
    if (command.size() < columns_suffix.size() || command.substr(command.size() - columns_suffix.size()) != columns_suffix) {
        return refused("the command does not end in \" /80\"");
    }
    std::string_view rest = command.substr(0, command.size() - columns_suffix.size());

    const std::size_t option_comma = rest.rfind(',');
    if (option_comma == std::string_view::npos) return refused("the command has fewer than four fields");
    const std::string_view option = rest.substr(option_comma + 1);
    if (!option.empty() && option != draw_option) return refused("unknown option \"" + std::string(option) + "\"");
    rest = rest.substr(0, option_comma);

    const std::size_t name_comma = rest.rfind(',');
    if (name_comma == std::string_view::npos) return refused("the command has fewer than four fields");
    const std::string_view printer = rest.substr(name_comma + 1);
    rest = rest.substr(0, name_comma);

    const std::string file_end = std::string(report_file_name) + ",";
    const std::size_t file_at = rest.rfind(file_end);
    if (file_at == std::string_view::npos) {
        const bool no_device = rest.size() >= report_file_name.size() &&
                               rest.substr(rest.size() - report_file_name.size()) == report_file_name;
        return refused(no_device || std::count(command.begin(), command.end(), ',') < 3
                           ? "the command has fewer than four fields"
                           : "the command names no \\ledgpair.txt");
    }
    if (printer.empty()) return refused("the command names no printer");

    SpoolRead read;
    read.ok = true;
    read.job.file = std::string(rest.substr(0, file_at + report_file_name.size()));
    read.job.device = std::string(rest.substr(file_at + file_end.size()));
    read.job.printer = std::string(printer);
    read.job.draw_pages = option == draw_option;
    return read;
}

bool takes_raw_text(std::string_view driver, std::string_view port) {
    const std::string d = lower(driver);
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
