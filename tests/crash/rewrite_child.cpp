// The process the crash test kills. It opens an account's worksheet, changes
// both sides in memory (deletes, adds, a replacement, both ending balances),
// says so, waits for the word to go, then leaves the account, which rewrites
// the worksheet with the account's history entry for the change (its log and
// the worksheet files before and after, as its companions), and says it is done.
//
//   rewrite_child DIR ACCOUNT REPORT_FD GO_FD
//
// REPORT_FD gets 'r' once the changes are made and 'd' once the rewrite is
// over; one byte read from GO_FD starts the rewrite. Exit status 0 when the
// rewrite ran, 2 for bad arguments, 3 when a change was refused, 4 when the
// word to go never came.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/history.h"
#include "common/text.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/entries.h"
#include "worksheet/lines.h"
#include "worksheet/load.h"
#include "worksheet/open_account.h"
#include "worksheet/rewrite.h"
#include "worksheet/state.h"

namespace {

bool say(int fd, char what) { return ::write(fd, &what, 1) == 1; }

// Every 1000th entry goes, a few new ones come, one is replaced and the
// ending balance changes: the new files differ from the old in size and
// content on both sides.
bool change_side(int side, const std::string& new_key_prefix, const char* ending) {
    const auto& lines = worksheet::side_of(side)->lines;
    std::vector<std::string> doomed;
    for (std::size_t i = 1; i < lines.size(); i += 1000) doomed.emplace_back(common::trim_blanks(worksheet::line_key(lines[i])));
    for (auto& key : doomed) {
        if (!worksheet::delete_entry(side, key)) return false;
    }
    for (int i = 1; i <= 5; ++i) {
        std::string key = new_key_prefix + std::to_string(i);
        if (!worksheet::add_or_replace_entry(side, key, "Added before leaving", "-" + std::to_string(i) + ".01")) return false;
    }
    std::string replaced(common::trim_blanks(worksheet::line_key(lines[lines.size() / 2])));
    if (!worksheet::add_or_replace_entry(side, replaced, "Replaced", "777.77")) return false;
    return worksheet::enter_ending_balance(side, ending);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: rewrite_child DIR ACCOUNT REPORT_FD GO_FD\n");
        return 2;
    }
    const int report = std::atoi(argv[3]);
    const int go = std::atoi(argv[4]);

    testing_support::reset_module();
    auto& ws = worksheet::state();
    const std::string folder = argv[1];
    ws.chosen_account = argv[2];
    worksheet::load_worksheet(folder, ws.chosen_account);
    // The change recorded as the command line records its own: the history's
    // entry and objects go in with the worksheet.
    auto recording = cli::history::begin_recording(folder, argv[2]);
    if (!recording) return 3;
    if (!ws.may_write_back || !change_side(worksheet::bank_side, "ZB", "54321.09") ||
        !change_side(worksheet::book_side, "ZO", "-12.34")) {
        return 3;
    }

    char word = 0;
    if (!say(report, 'r') || ::read(go, &word, 1) != 1) return 4;
    cli::history::Entry entry;
    entry.kind = "apply";
    const auto companions = cli::history::finish_recording(*recording, entry, worksheet::bytes_to_write());
    if (!companions) return 3;
    worksheet::close_account(*companions);
    say(report, 'd');
    return 0;
}
