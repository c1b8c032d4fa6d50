// ledgpair: the reconciliation module's work without a window, for scripts,
// demonstrations and checks.
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/commands.h"

namespace cli {

int usage() {
    std::fputs(
        "usage: ledgpair accounts DIR\n"
        "       ledgpair show DIR ACCOUNT\n"
        "       ledgpair apply DIR ACCOUNT < OPERATIONS\n"
        "       ledgpair report DIR ACCOUNT --date TEXT [--print]\n"
        "       ledgpair view FILE\n"
        "       ledgpair demo DIR\n"
        "operations, one per line, fields separated by TAB:\n"
        "  add    bank|book KEY DESCRIPTION AMOUNT\n"
        "  delete bank|book KEY\n"
        "  ending-bank AMOUNT\n"
        "  ending-book [AMOUNT]\n"
        "  import JOURNAL\n",
        stderr);
    return 2;
}

}  // namespace cli

int main(int argc, char** argv) {
    if (argc < 2) return cli::usage();
    const std::string command = argv[1];
    const cli::Args args(argv + 2, argv + argc);
    if (command == "accounts") return cli::accounts(args);
    if (command == "show") return cli::show(args);
    if (command == "apply") return cli::apply(args, std::cin);
    if (command == "report") return cli::report(args);
    if (command == "view") return cli::view(args);
    if (command == "demo") return cli::demo(args);
    return cli::usage();
}
