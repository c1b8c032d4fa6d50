// What an auditor asks of one reconciliation: the statement it was made
// from, what it cleared and entered and when, what remains outstanding, and
// the adjusted balances with their difference. Printed as the reconciliation
// report is (80 columns, code page 437, its rules), so that it draws into a
// PDF the same way (cli/report_pdf.h).
#pragma once

#include <string>

#include "cli/history.h"

namespace cli {

struct DetailInput {
    std::string account;
    const history::Entry* entry = nullptr;
    history::Content before, after;
    std::string plan_json;  // a match's plan as the history keeps it; empty for other changes
};

// The report's bytes, pages ended by form feeds.
std::string detail_report(const DetailInput& in);

}  // namespace cli
