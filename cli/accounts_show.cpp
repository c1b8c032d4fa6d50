#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "common/record_file.h"
#include "ledger/ledger_files.h"
#include "ledger/picker.h"
#include "platform/headless/headless.h"
#include "worksheet/state.h"

namespace cli {

namespace {

void put_line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

int accounts(const Args& args) {
    if (args.size() != 1) return usage();
    // Opened as the picker opens them.
    auto& l = ledger::ledger_state();
    l.index = common::open_record_file(args[0] + "\\COA.NDX", ledger::index_record_length);
    l.chart = common::open_record_file(args[0] + "\\GLCOA.", ledger::chart_record_length, platform::Sharing::read);
    if (!common::is_open(l.index) || !common::is_open(l.chart)) {
        std::fprintf(stderr, "ledgpair: cannot open the chart of accounts in %s\n", args[0].c_str());
        common::close_all_files();
        return 1;
    }
    for (const auto& line : ledger::picker_lines()) put_line(line);
    common::close_all_files();
    return 0;
}

int show(const Args& args) {
    if (args.size() != 2) return usage();
    if (!open_account_as_window(args[0], args[1])) return 2;
    const auto& ws = worksheet::state();
    put_line("Per Bank");
    for (const auto& line : headless::rows(ws.bank.list)) put_line(line);
    put_line("Adjusted Balance: " + headless::text(ws.bank.balance_label));
    put_line("Per Book");
    for (const auto& line : headless::rows(ws.book.list)) put_line(line);
    put_line("Adjusted Balance: " + headless::text(ws.book.balance_label));
    headless::close_window();
    common::close_all_files();
    return 0;
}

}  // namespace cli
