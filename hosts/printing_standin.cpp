// The host package's printing libraries, as a stand-in for the command-line
// tool: the printer is the terminal, and printing a report file shows it
// there as a text printer would print it. The spool command is
// only read as data, by the text-printing library's own reader: nothing is run.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "hosts/spool_job.h"
#include "hosts/text_printer.h"
#include "platform/printing.h"

namespace platform {

std::string pick_printer() { return "*TERMINAL*Text on the terminal*"; }

void spool_text(const std::string& command) {
    const host::SpoolRead read = host::read_spool_command(command);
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
    const std::string printed = host::render_printout(bytes);
    std::fwrite(printed.data(), 1, printed.size(), stdout);
}

}  // namespace platform
