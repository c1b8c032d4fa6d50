// ledgpair demo: a small company to try the module on.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/command.h"
#include "cli/company.h"
#include "cli/demo_company.h"

namespace cli {

namespace {

// Has make_demo_company write a sample company into the given folder and names its operating
// account, or returns the failure status without printing that line.
int run(const std::string& directory) {
    if (!make_demo_company(directory)) return exit_failure;
    std::printf("Demo company written to %s; its operating account is %s.\n", directory.c_str(), demo_account);
    return exit_ok;
}

std::function<int()> define(CLI::App& c) {
    // Shared with the returned function, since the parser fills the string only after define has
    // returned.
    auto directory = std::make_shared<std::string>();
    c.add_option("DIR", *directory, "The folder for the company")->required();
    return [directory] { return run(*directory); };
}

}  // namespace

extern const Command demo_command{"demo", "Write a demo company into DIR, which holds none", define};

}  // namespace cli
