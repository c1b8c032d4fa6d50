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

constexpr std::array<std::uint8_t, worksheet::data_record_length> zero_record{};

// Record r as read_record gives it: zero bytes past the end of the file,
// nothing (an empty span) for r below 1 or a file that is not open. The
// bytes stay where they are for the rest of the run.
std::span<const std::uint8_t> record_of(WholeFile& whole, common::RecordFile file, int r, std::size_t length) {
    if (r < 1 || !common::is_open(file)) return {};
    if (whole.file_id != file.id) {
        // One record more than the count, for a partial last record that
        // the count rounded away; never past the last record number.
        whole.records = std::min(common::record_count(file) + 1, common::max_record_number);
        whole.bytes = common::read_records(file, 1, whole.records);
        whole.file_id = file.id;
    }
    if (r > whole.records) return std::span(zero_record).first(length);
    return std::span(whole.bytes).subspan(static_cast<std::size_t>(r - 1) * length, length);
}

struct SideFiles {
    const worksheet::Side* side;
    WholeFile* index;
    WholeFile* data;
};

SideFiles files_of(SideReading& reading, int side) {
    if (side == worksheet::bank_side) return {&worksheet::state().bank, &reading.bank_index, &reading.bank_data};
    if (side == worksheet::book_side) return {&worksheet::state().book, &reading.book_index, &reading.book_data};
    return {nullptr, nullptr, nullptr};
}

bool read_index(const SideFiles& files, int position, worksheet::IndexRecord& index) {
    const auto bytes = record_of(*files.index, files.side->index, position, worksheet::index_record_length);
    if (bytes.empty()) return false;
    index = worksheet::decode_index_record(bytes);
    return true;
}

// A record number below 1 names nothing: no record is read, and nothing of
// an earlier one is shown again.
bool read_data(const SideFiles& files, int record_number, worksheet::DataRecord& record) {
    const auto bytes = record_of(*files.data, files.side->data, record_number, worksheet::data_record_length);
    if (bytes.empty()) return false;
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
    worksheet::DataRecord record{};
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
    worksheet::DataRecord record{};
    if (!read_index(files, position, index) || !read_data(files, index.record_number, record)) return false;
    entry.key = record.key;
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
