#include "report/spool_command.h"

#include "common/text.h"

namespace report {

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

}  // namespace report
