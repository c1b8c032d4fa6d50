// The reconciliation report's text: page headings, both sides of the body
// side by side, and the totals block, written through a text sink. One run at
// a time: its page, line count and totals live in this file from
// start_report() to the totals, shared by the procedures below; the entries
// come from whoever starts the run.
#pragma once

#include <string>

#include "common/amount.h"
#include "report/text_sink.h"

namespace report {

inline constexpr int lines_per_page = 55;

// One entry as the report shows it.
struct EntryView {
    std::string key;          // the 6 key bytes as stored
    std::string description;  // the first 20 bytes of the description field
    common::Cents amount = 0;
};

// How the body reads the two sides (worksheet::bank_side, worksheet::book_side).
// Both functions get `context` back, whatever the source needs to read.
struct EntrySource {
    void* context;
    int (*count)(void* context, int side);
    // The entry at position 1 to count; false when that position holds none
    // (it is then neither printed nor totalled).
    bool (*take)(void* context, int side, int position, EntryView& entry);
};

struct ReportHeading {
    std::string date_text;     // printed as typed
    std::string account_text;  // without trailing blanks
    common::Cents bank_ending_balance = 0;
    common::Cents book_ending_balance = 0;
};

// Starts a run: page number, line counter and totals back to 0, and the
// heading's texts and the sink kept for the run's page headings.
void start_report(TextSink& sink, const ReportHeading& heading);

// The next page's heading; page 1 also shows both ending balances.
void write_page_heading();

// Both sides' entries down the page, breaking pages as they fill, then the
// totals block. Ends the run.
void write_body(const EntrySource& source);

// A whole run: start, the heading of page 1, the body. Returns how many
// pages it wrote.
int write_report(TextSink& sink, const ReportHeading& heading, const EntrySource& source);

}  // namespace report
