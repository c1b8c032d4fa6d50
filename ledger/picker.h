// The account picker: the chart of accounts in a small modal dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/record_file.h"
#include "platform/ui.h"

namespace ledger {

inline constexpr int select_mode = 209;      // selection code: the user may choose
inline constexpr int view_only_mode = 201;   // any other code only shows the chart
inline constexpr std::int16_t show_picker = 23;   // the mode word that lets the dialog show
inline constexpr std::int16_t picker_done = 257;  // the mode word on return

// Picker lines (account number, a blank, the 30-character description) in
// index order, deleted accounts left out. Reads the open chart and index.
std::vector<std::string> picker_lines();

// List height in dialog units for that many lines.
int picker_list_height(std::size_t lines);

// The dialog as it is shown.
platform::ListDialog picker_dialog(std::vector<std::string> lines, bool select);

// Shows the chart and returns the chosen account number (6 characters), or
// empty text: always in view-only mode, and when the user leaves without a
// line picked. Shows nothing unless `mode_word` is 23 on entry; sets it to
// 257. Leaves the chart and the account index closed.
std::string pick_account(const std::string& data_directory, std::int16_t& mode_word, int selection_code,
                         common::Access access = common::Access::read_write);

}  // namespace ledger
