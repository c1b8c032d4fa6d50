/*
 * Finds an account by scanning the index from its first record, then follows the matching entry's
 * record number into the chart for the balance. The two steps meet in the shared Ledger: the
 * lookup leaves the record count and the key there and the balance reads both, so the lookup has
 * to come first. A lookup that fails renews the count but leaves the earlier key in place.
 */
#include "ledger/lookup.h"

#include <array>
#include <vector>

#include "ledger/ledger_files.h"

namespace ledger {

bool look_up_account(std::string_view account) {
    Ledger& l = ledger_state();
    l.index_record_count = common::record_count(l.index);
    const std::vector<std::uint8_t> index = common::read_records(l.index, 1, l.index_record_count);
    // An empty buffer skips the loop even when the count is above 0, so no record is cut from
    // missing bytes.
    for (int r = 0; r < l.index_record_count && !index.empty(); ++r) {
        const IndexEntry entry = decode_index_entry(std::span(index).subspan(static_cast<std::size_t>(r) * index_record_length));
        if (entry.account == account) {
            l.cash_account_key = std::string(account);
            return true;
        }
    }
    return false;
}

common::Cents compute_book_balance() {
    Ledger& l = ledger_state();
    // Reset first, so that a key without an index entry gives 0 and not the previous balance.
    l.book_balance = 0;
    // The count kept by the last lookup: the index is held unshared meanwhile.
    const std::vector<std::uint8_t> index = common::read_records(l.index, 1, l.index_record_count);
    for (int r = 0; r < l.index_record_count && !index.empty(); ++r) {
        const IndexEntry entry = decode_index_entry(std::span(index).subspan(static_cast<std::size_t>(r) * index_record_length));
        if (entry.account != l.cash_account_key) continue;
        // A chart record number below 1 names no record: its balance is 0.
        std::array<std::uint8_t, chart_record_length> chart{};
        common::read_record(l.chart, entry.chart_record, chart);
        l.book_balance = decode_chart_entry(chart).balance;
        break;
    }
    return l.book_balance;
}

}  // namespace ledger
