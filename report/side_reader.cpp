#include "report/side_reader.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "worksheet/records.h"
#include "worksheet/state.h"

namespace report {

namespace {

constexpr std::size_t description_width = 20;  // of the field's 22

constexpr int index_block_records = 512;  // 4 KiB
constexpr int data_block_records = 128;   // 6.5 KiB

// Record r as read_record gives it (zero bytes past the end of the file,
// nothing for r below 1 or a file that is not open).
bool read_ahead(ReadAhead& block, common::RecordFile file, int block_records, int r, std::span<std::uint8_t> record) {
    if (r < 1 || !common::is_open(file)) return false;
    if (block.file_id != file.id || r < block.first || r - block.first >= block.count) {
        // Never past the last record number, so that no count overflows.
        block.bytes = common::read_records(file, r, std::min(block_records, common::max_record_number - r + 1));
        if (block.bytes.empty()) return false;
        block.file_id = file.id;
        block.first = r;
        block.count = static_cast<int>(block.bytes.size() / record.size());
    }
    const std::size_t at = static_cast<std::size_t>(r - block.first) * record.size();
    std::copy_n(block.bytes.begin() + static_cast<std::ptrdiff_t>(at), record.size(), record.begin());
    return true;
}

struct SideFiles {
    const worksheet::Side* side;
    ReadAhead* index;
    ReadAhead* data;
};

SideFiles files_of(SideReading& reading, int side) {
    if (side == worksheet::bank_side) return {&worksheet::state().bank, &reading.bank_index, &reading.bank_data};
    if (side == worksheet::book_side) return {&worksheet::state().book, &reading.book_index, &reading.book_data};
    return {nullptr, nullptr, nullptr};
}

bool read_index(const SideFiles& files, int position, worksheet::IndexRecord& index) {
    std::array<std::uint8_t, worksheet::index_record_length> bytes{};
    if (!read_ahead(*files.index, files.side->index, index_block_records, position, bytes)) return false;
    index = worksheet::decode_index_record(bytes);
    return true;
}

// A record number below 1 names nothing: no record is read, and nothing of
// an earlier one is shown again.
bool read_data(const SideFiles& files, int record_number, worksheet::DataRecord& record) {
    std::array<std::uint8_t, worksheet::data_record_length> bytes{};
    if (!read_ahead(*files.data, files.side->data, data_block_records, record_number, bytes)) return false;
    record = worksheet::decode_data_record(bytes);
    return true;
}

}  // namespace

int side_count(int side) {
    const worksheet::Side* s = worksheet::side_of(side);
    return s ? common::record_count(s->index) : 0;
}

SideSummary side_summary(SideReading& reading, int side) {
    SideSummary summary;
    summary.count = side_count(side);
    const SideFiles files = files_of(reading, side);
    if (!files.side) return summary;
    worksheet::IndexRecord index;
    worksheet::DataRecord record;
    for (int position = 1; position <= summary.count && read_index(files, position, index); ++position) {
        if (index.key != worksheet::ending_key) continue;
        // An ending-balance record that names no data record is passed over,
        // as loading passes it over, and the search goes on.
        if (!read_data(files, index.record_number, record)) continue;
        summary.ending_balance = record.first_amount;
        break;
    }
    return summary;
}

bool take_entry(SideReading& reading, int side, int position, EntryView& entry) {
    const SideFiles files = files_of(reading, side);
    if (!files.side) return false;
    worksheet::IndexRecord index;
    worksheet::DataRecord record;
    if (!read_index(files, position, index) || !read_data(files, index.record_number, record)) return false;
    entry.key = std::move(record.key);
    entry.description = record.description.substr(0, description_width);
    entry.amount = record.amount;
    return true;
}

namespace {

int count_of(void*, int side) { return side_count(side); }

bool take_of(void* reading, int side, int position, EntryView& entry) {
    return take_entry(*static_cast<SideReading*>(reading), side, position, entry);
}

}  // namespace

EntrySource worksheet_entries(SideReading& reading) { return {&reading, count_of, take_of}; }

}  // namespace report
