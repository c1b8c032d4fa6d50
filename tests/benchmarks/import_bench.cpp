// The journal import at size: 32767 journal lines holding 10000 checks, into
// a bank side that already holds 10000 entries (half the checks replace one).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/record_file.h"
#include "cli/demo_ledger.h"
#include "ledger/import.h"
#include "ledger/ledger_files.h"
#include "platform/headless/headless.h"
#include "platform/ui.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/open_account.h"
#include "worksheet/state.h"

namespace {

using namespace testing_support;

void BM_ImportTenThousandChecks(benchmark::State& state) {
    TempDir dir;
    demo::Ledger ledger{{{"1010", "Cash in bank"}, {"5000", "Supplies"}}, {}};
    int lines = 0;
    for (int check = 0; check < 10000; ++check) {
        // The first 2767 checks get four lines and the other 7233 get three: 11068 + 21699 =
        // 32767.
        const int parts = check < 2767 ? 4 : 3;
        for (int p = 0; p < parts; ++p, ++lines) {
            ledger.journal.push_back({"CD", std::to_string(15000 + check), "Supplier invoice", "5000", 12.25 + p});
        }
    }
    // A wrong total marks the run as failed, and the timing loop below then runs no iterations.
    if (lines != 32767) state.SkipWithError("journal of the wrong size");
    demo::write_ledger(dir.path(), ledger);
    std::vector<Rec> bank;
    // Keys run from 10000 to 19999 and the journal's checks from 15000 to 24999, so the 5000
    // numbers from 15000 to 19999 are on both sides.
    for (int i = 0; i < 10000; ++i) bank.push_back({std::to_string(10000 + i), "Earlier check", "-5.00"});
    write_side(dir, "BA", "1010", bank);

    std::size_t after = 0;
    for (auto _ : state) {
        // Resetting and reopening the account stays off the clock, so its cost is not counted as
        // import time.
        state.PauseTiming();
        reset_module();
        open_account_in(dir.path(), "1010");
        state.ResumeTiming();

        ledger::import_checks("CD");
        // Overwritten on each pass, so the counter shows the last iteration's size, not a sum.
        after = worksheet::state().bank.lines.size();
    }
    state.counters["bank_lines_after"] = static_cast<double>(after);
    common::close_all_files();
}
BENCHMARK(BM_ImportTenThousandChecks)->Unit(benchmark::kMillisecond);

// A control file counting 32767 lines over a journal of ten: the lines past
// the journal's end are zeros and cost nothing to scan.
void BM_ImportCountBeyondTheJournal(benchmark::State& state) {
    TempDir dir;
    demo::Ledger ledger{{{"1010", "Cash in bank"}, {"5000", "Supplies"}}, {}, 32767};
    // Halving the line number pairs the lines: 0 and 1 post check 101, 8 and 9 post 105, five
    // checks of 24.50 each.
    for (int line = 0; line < 10; ++line) ledger.journal.push_back({"CD", std::to_string(101 + line / 2), "Supplier", "5000", 12.25});
    demo::write_ledger(dir.path(), ledger);
    reset_module();
    open_account_in(dir.path(), "1010");
    for (auto _ : state) {
        state.PauseTiming();
        // The account is opened only once, so the bank lines are emptied here; otherwise later
        // passes would meet the checks imported by earlier ones.
        worksheet::state().bank.lines.clear();
        headless::reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ledger::import_checks("CD"));
    }
    // Runs before dir goes out of scope, while the folder's object still exists.
    common::close_all_files();
}
BENCHMARK(BM_ImportCountBeyondTheJournal)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
