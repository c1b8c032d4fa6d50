// ledgpair undo: the worksheet back, byte for byte, as it was before the
// last change the account's history recorded; the undo is recorded too, so
// undo steps back one change at a time and redo takes an undo back.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/balances.h"
#include "cli/command.h"
#include "cli/company.h"
#include "cli/history.h"
#include "worksheet/session.h"

namespace cli {

namespace {

struct Options {
    std::string directory;
    std::string account;
    bool redo = false;
    double wait_seconds = default_wait_seconds;
};

std::string described(const history::Entry& e) {
    std::string what = std::to_string(e.id) + " (" + e.kind;
    if (e.statement) what += " " + e.statement->file;
    return what + ", " + e.time + ")";
}

int run(const Options& o) {
    worksheet::Session session;
    if (const int status = open_account(o.directory, o.account, worksheet::Purpose::change, o.wait_seconds, session); status != exit_ok) {
        return status;
    }
    auto recording = history::begin_recording(o.directory, o.account);
    if (!recording) return exit_failure;
    const history::Log& log = recording->log;
    const history::Entry* target = o.redo ? log.to_redo() : log.to_undo();
    if (!target) {
        complain(o.redo ? "nothing to redo: account " + o.account + "'s last change was no undo"
                        : "nothing to undo: account " + o.account + "'s history records no change that stands");
        return exit_failure;
    }
    // What the worksheet holds now must be what the history last recorded:
    // undoing over a change made elsewhere would lose it.
    if (const history::SinceLast& since = recording->since; since.changed()) {
        complain("account " + o.account + "'s worksheet was changed since the history's last entry, " + described(*since.last) +
                 "; undo would lose it:");
        if (since.unreadable.empty()) {
            std::fputs(history::differences_text(since.differences).c_str(), stderr);
        } else {
            complain(since.unreadable);
        }
        complain("nothing was changed");
        return exit_failure;
    }
    // Undo puts back what the change began from; redo what the undo did away with.
    std::string error;
    const auto bytes = history::get_snapshot(o.directory, target->before, error);
    if (!bytes) {
        complain(error + "; nothing was changed");
        return exit_failure;
    }
    history::Entry entry;
    entry.kind = o.redo ? "redo" : "undo";
    entry.target = target->id;
    const auto companions = history::finish_recording(*recording, entry, *bytes, false);
    if (!companions) return exit_failure;
    if (commit(session, o.account, *companions, &*bytes) != exit_ok) return exit_failure;
    const history::Entry* change = o.redo ? log.find(target->target) : target;
    std::printf("%s %s of account %s: %s\n", o.redo ? "redid" : "undid", change ? described(*change).c_str() : std::to_string(target->id).c_str(),
                o.account.c_str(), balances_text(entry.balances_after).c_str());
    return exit_ok;
}

constexpr const char* undo_help =
    "The account's worksheet files get back exactly the bytes they had before the last change the command\n"
    "line made (apply, match --apply, undo's own are entries too: ledgpair history lists them). Again, the\n"
    "change before that. --redo takes the last undo back. Refused, naming what differs, when the worksheet\n"
    "was changed since (in the window, say): ledgpair changes lists it.\n";

std::function<int()> define(CLI::App& c) {
    auto o = std::make_shared<Options>();
    add_account_arguments(c, o->directory, o->account);
    c.add_flag("--redo", o->redo, "Take the last undo back");
    add_wait_option(c, o->wait_seconds);
    c.footer(undo_help);
    return [o] { return run(*o); };
}

}  // namespace

extern const Command undo_command{"undo", "Put the worksheet back as it was before the last recorded change", define};

}  // namespace cli
