/*
 * Opens the four host ledger files into one shared Ledger object and turns their fixed-length
 * records into typed values. The opening fills the state that the account lookup and the picker
 * reach through ledger_state(). The decoders keep no state of their own: they cut bytes at fixed
 * offsets and check no lengths, so a caller has to pass a span that covers the whole record.
 */
#include "ledger/ledger_files.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "common/text.h"

namespace ledger {

namespace {

Ledger the_ledger;

std::string text_at(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes.data()) + at, size);
}

std::int32_t int32_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Least significant byte first, joined as unsigned so that the shift by 24 cannot overflow a
    // signed int: 9C FF FF FF gives -100.
    const std::uint32_t u = static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                            static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    return static_cast<std::int32_t>(u);
}

std::int16_t int16_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    // The bytes are promoted to int, so FF FF first makes 65535 and the cast turns that into -1.
    return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
}

double double_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint64_t u = 0;
    // Runs from the last byte down, so the first byte in the file ends lowest whatever the
    // machine's own byte order.
    for (int i = 7; i >= 0; --i) u = u << 8 | bytes[at + static_cast<std::size_t>(i)];
    return std::bit_cast<double>(u);
}

}  // namespace

Ledger& ledger_state() { return the_ledger; }
void reset_ledger_state() { the_ledger = Ledger{}; }

std::optional<LedgerFileFailure> open_ledger_files(const std::string& data_directory, common::Access access, platform::Sharing sharing) {
    Ledger& l = the_ledger;
    std::optional<LedgerFileFailure> failed;
    const auto open = [&](std::string_view file, int record_length) {
        const std::string name = data_directory + std::string(file);
        common::RecordFile opened = common::open_record_file(name, record_length, sharing, access);
        if (!common::is_open(opened) && !failed) {
            // Taken before file_exists() runs, so that call cannot replace the reason for the
            // failed opening.
            platform::FileError error = platform::last_file_error();
            if (access == common::Access::read_write || error.in_use || platform::file_exists(name)) failed = LedgerFileFailure{name, error};
        }
        return opened;
    };
    // The first failure in this order is the one reported, and the later files are still tried
    // after it.
    l.journal = open(journal_file, journal_record_length);
    l.control = open(control_file, control_record_length);
    l.chart = open(chart_file, chart_record_length);
    l.index = open(index_file, index_record_length);

    // Zeroed, so that a read that fills nothing leaves a count of 0.
    std::array<std::uint8_t, control_record_length> record{};
    common::read_record(l.control, 1, record);
    l.transaction_count = int16_at(record, 0);
    return failed;
}

void close_control_file() { common::close_record_file(the_ledger.control); }

common::Cents packed_amount(std::span<const std::uint8_t, 5> bytes) {
    // Widened before multiplying, as a whole part above about 21 million would overflow 32 bits. A
    // whole part of -3 with 25 hundredths gives -275.
    return 100 * static_cast<common::Cents>(int32_at(bytes, 0)) + bytes[4];
}

IndexEntry decode_index_entry(std::span<const std::uint8_t> bytes) {
    return IndexEntry{text_at(bytes, 0, 6), int16_at(bytes, 6)};
}

ChartEntry decode_chart_entry(std::span<const std::uint8_t> bytes) {
    common::Cents balance = 0;
    // The parts start at bytes 63, 68, 73 and 78.
    for (std::size_t part = 0; part < 4; ++part) balance += packed_amount(bytes.subspan(63 + 5 * part).first<5>());
    return ChartEntry{text_at(bytes, 6, 30), balance};
}

bool is_deleted(std::string_view description) { return common::trim_right_blanks(description) == deleted_account; }

JournalLine decode_journal_line(std::span<const std::uint8_t> bytes) {
    // The values follow the struct's order, not the record's: bytes 4 to 9 come last, as the
    // reference. The record number stays 0 for the caller to fill.
    return JournalLine{text_at(bytes, 0, 4), text_at(bytes, 10, 5), text_at(bytes, 15, 25), text_at(bytes, 40, 6),
                       common::to_cents_or_zero(double_at(bytes, 46)), text_at(bytes, 4, 6)};
}

}  // namespace ledger
