// ledgpair show: both sides of an account's worksheet and their adjusted
// balances, as the window's lists and labels show them.
#include <memory>
#include <string>

#include "cli/balances.h"
#include "cli/command.h"
#include "cli/company.h"
#include "cli/json_writer.h"
#include "cli/output.h"
#include "common/number_format.h"
#include "common/text.h"
#include "worksheet/lines.h"
#include "worksheet/session.h"
#include "worksheet/state.h"

namespace cli {

namespace {

struct Options {
    std::string directory;
    std::string account;
    bool json = false;
    double wait_seconds = default_wait_seconds;
};

void put_side(std::string& out, const char* title, const worksheet::Side& side) {
    put_line(out, title);
    for (std::size_t i = 0; i < side.lines.size(); ++i) {
        side.lines.prefetch_ahead(i);
        put_line(out, side.lines[i]);
    }
    put_line(out, "Adjusted Balance: " + common::format_cents(side.balance, common::amount_mask));
}

// Each line as it shows, with the entry's own amount in cents (which is
// what the balance counts, also where the line shows its amount cut).
void side_json(JsonWriter& w, const worksheet::Side& side) {
    w.begin_object();
    w.key("adjusted_balance").value(common::format_cents(side.balance, common::amount_mask));
    w.key("adjusted_balance_cents").value(side.balance);
    w.key("lines").begin_array();
    for (std::size_t i = 0; i < side.lines.size(); ++i) {
        const std::string& line = side.lines[i];
        side.lines.prefetch_ahead(i);
        w.begin_object();
        w.key("amount").code_page_value(common::trim_blanks(worksheet::line_amount_text(line)));
        w.key("cents").value(worksheet::entry_amount(side.lines, i));
        w.key("description").code_page_value(common::trim_right_blanks(worksheet::line_description(line)));
        w.key("key").code_page_value(common::trim_right_blanks(worksheet::line_key(line)));
        w.key("line").code_page_value(line);
        w.end_object();
    }
    w.end_array();
    w.end_object();
}

int run(const Options& options) {
    worksheet::Session session;
    if (const int status = open_account(options.directory, options.account, worksheet::Purpose::look, options.wait_seconds, session);
        status != exit_ok) {
        return status;
    }
    // The lines in line order, as the lists show them, and the balances as
    // the labels under them show them.
    const auto& ws = worksheet::state();
    std::string out;
    if (options.json) {
        const Balances b = balances();
        JsonWriter w(out, stdout);
        w.begin_object();
        w.key("account").value(options.account);
        w.key("bank");
        side_json(w, ws.bank);
        w.key("book");
        side_json(w, ws.book);
        w.key("difference").value(common::format_cents(b.difference, common::amount_mask));
        w.key("difference_cents").value(b.difference);
        w.key("reconciled").value(b.reconciled());
        w.end_object();
        w.finish();
    } else {
        put_side(out, "Per Bank", ws.bank);
        put_side(out, "Per Book", ws.book);
    }
    session.discard();
    write_out(out);
    return exit_ok;
}

std::function<int()> define(CLI::App& c) {
    auto o = std::make_shared<Options>();
    add_account_arguments(c, o->directory, o->account);
    c.add_flag("--json", o->json, "Print JSON: each side's lines, the adjusted balances, the difference");
    add_wait_option(c, o->wait_seconds);
    return [o] { return run(*o); };
}

}  // namespace

extern const Command show_command{"show", "Show both sides of an account's worksheet and their adjusted balances", define};

}  // namespace cli
