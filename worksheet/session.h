// An account opened to look at or to change, by a front without the
// account picker: what it does to the worksheet happens in memory, and only
// commit() writes it back. A session that ends otherwise (a refusal, an
// error, an early return) leaves every file as it was, by construction: its
// destructor lets the account go unwritten and takes away the worksheet
// files its opening made.
//
// The window's leaving and Change Bank Account write back through the same
// close_account() that commit() uses (worksheet/open_account.h): the window
// keeps its one open account as module state, as the module always has.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "worksheet/open_account.h"
#include "worksheet/rewrite.h"

namespace worksheet {

class Session {
public:
    // Opens `account` of the company in `data_directory` for `purpose`,
    // waiting up to `wait_ms` for another program (open_account_for). The
    // opening's outcome; the session is open only when it says opened.
    static Session open(const std::string& data_directory, const std::string& account, Purpose purpose, unsigned wait_ms,
                        Opening& opening);

    Session() = default;
    Session(Session&& other) noexcept;
    Session& operator=(Session&& other) noexcept;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    bool is_open() const { return open_; }

    // A change: writes the worksheet back and ends the session. Nothing
    // when written, else what failed; unless the failure leaves the new
    // worksheet for the next opening to put in place, every file is then as
    // it was. A look only ends.
    // The companions go in with the worksheet or not at all
    // (rewrite_worksheet).
    std::optional<WriteFailure> commit(const std::vector<Companion>& companions = {});
    // The same, the files getting exactly `bytes` (rewrite_worksheet_as).
    std::optional<WriteFailure> commit_as(const WorksheetBytes& bytes, const std::vector<Companion>& companions = {});

    // Ends the session leaving every file as it was.
    void discard();

private:
    std::optional<WriteFailure> end_change(const std::vector<Companion>& companions, const WorksheetBytes* exact);
    bool open_ = false;
    Purpose purpose_ = Purpose::look;
    std::vector<std::string> created_;  // worksheet files the opening made, empty
};

}  // namespace worksheet
