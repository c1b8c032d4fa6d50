// The host ledger's files as this module reads them. They belong to the
// host package: nothing here ever writes a record to them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/amount.h"
#include "common/record_file.h"
#include "platform/files.h"

namespace ledger {

inline constexpr int chart_record_length = 213;  // "\GLCOA"
inline constexpr int index_record_length = 8;    // "\COA.NDX"
inline constexpr int control_record_length = 39; // "\GLTRAN.CTL"
inline constexpr int journal_record_length = 54; // "\gltran."

inline constexpr std::string_view deleted_account = "***DELETED***";

// Module-level ledger state; lives as long as the module is loaded.
struct Ledger {
    common::RecordFile journal;
    common::RecordFile chart;
    common::RecordFile index;
    common::RecordFile control;     // open from the opening until its warning is answered
    int transaction_count = 0;      // from the control file, at opening
    int index_record_count = 0;     // set by the last account lookup
    std::string cash_account_key;   // the last account found, as the index writes it
    common::Cents book_balance = 0; // the last book balance computed
    std::string picked_line;        // the picker line selected when the list last reported
};

Ledger& ledger_state();
void reset_ledger_state();  // as at module load (for tests)

// The ledger's file names, after the data directory.
inline constexpr std::string_view journal_file = "\\gltran.";
inline constexpr std::string_view control_file = "\\GLTRAN.CTL";
inline constexpr std::string_view chart_file = "\\GLCOA";
inline constexpr std::string_view index_file = "\\COA.NDX";
// The chart as the account picker names it: the same file.
inline constexpr std::string_view picker_chart_file = "\\GLCOA.";
// In the order they are opened.
inline constexpr std::array<std::string_view, 4> ledger_file_names = {journal_file, control_file, chart_file, index_file};

// A name as a folder's listing shows it: no leading backslash, no trailing
// ".", which the host's file system drops ("\\gltran." is gltran).
constexpr std::string_view listed_name(std::string_view name) {
    if (name.starts_with('\\')) name.remove_prefix(1);
    if (name.ends_with('.')) name.remove_suffix(1);
    return name;
}

// A ledger file that could not be opened, and why.
struct LedgerFileFailure {
    std::string file;  // host form
    platform::FileError error;
};

// Opens the journal file, the control file, the chart and the account
// index, in that order, each unshared and (for reading and writing) created
// empty when missing, and reads the transaction count from the control file,
// which stays open until close_control_file(): the window keeps it while the
// count's warning is shown. Nothing when every file is open (only looking, a
// file that does not exist counts as an empty one), else the first that is not.
std::optional<LedgerFileFailure> open_ledger_files(const std::string& data_directory, common::Access access = common::Access::read_write,
                                                   platform::Sharing sharing = platform::Sharing::none);
void close_control_file();

// 100 x whole + hundredths; the hundredths byte is always added, also to a
// negative whole part.
common::Cents packed_amount(std::span<const std::uint8_t, 5> bytes);

struct IndexEntry {
    std::string account;  // 6 bytes as stored
    int chart_record;
};
IndexEntry decode_index_entry(std::span<const std::uint8_t> bytes);

struct ChartEntry {
    std::string description;  // 30 bytes as stored
    common::Cents balance;    // the four balance parts added
};
ChartEntry decode_chart_entry(std::span<const std::uint8_t> bytes);
bool is_deleted(std::string_view description);

struct JournalLine {
    std::string journal;      // 4
    std::string check;        // 5
    std::string description;  // 25
    std::string account;      // 6
    common::Cents amount;     // 0 when the stored double is not a finite number
    // The 6 bytes after the code, which the window never reads; the host
    // writes the line's date there (MMDDYY).
    std::string reference = "";
    int record = 0;  // its record number in the file, from 1
};
JournalLine decode_journal_line(std::span<const std::uint8_t> bytes);

}  // namespace ledger
