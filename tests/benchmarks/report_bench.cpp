// The reconciliation report at the largest sides a worksheet can hold.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/record_file.h"
#include "platform/headless/headless.h"
#include "platform/headless/printing_script.h"
#include "report/print_run.h"
#include "report/report_writer.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/state.h"

namespace {

using namespace testing_support;

constexpr int full_side = worksheet::max_entries;

// The whole print command: date, both sides read from their files, the
// report file written, the printer picked and the file spooled.
void BM_PrintTwoFullSides(benchmark::State& state) {
    TempDir dir;
    write_side(dir, "BA", "1010", side_of_size(full_side, ""));
    write_side(dir, "BO", "1010", side_of_size(full_side, "B"));
    open_worksheet(dir, "1010");
    std::size_t report_bytes = 0;
    for (auto _ : state) {
        headless::reset();
        headless::reset_printing();
        headless::queue_input_answer("03-07-2004");
        headless::queue_printer_choice("HP*LPT1:*Laser*N");
        report::print_reconciliation(dir.path());
        state.PauseTiming();
        report_bytes = dir.read("ledgpair.txt").size();
        state.ResumeTiming();
    }
    state.counters["report_bytes"] = static_cast<double>(report_bytes);
    common::close_all_files();
}
BENCHMARK(BM_PrintTwoFullSides)->Unit(benchmark::kMillisecond);

// The writer alone, over entries in memory (the same ones on both sides), into memory.
int count(void*, int) { return full_side; }
bool take(void* entries, int, int position, report::EntryView& entry) {
    entry = (*static_cast<const std::vector<report::EntryView>*>(entries))[static_cast<std::size_t>(position - 1)];
    return true;
}

void BM_WriteTwoFullSidesInMemory(benchmark::State& state) {
    std::vector<report::EntryView> entries;
    for (int i = 1; i <= full_side; ++i) entries.push_back({std::to_string(100000 + i), "Check to a supplier ", -125 - i});
    const report::EntrySource source{&entries, count, take};
    for (auto _ : state) {
        report::TextSink sink = report::memory_sink();
        report::write_report(sink, {"03-07-2004", "1010", 10000000, 10000000}, source);
        benchmark::DoNotOptimize(sink.bytes.data());
    }
}
BENCHMARK(BM_WriteTwoFullSidesInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
