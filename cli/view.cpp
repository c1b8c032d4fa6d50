#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/commands.h"
#include "hosts/text_printer.h"

namespace cli {

int view(const Args& args) {
    if (args.size() != 1) return usage();
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ledgpair: cannot read %s\n", args[0].c_str());
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string text = host::render_printout(bytes);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

}  // namespace cli
