// The printing libraries of the command-line tool: the printer is the
// terminal, and printing a report file shows it there as a text printer
// would print it. The spool command is only read as data: nothing is run.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "report/printed_page.h"
#include "report/spool_command.h"
#include "platform/printing.h"

namespace platform {

std::string pick_printer() { return "*TERMINAL*Text on the terminal*"; }

void spool_text(const std::string& command) {
    const report::SpoolRead read = report::read_spool_command(command);
    if (!read.ok) {
        std::fprintf(stderr, "ledgpair: cannot print: %s\n", read.problem.c_str());
        return;
    }
    std::string file = read.job.file;
    for (auto& c : file) {
        if (c == '\\') c = '/';
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ledgpair: cannot print: cannot read %s\n", file.c_str());
        return;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string printed = report::render_printout(bytes);
    std::fwrite(printed.data(), 1, printed.size(), stdout);
}

}  // namespace platform
