#include <cstdio>

#include "cli/commands.h"
#include "cli/demo_company.h"

namespace cli {

int demo(const Args& args) {
    if (args.size() != 1) return usage();
    if (!make_demo_company(args[0])) return 1;
    std::printf("Demo company written to %s; its operating account is %s.\n", args[0].c_str(), demo_account);
    return 0;
}

}  // namespace cli
