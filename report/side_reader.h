// The two sides as the report reads them: straight from the worksheet files
// the open account holds, not from the lines in memory.
#pragma once

#include "common/amount.h"
#include "report/report_writer.h"

namespace report {

struct SideSummary {
    int count = 0;                      // records in the side's index file
    common::Cents ending_balance = 0;  // 0 when the side has no ending-balance entry
};

// Forgets the records read ahead by an earlier run. Each run starts here.
void start_side_reading();

// Side worksheet::bank_side or worksheet::book_side; a side whose files are
// not open has count 0 and ending balance 0.
SideSummary side_summary(int side);

// Records in the side's index file.
int side_count(int side);

// The entry named by the index record at `position` (1 to count). False when
// that record names no data record (a number below 1) or the data file cannot
// be read; a number past the end of the data file gives a record of zero
// bytes, which the report leaves out for its amount of 0.
bool take_entry(int side, int position, EntryView& entry);

// side_count and take_entry, for the report body.
inline constexpr EntrySource worksheet_entries{side_count, take_entry};

}  // namespace report
