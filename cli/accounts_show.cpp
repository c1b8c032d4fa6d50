/*
 * Prints what is already on disk for two commands, the chart of accounts and one account's
 * worksheet, as plain text or JSON. accounts opens the ledger files itself, takes the picker's
 * lines and closes the files before it formats anything. show leaves the opening to open_account
 * and then reads both sides and the balances from the shared worksheet state, all before it
 * discards the session. Both build their text in a string and end with one write_out.
 */
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/balances.h"
#include "common/code_page.h"
#include "cli/commands.h"
#include "cli/company.h"
#include "cli/json_writer.h"
#include "common/number_format.h"
#include "common/record_file.h"
#include "common/text.h"
#include "ledger/ledger_files.h"
#include "ledger/picker.h"
#include "platform/files.h"
#include "platform/system.h"
#include "worksheet/open_account.h"
#include "worksheet/lines.h"
#include "worksheet/state.h"

namespace cli {

namespace {

constexpr unsigned open_retry_ms = 10;

void put_line(std::string& out, std::string_view text) {
    common::append_utf8(out, text);
    out += '\n';
}

void put_side(std::string& out, const char* title, const worksheet::Side& side) {
    put_line(out, title);
    for (const auto& line : side.lines) put_line(out, line);
    put_line(out, "Adjusted Balance: " + common::format_cents(side.balance, common::amount_mask));
}

std::string trimmed(std::string_view text) { return common::to_utf8(common::trim_right_blanks(text)); }

// Each line as it shows, with the entry's own amount in cents (which is
// what the balance counts, also where the line shows its amount cut).
void side_json(JsonWriter& w, const worksheet::Side& side) {
    w.begin_object();
    w.key("adjusted_balance").value(common::format_cents(side.balance, common::amount_mask));
    w.key("adjusted_balance_cents").value(side.balance);
    w.key("lines").begin_array();
    for (std::size_t i = 0; i < side.lines.size(); ++i) {
        const std::string& line = side.lines[i];
        w.begin_object();
        w.key("amount").code_page_value(common::trim_blanks(worksheet::line_amount_text(line)));
        // Looked up by position in the whole list, so i has to stay the index of this same line.
        w.key("cents").value(worksheet::entry_amount(side.lines, i));
        w.key("description").code_page_value(common::trim_right_blanks(worksheet::line_description(line)));
        w.key("key").code_page_value(common::trim_right_blanks(worksheet::line_key(line)));
        w.key("line").code_page_value(line);
        w.end_object();
    }
    w.end_array();
    w.end_object();
}

void write_out(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int accounts(const AccountsOptions& options) {
    const std::string& dir = options.directory;
    if (const int status = check_directory(dir); status != exit_ok) return status;
    const std::string index = dir + std::string(ledger::index_file);
    if (!platform::file_exists(index)) {
        complain("no chart of accounts in " + dir + " (" + shown_name(index) + " is missing)");
        return exit_failure;
    }
    // Only looked at, and shared with other readers; a program that holds a
    // file for a moment is waited for.
    std::optional<ledger::LedgerFileFailure> failed;
    // A negative wait counts as 0, which still gives one try. With 5 seconds this is 5000 ms:
    // tries at 0, 10 and so on up to 5000, so at most 501 tries with 500 sleeps. Only the sleeps
    // are counted; the time spent in the opens comes on top.
    const double wait_ms = std::max(0.0, options.wait_seconds) * 1000;
    for (double waited = 0;; waited += open_retry_ms) {
        failed = ledger::open_ledger_files(dir, common::Access::read_only, platform::Sharing::read);
        // Only a file in use is worth another try; success, another kind of failure or a used-up
        // wait ends the loop.
        if (!failed || !failed->error.in_use || waited >= wait_ms) break;
        // Lets go of what the failed try may have opened, so that nothing is held during the
        // sleep.
        common::close_all_files();
        platform::sleep_ms(open_retry_ms);
    }
    if (failed) {
        common::close_all_files();
        complain(failed->error.in_use ? shown_name(failed->file) + " is in use by another program"
                                      : "cannot read " + shown_name(failed->file) + ": " + failed->error.reason);
        return exit_failure;
    }
    const auto lines = ledger::picker_lines();
    common::close_all_files();

    if (options.json) {
        std::string out;
        JsonWriter w(out);
        w.begin_array();
        for (const auto& line : lines) {
            w.begin_object();
            // The number is in columns 0 to 5, column 6 is passed over and the description starts
            // at 7: "101000 Cash" gives 101000 and Cash. A line under 7 bytes would make substr
            // throw.
            w.key("description").value(trimmed(std::string_view(line).substr(7)));
            w.key("number").value(trimmed(std::string_view(line).substr(0, 6)));
            w.end_object();
        }
        w.end_array();
        w.finish();
        write_out(out);
        return exit_ok;
    }
    std::string out;
    for (const auto& line : lines) put_line(out, line);
    write_out(out);
    return exit_ok;
}

int show(const ShowOptions& options) {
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
    // By now out holds copies of all that is printed, so the session can end before a slow reader
    // of stdout delays the write.
    session.discard();
    write_out(out);
    return exit_ok;
}

}  // namespace cli
