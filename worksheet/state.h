// The worksheet held in memory while an account is open: module-level state
// that lives as long as the module is loaded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/amount.h"
#include "common/controls.h"
#include "common/record_file.h"
#include "worksheet/line_list.h"

namespace worksheet {

// A side is named by the number of the list that shows it.
inline constexpr int bank_side = controls::bank_list;
inline constexpr int book_side = controls::book_list;

inline constexpr std::string_view ending_key = "~~~~~~";
inline constexpr std::string_view ending_description = "Ending Balance";
inline constexpr int max_entries = 32767;  // record numbers are signed 16-bit

struct Side {
    int list = 0;           // the list control showing the lines
    int balance_label = 0;  // the control showing the adjusted balance
    LineList lines;                  // 40-character list lines, in line order
    common::Cents balance = 0;       // adjusted balance, as last shown
    // The exact sum of the lines' entry amounts (a cut line counts what the
    // files held), kept up to date by every change of the lines
    // (worksheet/side_order), so a full side need not be summed again after
    // each entry. Stored amounts can reach the 64-bit range, so it counts
    // its laps round it, as loading does.
    common::ExactSum lines_sum;
    common::RecordFile data;
    common::RecordFile index;
    // True while `lines` is exactly what sorting them would give; only odd
    // files (a key twice, keys above "~") can leave it false.
    bool in_line_order = true;
};

struct Worksheet {
    // The folder the worksheet was loaded from: the rewrite writes it back there.
    std::string folder;
    // As returned by the picker; after loading, 6 characters with "$" for
    // its first ".".
    std::string chosen_account;
    bool no_worksheet = false;
    // True only while what is in memory is the whole worksheet as loaded and
    // changed by operations that ran to their end: the rewrite writes back
    // nothing else (a file not opened at loading, an event that failed half-way).
    bool may_write_back = false;
    Side bank{controls::bank_list, controls::bank_balance, {}, 0, {}, {}, {}, true};
    Side book{controls::book_list, controls::book_balance, {}, 0, {}, {}, {}, true};

    // The main window's entry state, shared with the journal import: a copy
    // of each text box's text, the box that reported last, and the key last
    // offered for deletion.
    std::string edit_buffers[controls::last_text_box - controls::first_text_box + 1];
    int current_text_box = 0;
    std::string remembered_delete_key;
};

Worksheet& state();

// The side named by its list number, or nullptr for any other number.
Side* side_of(int side);

// The edit buffer of a text box (controls::first_text_box to last_text_box).
std::string& edit_buffer(int text_box);

// Back to the state of a freshly loaded module (used between tests).
void reset_state();

// From now on the worksheet in memory is not written back: an event failed
// half-way through changing it.
void forbid_writing_back();

}  // namespace worksheet
