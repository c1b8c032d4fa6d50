// The host package's printing libraries, as a stand-in for the command-line
// tool: the printer is the terminal, and printing a report file shows it
// there as a text printer would print it. The spool command is
// only read as data: its first field names the file, nothing is run.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "hosts/text_printer.h"
#include "platform/printing.h"

namespace platform {

std::string pick_printer() { return "*TERMINAL*Text on the terminal*"; }

void spool_text(const std::string& command) {
    // "file,device,name,option /80": the file's name ends at the first comma
    // after the folder (the folder itself may hold commas).
    const auto suffix = command.find("\\ledgpair.txt,");
    if (suffix == std::string::npos) return;
    std::string file = command.substr(0, suffix + 13);
    for (auto& c : file) {
        if (c == '\\') c = '/';
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string printed = host::render_printout(bytes);
    std::fwrite(printed.data(), 1, printed.size(), stdout);
}

}  // namespace platform
