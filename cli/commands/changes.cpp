// ledgpair changes: what was added, deleted or changed on the account's
// worksheet since the history last recorded it, by the window or by any
// other program.
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/command.h"
#include "cli/company.h"
#include "cli/history.h"
#include "worksheet/lines.h"
#include "worksheet/session.h"

namespace cli {

namespace {

// Compares an account's worksheet as it was opened with the one its history last recorded, and
// prints the differences as text or JSON. The session, the log and the worksheet's bytes are
// obtained in that order, and since_last does the comparing. Its result is then tried case by
// case: no history, a record that cannot be read, and lastly the differences found. Finding
// changes is no failure, so the exit status is the same with them as without.
struct Options {
    std::string directory;
    std::string account;
    bool json = false;
    double wait_seconds = default_wait_seconds;
};

int run(const Options& o) {
    worksheet::Session session;
    int status = exit_ok;
    // An empty result means the session or the log could not be had; status, passed by reference,
    // then holds the exit code to return.
    const auto read = history::look_with_log(o.directory, o.account, o.wait_seconds, session, status);
    if (!read) return status;
    const history::Log& log = *read;
    // The bytes as opened, not those to be written, are what the window or another program left on
    // disk.
    const auto now = worksheet::bytes_as_opened();
    if (!now) {
        complain("cannot read account " + o.account + "'s worksheet files: " + platform::last_file_error().reason);
        return exit_failure;
    }
    const history::SinceLast since = history::since_last(o.directory, log, *now);
    const history::Entry* last = since.last;
    // Tested first because the code after it reads last. An account without history is a normal
    // answer, told from "no change" by null in the JSON.
    if (!last) {
        if (o.json) {
            std::printf("{\"account\":%s,\"changes\":null,\"since\":null}\n", nlohmann::json(o.account).dump().c_str());
        } else {
            std::printf("account %s has no history yet: its first apply or match --apply begins one\n", o.account.c_str());
        }
        return exit_ok;
    }
    if (!since.unreadable.empty()) {
        complain(since.unreadable);
        return exit_failure;
    }
    const auto& found = since.differences;
    if (o.json) {
        nlohmann::json j;
        j["account"] = o.account;
        j["since"] = {{"id", last->id}, {"time", last->time}, {"kind", last->kind}};
        j["changes"] = history::differences_json(found);
        // The replace handler puts a substitute for bytes that are not valid UTF-8, as an old
        // description may hold; the default one would throw.
        std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        return exit_ok;
    }
    const std::string entry = "the history's last entry (" + std::to_string(last->id) + ", " + last->kind + ", " + last->time + ")";
    if (found.empty()) {
        std::printf("account %s: no change since %s\n", o.account.c_str(), entry.c_str());
        return exit_ok;
    }
    std::printf("account %s: %zu change%s since %s:\n%s", o.account.c_str(), found.size(), found.size() == 1 ? "" : "s", entry.c_str(),
                history::differences_text(found).c_str());
    return exit_ok;
}

std::function<int()> define(CLI::App& c) {
    auto o = std::make_shared<Options>();
    add_account_arguments(c, o->directory, o->account);
    c.add_flag("--json", o->json, "Print the changes as JSON");
    add_wait_option(c, o->wait_seconds);
    c.footer("Each entry added, deleted or changed since the history's last entry, by key, with its old and new\n"
             "description and amount: what the window, or any program but this one, did meanwhile.\n");
    return [o] { return run(*o); };
}

}  // namespace

extern const Command changes_command{"changes", "What changed on a worksheet since its history last recorded it", define};

}  // namespace cli
