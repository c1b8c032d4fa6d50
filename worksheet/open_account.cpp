/*
 * Opens a cash account's worksheet, from the picker or by its number, and leaves it with or
 * without writing it back. Both ways in check the number against the ledger and the rules for file
 * names before load_worksheet fills the shared state(). The worksheet files then stay open until
 * close_account or leave_account_unwritten. The window's way lets the user pick again after a
 * refused number, while open_account_for asks nothing and retries while something is in use.
 */
#include "worksheet/open_account.h"

#include <cstdint>

#include "common/controls.h"
#include "common/record_file.h"
#include "common/text.h"
#include "ledger/ledger_files.h"
#include "ledger/lookup.h"
#include "ledger/picker.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "worksheet/account_hold.h"
#include "worksheet/lines.h"
#include "worksheet/load.h"
#include "worksheet/rewrite.h"
#include "worksheet/state.h"

namespace worksheet {

namespace {

// Closes everything and marks the worksheet as not there, so nothing is written.
void give_up() {
    common::close_all_files();
    // rewrite() skips the writing while this is set, then clears it, so it covers one closing
    // only.
    state().no_worksheet = true;
}

// The count comes from the ledger state, so the ledger files must be opened first. 31999 passes
// silently, 32000 warns.
void warn_when_purge_due() {
    if (ledger::ledger_state().transaction_count >= 32000) {
        platform::message_box("You should purge zero entries", "Warning", platform::mb_ok);
    }
}

constexpr unsigned retry_ms = 10;

// One attempt, with no waiting. A failed one may return with files still open, and
// open_account_for closes them.
Opening try_to_open(const std::string& data_directory, const std::string& account, Purpose purpose) {
    Worksheet& ws = state();
    const bool look = purpose == Purpose::look;
    const auto failed = ledger::open_ledger_files(data_directory, common::Access::read_only, platform::Sharing::read);
    // Its warning waits for no one here: it is said once the account is open.
    ledger::close_control_file();
    if (failed) return {failed->error.in_use ? Opening::in_use : Opening::cannot_open, failed->file, failed->error};
    ws.chosen_account = common::fit(account, key_width);
    // account_stem changes the string it is given (the first "." becomes "$"), so it gets a copy
    // and the lookup still sees the number as chosen.
    std::string stem_probe = ws.chosen_account;
    const std::string stem = account_stem(stem_probe);
    if (common::trim_blanks(ws.chosen_account).empty() || !ledger::look_up_account(ws.chosen_account)) {
        return {Opening::no_such_account, {}, {}};
    }
    if (!stem_fits_file_name(stem)) return {Opening::unusable_number, {}, {}};
    // The wait is 0 because open_account_for repeats the whole attempt, ledger files included,
    // instead of waiting here for the hold alone.
    const LoadOutcome loaded =
        load_worksheet(data_directory, ws.chosen_account, look ? common::Access::read_only : common::Access::read_write, 0);
    switch (loaded.result) {
    case LoadOutcome::in_use: return {Opening::in_use, loaded.file, loaded.error};
    case LoadOutcome::not_read: return {Opening::cannot_open, loaded.file, loaded.error};
    case LoadOutcome::loaded: break;
    }
    return {};
}

}  // namespace

bool stem_fits_file_name(std::string_view stem) {
    // The file system drops a name's trailing dots: "\BA10$10.." would be
    // another account's "\BA10$10.".
    if (!stem.empty() && stem.back() == '.') return false;
    for (const char c : stem) {
        // Where char is signed, a byte such as 0xE9 is negative and would count as below 0x20; as
        // unsigned it is 233 and passes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
        switch (c) {
        case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            return false;
        default:
            break;
        }
    }
    return true;
}

OpenResult open_account(const std::string& data_directory, common::Access access) {
    Worksheet& ws = state();
    common::close_all_files();
    ledger::open_ledger_files(data_directory, access);
    warn_when_purge_due();
    ledger::close_control_file();

    for (;;) {
        if (common::trim_blanks(ws.chosen_account).empty()) {
            ws.current_text_box = controls::picker_text_box;
            std::int16_t mode = ledger::show_picker;
            ledger::pick_account(data_directory, mode, ledger::view_only_mode, access);
            // Nothing to load: never let the rewrite work on a blank account.
            give_up();
            return OpenResult::nothing_loaded;
        }
        ws.chosen_account = common::fit(ws.chosen_account, key_width);
        std::string stem_probe = ws.chosen_account;
        const bool usable = ledger::look_up_account(ws.chosen_account) && stem_fits_file_name(account_stem(stem_probe));
        if (usable) break;

        platform::default_beep();
        platform::message_box("INVALID ACCOUNT", "Account Not Found", platform::mb_ok);
        ws.current_text_box = controls::picker_text_box;
        // Let the user choose again or leave, instead of asking forever.
        std::int16_t mode = ledger::show_picker;
        ws.chosen_account = ledger::pick_account(data_directory, mode, ledger::select_mode, access);
        // Empty means the user left the picker. A choice of blanks goes round the loop instead and
        // ends as nothing_loaded.
        if (ws.chosen_account.empty()) {
            give_up();
            return OpenResult::no_account;
        }
        // The picker closed the chart and the index; the lookup needs them.
        ledger::Ledger& l = ledger::ledger_state();
        l.index = common::open_record_file(data_directory + std::string(ledger::index_file), ledger::index_record_length, platform::Sharing::none, access);
        l.chart = common::open_record_file(data_directory + std::string(ledger::chart_file), ledger::chart_record_length, platform::Sharing::none, access);
    }
    load_worksheet(data_directory, ws.chosen_account, access);
    return OpenResult::opened;
}

// The rewrite moves new files over the ones load_worksheet left open and unshared, so these are
// closed first. bytes_as_opened reads those open files, so an `exact` made with it must be ready
// before this call.
std::optional<WriteFailure> close_account(const std::vector<Companion>& companions, const WorksheetBytes* exact) {
    common::close_all_files();
    std::optional<WriteFailure> failed = exact ? rewrite_worksheet_as(*exact, companions) : rewrite_worksheet(companions);
    state().no_worksheet = false;
    common::close_all_files();
    return failed;
}

void leave_account_unwritten() {
    // Closed before the hold goes, so that the next program to take the account does not find
    // these files still open.
    common::close_all_files();
    let_account_go();
}

Opening open_account_for(const std::string& data_directory, const std::string& account, Purpose purpose, unsigned wait_ms) {
    // `waited` adds up the pauses, not the time the tries take. With wait_ms 25 the tries come at
    // 0, 10, 20 and 30, and the last one's outcome stands; with 0 there is one try.
    for (unsigned waited = 0;; waited += retry_ms) {
        leave_account_unwritten();
        const Opening opening = try_to_open(data_directory, account, purpose);
        if (opening.result == Opening::opened) {
            warn_when_purge_due();
            return opening;
        }
        if (opening.result != Opening::in_use || waited >= wait_ms) {
            leave_account_unwritten();
            return opening;
        }
        platform::sleep_ms(retry_ms);
    }
}

bool choose_account(const std::string& data_directory) {
    Worksheet& ws = state();
    std::int16_t mode = ledger::show_picker;
    ws.chosen_account = ledger::pick_account(data_directory, mode, ledger::select_mode);
    if (ws.chosen_account.empty()) {
        give_up();
        return false;
    }
    // nothing_loaded counts as true, since the window stays open for it.
    return open_account(data_directory) != OpenResult::no_account;
}

}  // namespace worksheet
