/*
 * Turns plain records into the bytes of a side's data and index files, and opens a worksheet on
 * them. Records pass through the two file builders into write_side, which puts the pair in a test
 * folder. The functions that open a worksheet go through the shared worksheet state, so files a
 * test wants loaded must be written first.
 */
#include "tests/support/worksheet_files.h"

#include "common/record_file.h"
#include "ledger/ledger_files.h"
#include "platform/headless/headless.h"
#include "worksheet/lines.h"
#include "worksheet/load.h"
#include "worksheet/records.h"
#include "worksheet/state.h"

namespace testing_support {

namespace {

// Longer text is cut and shorter text filled with blanks, so a field keeps its width: "1001" at
// width 6 becomes "1001" and two blanks.
void append_fixed(Bytes& out, const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
}

}  // namespace

// The four widths make 52 bytes a record, with no header or separator, so a file's size gives its
// record count.
Bytes data_file(const std::vector<Rec>& records) {
    Bytes out;
    for (const auto& r : records) {
        append_fixed(out, r.key, 6);
        append_fixed(out, r.description, 22);
        append_fixed(out, r.amount, 12);
        append_fixed(out, r.second_amount, 12);
    }
    return out;
}

Bytes index_file(const std::vector<Idx>& records) {
    Bytes out;
    for (const auto& r : records) {
        append_fixed(out, r.key, 6);
        // The number takes two bytes, low byte first: 300 becomes 2C 01. Above 65535 it would
        // wrap.
        const auto n = static_cast<std::uint16_t>(r.record_number);
        out.push_back(static_cast<std::uint8_t>(n & 0xFF));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
    }
    return out;
}

std::vector<Idx> straight_index(const std::vector<Rec>& records) {
    std::vector<Idx> index;
    // Record numbers count from 1, so the record at k = 0 gets number 1.
    for (std::size_t k = 0; k < records.size(); ++k) index.push_back({records[k].key, static_cast<int>(k + 1)});
    return index;
}

void write_side(const TempDir& dir, const std::string& prefix, const std::string& stem, const std::vector<Rec>& records,
                const std::vector<Idx>& index) {
    dir.write(prefix + stem, data_file(records));
    dir.write(prefix + stem + ".IDX", index_file(index));
}

void write_side(const TempDir& dir, const std::string& prefix, const std::string& stem, const std::vector<Rec>& records) {
    write_side(dir, prefix, stem, records, straight_index(records));
}

void reset_module() {
    common::close_all_files();
    worksheet::reset_state();
    ledger::reset_ledger_state();
    headless::reset();
}

worksheet::OpenResult open_account_in(const std::string& folder, const std::string& account) {
    worksheet::state().chosen_account = account;
    return worksheet::open_account(folder);
}

void open_worksheet(const TempDir& dir, const std::string& account, bool keep_open_files) {
    if (!keep_open_files) common::close_all_files();
    worksheet::reset_state();
    ledger::reset_ledger_state();
    headless::reset();
    auto& ws = worksheet::state();
    ws.chosen_account = account;
    worksheet::load_worksheet(dir.path(), ws.chosen_account);
}

std::vector<Rec> side_of_size(int n, const char* prefix) {
    std::vector<Rec> records;
    // The balance counts towards n, hence the loop from 1; an n of 1 or less gives the balance
    // alone.
    records.push_back({"~~~~~~", "", "100000.00"});
    for (int i = 1; i < n; ++i) {
        records.push_back({prefix + std::to_string(100000 + i * 3), "Check to a supplier", "-" + std::to_string(i % 997) + ".25"});
    }
    return records;
}

// n must not be negative, since reserve would be asked for a huge size. Amounts run from -1.25 to
// -997.25 and start again at i = 997.
std::vector<Rec> side_of_keys(int n, const std::function<std::string(int)>& key_of) {
    std::vector<Rec> records;
    records.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) records.push_back({key_of(i), "Check to a supplier", "-" + std::to_string(i % 997 + 1) + ".25"});
    return records;
}

std::string line(const std::string& key, const std::string& description, const std::string& amount) {
    // The amount is dereferenced unchecked, so it must be text that read_line_amount can read.
    return worksheet::make_list_line(key, description, *worksheet::read_line_amount(amount));
}

}  // namespace testing_support
