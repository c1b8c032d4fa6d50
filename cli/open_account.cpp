#include <cstdio>

#include "cli/commands.h"
#include "common/record_file.h"
#include "platform/headless/headless.h"
#include "platform/ui.h"
#include "window/events.h"
#include "window/layout.h"
#include "worksheet/open_account.h"
#include "worksheet/rewrite.h"
#include "worksheet/state.h"

namespace cli {

namespace {

// What the module tells the user goes to stderr; its questions are answered
// by the operations that lead to them, and are not repeated.
void print_message(const headless::MessageBoxShown& box) {
    if ((box.style & platform::mb_yesno) == 0) std::fprintf(stderr, "%s\n", box.text.c_str());
}

}  // namespace

bool open_account_as_window(const std::string& data_directory, const std::string& account) {
    headless::on_message_box(print_message);
    headless::attach_main_window(window::main_window_layout(data_directory, 32, 1024), window::main_window_handlers());
    headless::show_main_window();
    auto& ws = worksheet::state();
    ws.data_directory = data_directory;
    ws.chosen_account = account;
    switch (worksheet::open_account(data_directory)) {
    case worksheet::OpenResult::opened:
        return true;
    case worksheet::OpenResult::nothing_loaded:
        std::fprintf(stderr, "ledgpair: no account number given\n");
        return false;
    case worksheet::OpenResult::no_account:
        return false;  // "INVALID ACCOUNT" is already out
    }
    return false;
}

void close_window_and_rewrite() {
    headless::close_window();
    common::close_all_files();
    worksheet::rewrite_worksheet();
    worksheet::state().no_worksheet = false;
    common::close_all_files();
}

}  // namespace cli
