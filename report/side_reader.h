// The two sides as the report reads them: straight from the worksheet files
// the open account holds, not from the lines in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "common/amount.h"
#include "report/report_writer.h"

namespace report {

// What one report run has read of the side files. The body asks for records
// one at a time, in index order, which need not be file order; one system
// call per record would take most of the time of a long report, so each file
// is read whole the first time it is needed (a full side's data file is
// 1.7 MB). Each run starts with a fresh one.
struct WholeFile {
    int file_id = 0;  // ids are never reused, so the bytes can never be taken for another file's
    int records = 0;  // record numbers 1 to this are in `bytes`
    std::vector<std::uint8_t> bytes;
};
struct SideReading {
    WholeFile bank_index, bank_data, book_index, book_data;
};

struct SideSummary {
    int count = 0;                      // records in the side's index file
    common::Cents ending_balance = 0;  // 0 when the side has no ending-balance entry
};

// Side worksheet::bank_side or worksheet::book_side; a side whose files are
// not open has count 0 and ending balance 0.
SideSummary side_summary(SideReading& reading, int side);

// Records in the side's index file.
int side_count(int side);

// The entry named by the index record at `position` (1 to count). False when
// that record names no data record (a number below 1) or the data file cannot
// be read; a number past the end of the data file gives a record of zero
// bytes, which the report leaves out for its amount of 0.
bool take_entry(SideReading& reading, int side, int position, EntryView& entry);

// side_count and take_entry over `reading`, for the report body.
EntrySource worksheet_entries(SideReading& reading);

}  // namespace report
