#include "worksheet/session.h"

#include <utility>

#include "common/record_file.h"
#include "common/text.h"
#include "platform/files.h"
#include "worksheet/account_hold.h"
#include "worksheet/lines.h"
#include "worksheet/state.h"

namespace worksheet {

namespace {

// The account's four worksheet files; none when its number names no file.
std::vector<std::string> files_of(const std::string& data_directory, const std::string& account) {
    std::string stem_of = account;
    const std::string stem = account_stem(stem_of);
    if (stem.empty() || !stem_fits_file_name(stem)) return {};
    const FileNames names = worksheet_file_names(data_directory, stem);
    return {names.bank_data, names.book_data, names.bank_index, names.book_index};
}

// Deletes those of `files` that are there and still empty. Run while the
// account is held, so that no other program's files are taken for them.
void remove_unwritten(const std::vector<std::string>& files) {
    for (const auto& name : files) {
        const platform::FileHandle file = platform::open_existing_file(name, platform::Sharing::none);
        if (file == platform::no_file) continue;
        const bool empty = platform::file_size(file) == 0;
        platform::close_file(file);
        if (empty) platform::delete_file(name);
    }
}

}  // namespace

Session Session::open(const std::string& data_directory, const std::string& account, Purpose purpose, unsigned wait_ms,
                      Opening& opening) {
    Session s;
    // Opening to change makes a new account's worksheet files; unless the
    // change is written, they go again.
    if (purpose == Purpose::change) {
        for (const std::string& name : files_of(data_directory, account)) {
            if (!platform::file_exists(name)) s.created_.push_back(name);
        }
    }
    opening = open_account_for(data_directory, account, purpose, wait_ms);
    s.open_ = opening.result == Opening::opened;
    s.purpose_ = purpose;
    if (!s.open_) s.created_.clear();
    return s;
}

Session::Session(Session&& other) noexcept
    : open_(std::exchange(other.open_, false)), purpose_(other.purpose_), created_(std::move(other.created_)) {}

Session& Session::operator=(Session&& other) noexcept {
    if (this != &other) {
        discard();
        open_ = std::exchange(other.open_, false);
        purpose_ = other.purpose_;
        created_ = std::move(other.created_);
    }
    return *this;
}

Session::~Session() { discard(); }

std::optional<WriteFailure> Session::commit(const std::vector<Companion>& companions) { return end_change(companions, nullptr); }

std::optional<WriteFailure> Session::commit_as(const WorksheetBytes& bytes, const std::vector<Companion>& companions) {
    return end_change(companions, &bytes);
}

std::optional<WriteFailure> Session::end_change(const std::vector<Companion>& companions, const WorksheetBytes* exact) {
    if (!open_) return std::nullopt;
    if (purpose_ == Purpose::look) {
        discard();
        return std::nullopt;
    }
    open_ = false;
    const std::string folder = state().folder;
    const std::string stem(common::trim_blanks(state().chosen_account));
    std::optional<WriteFailure> failed = close_account(companions, exact);
    // The rewrite let the account go: it is held again while the files the
    // opening made are taken away, unless another program has it by now.
    if (failed && !failed->completed_at_next_opening && !created_.empty() &&
        hold_account(folder, stem, 0).hold != Hold::in_use) {
        remove_unwritten(created_);
        let_account_go();
    }
    created_.clear();
    return failed;
}

void Session::discard() {
    if (!open_) return;
    open_ = false;
    common::close_all_files();
    remove_unwritten(created_);
    created_.clear();
    let_account_go();
}

}  // namespace worksheet
