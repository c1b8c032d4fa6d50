/*
 * Serialises a ledger description into four files of fixed-length records. The put_ functions
 * append padded text, little-endian integers and packed amounts to byte buffers, and write_ledger
 * fills all four buffers before it writes the first file. Field order and widths are the file
 * format, so each append must keep its place and size.
 */
#include "cli/demo_ledger.h"

#include <bit>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "ledger/ledger_files.h"

namespace demo {

namespace {

using Bytes = std::vector<std::uint8_t>;

void put_text(Bytes& out, const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
}

// Lowest byte first whatever the machine's own byte order; bits above the requested bytes are
// dropped.
void put_le(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Whole units and a hundredths byte of 0..99 that add back to the cents.
void put_packed(Bytes& out, common::Cents cents) {
    // Division truncates toward zero, so a negative remainder borrows a unit: -1250 cents gives
    // -12 and -50, then -13 and 50, and -13 * 100 + 50 is -1250 again.
    common::Cents whole = cents / 100;
    common::Cents hundredths = cents % 100;
    if (hundredths < 0) {
        whole -= 1;
        hundredths += 100;
    }
    put_le(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(whole)), 4);
    out.push_back(static_cast<std::uint8_t>(hundredths));
}

// Closed before the answer: the last bytes may fail only then.
bool write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

}  // namespace

bool write_ledger(const std::string& folder, const Ledger& ledger) {
    Bytes chart, index, control, journal;
    int position = 0;
    for (const auto& a : ledger.accounts) {
        ++position;
        put_text(chart, a.number, 6);
        put_text(chart, a.description, 30);
        put_text(chart, "", 27);
        for (const auto part : a.balance_parts) put_packed(chart, part);
        // Zero fill brings the chart record to 213 bytes: 63 of text, four packed amounts of 5,
        // and these 130.
        chart.resize(chart.size() + 130, 0);

        put_text(index, a.number, 6);
        // Chart records are counted from 1, so the first account points to record 1 unless the
        // description overrides it.
        put_le(index, static_cast<std::uint16_t>(a.chart_record.value_or(position)), 2);
    }

    const int count = ledger.transaction_count.value_or(static_cast<int>(ledger.journal.size()));
    put_le(control, static_cast<std::uint16_t>(count), 2);
    put_text(control, "", 37);

    for (const auto& line : ledger.journal) {
        put_text(journal, line.journal, 4);
        put_text(journal, line.reference, 6);
        put_text(journal, line.check, 5);
        put_text(journal, line.description, 25);
        put_text(journal, line.account, 6);
        // The amount is stored as the double's own 64 bits, which ends a journal record of 54
        // bytes.
        put_le(journal, std::bit_cast<std::uint64_t>(line.amount), 8);
    }

    const auto path = [&](std::string_view file) { return folder + "/" + std::string(ledger::listed_name(file)); };
    return write_file(path(ledger::chart_file), chart) && write_file(path(ledger::index_file), index) &&
           write_file(path(ledger::control_file), control) && write_file(path(ledger::journal_file), journal);
}

}  // namespace demo
