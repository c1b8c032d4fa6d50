#include <cstdio>
#include <istream>
#include <string>

#include "cli/commands.h"
#include "cli/operations.h"
#include "common/record_file.h"
#include "report/print_run.h"
#include "worksheet/open_account.h"
#include "worksheet/state.h"

namespace cli {

int apply(const Args& args, std::istream& operations) {
    if (args.size() != 2) return usage();
    // Every line is checked before anything is opened or changed.
    const Parsed parsed = parse_operations(operations);
    if (parsed.error) {
        std::fprintf(stderr, "line %d: %s\n", parsed.error->line, parsed.error->reason.c_str());
        return 2;
    }
    if (!open_account(args[0], args[1])) return 2;
    if (!apply_operations(parsed.operations)) {
        // All or nothing: the files stay as they were.
        common::close_all_files();
        std::fprintf(stderr, "ledgpair: nothing was changed\n");
        return 1;
    }
    worksheet::close_account();
    return 0;
}

int report(const Args& args) {
    std::string date;
    bool date_given = false;
    bool print = false;
    Args positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--date" && i + 1 < args.size()) {
            date = args[++i];
            date_given = true;
        } else if (args[i] == "--print") {
            print = true;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2 || !date_given || date.empty()) return usage();
    if (!open_account(positional[0], positional[1])) return 2;
    // Nothing but this tool waits on the file, so no pause before writing.
    const bool written =
        report::write_reconciliation_file(worksheet::state().data_directory, date, report::Pause::none);
    if (!written) {
        std::fprintf(stderr, "ledgpair: cannot write %s/ledgpair.txt\n", positional[0].c_str());
    } else if (print) {
        report::print_report_file(worksheet::state().data_directory);
    }
    common::close_all_files();
    return written ? 0 : 1;
}

}  // namespace cli
