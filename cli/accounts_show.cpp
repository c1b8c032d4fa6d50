#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "common/number_format.h"
#include "common/record_file.h"
#include "ledger/ledger_files.h"
#include "ledger/picker.h"
#include "worksheet/state.h"

namespace cli {

namespace {

void put_line(std::string& out, const std::string& text) {
    out += text;
    out += '\n';
}

void put_side(std::string& out, const char* title, const worksheet::Side& side) {
    put_line(out, title);
    for (const auto& line : side.lines) put_line(out, line);
    put_line(out, "Adjusted Balance: " + common::format_cents(side.balance, common::amount_mask));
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
    std::string out;
    for (const auto& line : ledger::picker_lines()) put_line(out, line);
    common::close_all_files();
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int show(const Args& args) {
    if (args.size() != 2) return usage();
    if (!open_account(args[0], args[1])) return 2;
    // The lines in line order, as the lists show them, and the balances as
    // the labels under them show them.
    const auto& ws = worksheet::state();
    std::string out;
    put_side(out, "Per Bank", ws.bank);
    put_side(out, "Per Book", ws.book);
    common::close_all_files();
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

}  // namespace cli
