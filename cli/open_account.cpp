#include <cstdio>

#include "cli/commands.h"
#include "worksheet/open_account.h"
#include "worksheet/state.h"

namespace cli {

bool open_account(const std::string& data_directory, const std::string& account) {
    auto& ws = worksheet::state();
    ws.data_directory = data_directory;
    ws.chosen_account = account;
    // What the opening tells the user ("INVALID ACCOUNT", the purge warning)
    // reaches stderr as the messages it shows.
    switch (worksheet::open_account(data_directory)) {
    case worksheet::OpenResult::opened:
        return true;
    case worksheet::OpenResult::nothing_loaded:
        std::fprintf(stderr, "ledgpair: no account number given\n");
        return false;
    case worksheet::OpenResult::no_account:
        return false;
    }
    return false;
}

}  // namespace cli
