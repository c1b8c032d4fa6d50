#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/balances.h"
#include "cli/code_page.h"
#include "cli/commands.h"
#include "cli/company.h"
#include "common/number_format.h"
#include "common/record_file.h"
#include "common/text.h"
#include "ledger/ledger_files.h"
#include "ledger/picker.h"
#include "worksheet/lines.h"
#include "worksheet/state.h"

namespace cli {

namespace {

void put_line(std::string& out, std::string_view text) {
    append_utf8(out, text);
    out += '\n';
}

void put_side(std::string& out, const char* title, const worksheet::Side& side) {
    put_line(out, title);
    for (const auto& line : side.lines) put_line(out, line);
    put_line(out, "Adjusted Balance: " + common::format_cents(side.balance, common::amount_mask));
}

std::string trimmed(std::string_view text) { return to_utf8(common::trim_right_blanks(text)); }

nlohmann::json side_json(const worksheet::Side& side) {
    nlohmann::json lines = nlohmann::json::array();
    for (const auto& line : side.lines) {
        lines.push_back({{"key", trimmed(worksheet::line_key(line))},
                         {"description", trimmed(worksheet::line_description(line))},
                         {"amount", to_utf8(common::trim_blanks(worksheet::line_amount_text(line)))},
                         {"cents", worksheet::line_amount(line)},
                         {"line", to_utf8(line)}});
    }
    return {{"lines", lines},
            {"adjusted_balance", common::format_cents(side.balance, common::amount_mask)},
            {"adjusted_balance_cents", side.balance}};
}

void write_out(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int accounts(const AccountsOptions& options) {
    const std::string& dir = options.directory;
    if (const int status = check_company(dir, {dir + "\\COA.NDX", dir + "\\GLCOA"}); status != exit_ok) return status;
    // Opened as the picker opens them, but only looked at.
    auto& l = ledger::ledger_state();
    l.index = common::open_record_file(dir + "\\COA.NDX", ledger::index_record_length, platform::Sharing::none, common::Access::read_only);
    l.chart = common::open_record_file(dir + "\\GLCOA.", ledger::chart_record_length, platform::Sharing::read, common::Access::read_only);
    const auto lines = ledger::picker_lines();
    common::close_all_files();

    if (options.json) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& line : lines) {
            list.push_back({{"number", trimmed(std::string_view(line).substr(0, 6))}, {"description", trimmed(std::string_view(line).substr(7))}});
        }
        write_out(list.dump(2) + "\n");
        return exit_ok;
    }
    std::string out;
    for (const auto& line : lines) put_line(out, line);
    write_out(out);
    return exit_ok;
}

int show(const ShowOptions& options) {
    if (const int status = open_account(options.directory, options.account, common::Access::read_only); status != exit_ok) return status;
    // The lines in line order, as the lists show them, and the balances as
    // the labels under them show them.
    const auto& ws = worksheet::state();
    std::string out;
    if (options.json) {
        const Balances b = balances();
        const nlohmann::json shown = {{"account", options.account},
                                      {"bank", side_json(ws.bank)},
                                      {"book", side_json(ws.book)},
                                      {"difference", common::format_cents(b.difference, common::amount_mask)},
                                      {"difference_cents", b.difference},
                                      {"reconciled", b.reconciled()}};
        out = shown.dump(2) + "\n";
    } else {
        put_side(out, "Per Bank", ws.bank);
        put_side(out, "Per Book", ws.book);
    }
    common::close_all_files();
    write_out(out);
    return exit_ok;
}

}  // namespace cli
