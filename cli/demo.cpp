/*
 * Creates the sample company in a directory and reports it on standard output, returning the
 * matching exit code.
 */
#include <cstdio>

#include "cli/commands.h"
#include "cli/demo_company.h"

namespace cli {

int demo(const std::string& directory) {
    if (!make_demo_company(directory)) return exit_failure;
    std::printf("Demo company written to %s; its operating account is %s.\n", directory.c_str(), demo_account);
    return exit_ok;
}

}  // namespace cli
