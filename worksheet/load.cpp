#include "worksheet/load.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui.h"
#include "worksheet/balances.h"
#include "worksheet/lines.h"
#include "worksheet/records.h"
#include "worksheet/rewrite.h"
#include "worksheet/side_order.h"
#include "worksheet/state.h"

namespace worksheet {

namespace {

void empty_side(Side& side) {
    platform::list_suspend_redraw(side.list);
    for (int row = platform::list_row_count(side.list); row >= 1; --row) platform::list_delete_row(side.list, row);
    platform::list_resume_redraw(side.list);
    side.lines.clear();
    side.balance = 0;
    side.lines_sum = 0;
    side.in_line_order = true;
}

void read_side(Side& side) {
    const int count = common::record_count(side.index);
    const std::vector<std::uint8_t> index = common::read_records(side.index, 1, count);

    // The index names the data record; never assume record k is entry k.
    std::vector<IndexRecord> entries;
    entries.reserve(static_cast<std::size_t>(count));
    int highest = 0;
    for (int k = 0; k < count && !index.empty(); ++k) {
        IndexRecord record = decode_index_record(std::span(index).subspan(static_cast<std::size_t>(k) * index_record_length, index_record_length));
        if (record.record_number > highest) highest = record.record_number;
        entries.push_back(std::move(record));
    }
    // Records past the end would read as zero bytes, an entry of amount 0
    // that is dropped: only those the file holds, a partial last one
    // included, are read, so that a damaged index cannot make loading read
    // megabytes of zeros.
    const int readable = std::min(highest, common::record_count(side.data) + 1);
    const std::vector<std::uint8_t> data = common::read_records(side.data, 1, readable);

    // The stored amounts themselves are added, exactly: the sum goes round
    // the 64-bit range and the laps are counted, and only a total beyond the
    // range stops at its edge. Stopping at each step instead would make the
    // balance depend on the index's order, which a rewrite changes. Each is
    // what its line counts for (entry_amount), so this is the side's lines
    // sum as well, without reading every line back.
    common::ExactSum sum;
    for (const auto& entry : entries) {
        // A record number below 1 names no data record, so there is no entry.
        if (entry.record_number < 1 || entry.record_number > readable || data.empty()) continue;
        DataRecord record = decode_data_record(
            std::span(data).subspan(static_cast<std::size_t>(entry.record_number - 1) * data_record_length, data_record_length));
        const bool ending = record.key == ending_key;
        if (ending) record.description = ending_description;
        if (record.amount == 0 && !ending) continue;
        std::string line = make_list_line(record.key, record.description, record.amount);
        if (fits_line(record.amount)) {
            side.lines.push_back(std::move(line));
        } else {
            // The line shows the amount cut; the rewrite must not take the cut text for it.
            side.lines.push_back(std::move(line), StoredAmount{record.amount, std::string(record.amount_field),
                                                               std::string(record.second_amount_field)});
        }
        sum.add(record.amount);
    }
    side.lines_sum = sum;
    side.balance = sum.total();
    sort_lines(side.lines);
    side.lines.lay_out_in_line_order();
    side.in_line_order = true;
    platform::list_suspend_redraw(side.list);
    show_all_lines(side);
    platform::list_resume_redraw(side.list);
    show_balance(side);
}

}  // namespace

void empty_worksheet() {
    empty_side(state().bank);
    empty_side(state().book);
}

LoadOutcome load_worksheet(const std::string& data_directory, std::string& account, common::Access access, unsigned wait_ms) {
    Worksheet& ws = state();
    empty_worksheet();
    ws.may_write_back = false;
    ws.folder = data_directory;

    const std::string stem = account_stem(account);
    LoadOutcome outcome;
    const HoldOutcome held = hold_account(data_directory, stem, wait_ms);
    outcome.hold = held;
    if (held.hold == Hold::in_use) {
        // Another program is working the account: nothing is read, so nothing is written back.
        outcome = {LoadOutcome::in_use, lock_file_name(data_directory, stem), held.error, held};
        ws.bank.data = ws.bank.index = ws.book.data = ws.book.index = common::RecordFile{};
        read_side(ws.bank);
        read_side(ws.book);
        return outcome;
    }
    const bool read_only = access == common::Access::read_only;
    bool finished = true;
    if (!read_only && held.hold == Hold::not_possible) {
        // Without the hold nothing may be finished or written back: and a
        // folder that takes no lock file takes no rewrite's new files either.
        outcome = {LoadOutcome::not_read, data_directory, held.error, held};
        finished = false;
    } else if (!read_only) {
        if (auto failed = finish_interrupted_rewrite(data_directory, stem)) {
            // Half in place: read where the files stand, and never write over them.
            outcome = {LoadOutcome::not_read, failed->file, failed->error, held};
            finished = false;
        }
    }
    const FileNames names = read_only || !finished ? files_to_read(data_directory, stem) : worksheet_file_names(data_directory, stem);

    constexpr auto unshared = platform::Sharing::none;
    const auto open_side_file = [&](const std::string& name, int record_length) {
        common::RecordFile file = common::open_record_file(name, record_length, unshared, finished ? access : common::Access::read_only);
        if (common::is_open(file) || outcome.result != LoadOutcome::loaded) return file;
        const platform::FileError error = platform::last_file_error();
        // Only looking, a worksheet not started yet is an empty one.
        if (read_only && !error.in_use && !platform::file_exists(name)) return file;
        outcome = {error.in_use ? LoadOutcome::in_use : LoadOutcome::not_read, name, error, held};
        return file;
    };
    ws.bank.data = open_side_file(names.bank_data, data_record_length);
    ws.book.data = open_side_file(names.book_data, data_record_length);
    ws.bank.index = open_side_file(names.bank_index, index_record_length);
    ws.book.index = open_side_file(names.book_index, index_record_length);
    ws.may_write_back = finished && common::is_open(ws.bank.data) && common::is_open(ws.book.data) && common::is_open(ws.bank.index) &&
                    common::is_open(ws.book.index);

    // Each side's rows go in while its list's repainting is suspended, and
    // the list is repainted once.
    read_side(ws.bank);
    read_side(ws.book);
    return outcome;
}

}  // namespace worksheet
