/*
 * Turns a printer choice, fields split by "*", into one comma-separated command line, and takes
 * such a line apart again into a job. The reader tests the line as a whole first, then cuts pieces
 * off its right end until only folder, file and device are left. Both directions share the suffix
 * and option constants, so a change to the layout has to be made in both. A refusal carries its
 * reason and an empty job.
 */
#include "report/spool_command.h"

#include <algorithm>
#include <utility>

#include "common/text.h"

namespace report {

// For "a*b*c" and n = 2, one star is passed, leaving "b*c", and the cut at the next star gives
// "b". The result is a view into `choice` and lives no longer than that text.
std::string_view choice_field(std::string_view choice, int n) {
    if (n < 1) return {};
    for (int field = 1; field < n; ++field) {
        const std::size_t star = choice.find('*');
        if (star == std::string_view::npos) return {};
        choice.remove_prefix(star + 1);
    }
    return choice.substr(0, choice.find('*'));
}

std::string spool_command(std::string_view data_directory, std::string_view choice) {
    // LPT1: and LPT1 are the same port to the library.
    std::string_view device = common::trim_blanks(choice_field(choice, 2));
    // Blanks went first, so "LPT1: " also loses its colon.
    if (!device.empty() && device.back() == ':') device.remove_suffix(1);
    const std::string_view option = choice_field(choice, 4) == "N" ? no_printer_codes_option : "";

    std::string command(data_directory);
    command += report_file_suffix;
    command += ',';
    command += device;
    command += ',';
    command += choice_field(choice, 3);
    command += ',';
    command += option;
    command += columns_suffix;
    return command;
}

namespace {

SpoolRead refused(std::string problem) { return {false, {}, std::move(problem)}; }

bool is_control(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control bytes
    // without this cast.
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

}  // namespace

SpoolRead read_spool_command(std::string_view command) {
    if (command.empty()) return refused("the command is empty");
    if (std::any_of(command.begin(), command.end(), is_control)) return refused("the command holds control bytes");
    // The length is tested first, as the subtraction would otherwise wrap around and substr would
    // throw.
    if (command.size() < columns_suffix.size() || command.substr(command.size() - columns_suffix.size()) != columns_suffix) {
        return refused("the command does not end in \" /80\"");
    }
    std::string_view rest = command.substr(0, command.size() - columns_suffix.size());

    const std::size_t option_comma = rest.rfind(',');
    if (option_comma == std::string_view::npos) return refused("the command has fewer than four fields");
    const std::string_view option = rest.substr(option_comma + 1);
    if (!option.empty() && option != no_printer_codes_option) return refused("unknown option \"" + std::string(option) + "\"");
    rest = rest.substr(0, option_comma);

    const std::size_t name_comma = rest.rfind(',');
    if (name_comma == std::string_view::npos) return refused("the command has fewer than four fields");
    const std::string_view printer = rest.substr(name_comma + 1);
    rest = rest.substr(0, name_comma);

    const std::string file_end = std::string(report_file_suffix) + ",";
    const std::size_t file_at = rest.rfind(file_end);
    if (file_at == std::string_view::npos) {
        // Commas in the folder can bring the count to three with a field still lacking:
        // "C:\a,b\ledgpair.txt,Laser, /80" leaves `rest` ending at the file name, with no device
        // after it.
        const bool no_device = rest.size() >= report_file_suffix.size() &&
                               rest.substr(rest.size() - report_file_suffix.size()) == report_file_suffix;
        return refused(no_device || std::count(command.begin(), command.end(), ',') < 3
                           ? "the command has fewer than four fields"
                           : "the command names no \\ledgpair.txt");
    }
    if (printer.empty()) return refused("the command names no printer");

    SpoolRead read;
    read.ok = true;
    read.job.file = std::string(rest.substr(0, file_at + report_file_suffix.size()));
    read.job.device = std::string(rest.substr(file_at + file_end.size()));
    read.job.printer = std::string(printer);
    read.job.draw_pages = option == no_printer_codes_option;
    return read;
}

}  // namespace report
