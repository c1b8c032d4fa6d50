#include "worksheet/open_account.h"

#include <cstdint>

#include "common/controls.h"
#include "common/record_file.h"
#include "common/text.h"
#include "ledger/ledger_files.h"
#include "ledger/lookup.h"
#include "ledger/picker.h"
#include "platform/ui.h"
#include "worksheet/lines.h"
#include "worksheet/load.h"
#include "worksheet/rewrite.h"
#include "worksheet/state.h"

namespace worksheet {

namespace {

// Closes everything and marks the worksheet as not there, so nothing is written.
void give_up() {
    common::close_all_files();
    state().no_worksheet = true;
}

}  // namespace

bool stem_fits_file_name(std::string_view stem) {
    // The file system drops a name's trailing dots: "\BA10$10.." would be
    // another account's "\BA10$10.".
    if (!stem.empty() && stem.back() == '.') return false;
    for (const char c : stem) {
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
    if (ledger::ledger_state().transaction_count >= 32000) {
        platform::message_box("You should purge zero entries", "Warning", platform::mb_ok);
    }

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
        if (ws.chosen_account.empty()) {
            give_up();
            return OpenResult::no_account;
        }
        // The picker closed the chart and the index; the lookup needs them.
        ledger::Ledger& l = ledger::ledger_state();
        l.index = common::open_record_file(data_directory + "\\COA.NDX", ledger::index_record_length, platform::Sharing::none, access);
        l.chart = common::open_record_file(data_directory + "\\GLCOA", ledger::chart_record_length, platform::Sharing::none, access);
    }
    load_worksheet(data_directory, ws.chosen_account, access);
    return OpenResult::opened;
}

void close_account() {
    common::close_all_files();
    rewrite_worksheet();
    state().no_worksheet = false;
    common::close_all_files();
}

bool choose_account() {
    Worksheet& ws = state();
    std::int16_t mode = ledger::show_picker;
    ws.chosen_account = ledger::pick_account(ws.data_directory, mode, ledger::select_mode);
    if (ws.chosen_account.empty()) {
        give_up();
        return false;
    }
    return open_account(ws.data_directory) != OpenResult::no_account;
}

}  // namespace worksheet
