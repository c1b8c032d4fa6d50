/*
 * Joins the account index with the chart into text lines, shows them in a modal list and returns
 * the account number at the front of the chosen one. The choice travels through the shared Ledger:
 * the event callback writes picked_line while the dialog runs, and pick_account reads it
 * afterwards. picker_lines works on whatever index and chart the Ledger holds open, so
 * pick_account reopens both before building the list.
 */
#include "ledger/picker.h"

#include <algorithm>
#include <array>

#include "common/amount.h"
#include "common/controls.h"
#include "ledger/ledger_files.h"

namespace ledger {

namespace {

using controls::picker_cancel;
using controls::picker_ok;

// `context` is the picked line.
bool on_picker_event(void* context, platform::ListDialogEvent event, int button, std::string_view selected) {
    // The cast holds only while the context given to run_list_dialog is a std::string pointer.
    std::string& picked = *static_cast<std::string*>(context);
    switch (event) {
    case platform::ListDialogEvent::list_notified:
        // Replaced on each notification, so one with nothing selected also wipes an earlier pick.
        picked = std::string(selected);
        return false;
    case platform::ListDialogEvent::button:
        if (button == picker_cancel) picked.clear();
        return button == picker_ok || button == picker_cancel;
    case platform::ListDialogEvent::close:
        // Unlike Cancel, this leaves the picked line as it is.
        return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> picker_lines() {
    Ledger& l = ledger_state();
    const int count = common::record_count(l.index);
    const std::vector<std::uint8_t> index = common::read_records(l.index, 1, count);
    std::vector<std::string> lines;
    for (int r = 0; r < count && !index.empty(); ++r) {
        const IndexEntry entry = decode_index_entry(std::span(index).subspan(static_cast<std::size_t>(r) * index_record_length));
        // A record number below 1 names no chart record: such an index record
        // would only repeat the previous account's description.
        if (entry.chart_record < 1) continue;
        // An account whose chart record is not in the file is still listed, with a blank
        // description.
        std::string description(30, ' ');
        if (common::record_in_file(l.chart, entry.chart_record)) {
            std::array<std::uint8_t, chart_record_length> chart{};
            common::read_record(l.chart, entry.chart_record, chart);
            description = decode_chart_entry(chart).description;
        }
        if (is_deleted(description)) continue;
        // The account has to stay in front, because pick_account cuts the first 6 characters off
        // the line.
        lines.push_back(entry.account + " " + description);
    }
    return lines;
}

int picker_list_height(std::size_t lines) {
    // 10 lines give 90; 3 lines give 29.8, rounded to 30 and then raised to 42; 20 lines would
    // give 176 and are held at 170.
    const double height = std::min(8.6 * static_cast<double>(lines) + 4.0, 170.0);
    return std::max(static_cast<int>(common::round_half_even(height)), 42);
}

platform::ListDialog picker_dialog(std::vector<std::string> lines, bool select) {
    const int h = picker_list_height(lines.size());
    platform::ListDialog d;
    d.caption = std::string("Chart of Accounts") + (select ? " (select)" : " (view only)");
    // The list ends at 12 + h and the buttons at h + 30, which leaves 2 units below them.
    d.rect = {40, 30, 150, h + 32};
    d.label_id = controls::picker_label;
    d.label = "Number\t\tDesctiption";
    d.label_rect = {5, 3, 150, 10};
    d.list_id = controls::picker_list;
    d.list_rect = {5, 12, 140, h};
    d.list_horizontal_extent = 250;
    d.lines = std::move(lines);
    if (select) {
        d.buttons = {{picker_ok, "&OK", {30, h + 16, 40, 14}}, {picker_cancel, "&Cancel", {75, h + 16, 40, 14}}};
    } else {
        // The single button is centred: 55 plus half of its 40 is half of the dialog's 150.
        d.buttons = {{picker_cancel, "&Cancel", {55, h + 16, 40, 14}}};
    }
    return d;
}

std::string pick_account(const std::string& data_directory, std::int16_t& mode_word, int selection_code, common::Access access) {
    const bool show = mode_word == show_picker;
    // Set even when nothing is shown, so the old value has to be tested first.
    mode_word = picker_done;
    if (!show) return {};

    Ledger& l = ledger_state();
    // An index handle still held here would stand in the way of the unshared opening below.
    common::close_record_file(l.chart);
    common::close_record_file(l.index);
    l.index = common::open_record_file(data_directory + std::string(index_file), index_record_length, platform::Sharing::none, access);
    l.chart = common::open_record_file(data_directory + std::string(picker_chart_file), chart_record_length, platform::Sharing::read, access);

    const bool select = selection_code == select_mode;
    // Cleared as the dialog opens, as the list's first notification (its
    // gaining the focus with nothing selected) would.
    l.picked_line.clear();
    platform::run_list_dialog(picker_dialog(picker_lines(), select), on_picker_event, &l.picked_line);

    common::close_record_file(l.index);
    common::close_record_file(l.chart);
    if (!select || l.picked_line.empty()) return {};
    // These are the 6 bytes as the index stores them, blanks included, which is the form
    // look_up_account compares.
    return l.picked_line.substr(0, 6);
}

}  // namespace ledger
