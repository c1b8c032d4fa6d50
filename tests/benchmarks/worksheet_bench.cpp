// Worksheet operations at the largest sizes a side can hold.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/record_file.h"
#include "platform/headless/headless.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/balances.h"
#include "worksheet/entries.h"
#include "worksheet/load.h"
#include "worksheet/rewrite.h"
#include "worksheet/state.h"

namespace {

using namespace testing_support;

void reload() {
    common::close_all_files();
    auto& ws = worksheet::state();
    ws.chosen_account = "1010";
    worksheet::load_worksheet(ws.folder, ws.chosen_account);
}

// Opens the worksheet written in `dir`, then times loading it again.
void time_loads(benchmark::State& state, const TempDir& dir) {
    open_worksheet(dir, "1010");
    for (auto _ : state) {
        reload();
        benchmark::DoNotOptimize(worksheet::state().bank.lines.front().data());
    }
    state.counters["bank_lines"] = static_cast<double>(worksheet::state().bank.lines.size());
    common::close_all_files();
}

void BM_LoadBothFullSides(benchmark::State& state) {
    TempDir dir;
    write_side(dir, "BA", "1010", side_of_size(worksheet::max_entries, ""));
    write_side(dir, "BO", "1010", side_of_size(worksheet::max_entries, "B"));
    time_loads(state, dir);
}
BENCHMARK(BM_LoadBothFullSides)->Unit(benchmark::kMillisecond);

// One new entry into a side of 30000 lines, with the balances refreshed as
// the main window does after each entry.
void BM_AddIntoSideOf30000(benchmark::State& state) {
    TempDir dir;
    write_side(dir, "BA", "1010", side_of_size(30000, ""));
    open_worksheet(dir, "1010");
    int next = 0;
    for (auto _ : state) {
        std::string key = std::to_string(100001 + 3 * (next++ % 30000));  // between existing keys
        worksheet::add_or_replace_entry(worksheet::bank_side, key, "New check", "-12.34");
        worksheet::refresh_balances();
    }
    common::close_all_files();
}
BENCHMARK(BM_AddIntoSideOf30000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_DeleteFromFullSide(benchmark::State& state) {
    TempDir dir;
    write_side(dir, "BA", "1010", side_of_size(worksheet::max_entries, ""));
    open_worksheet(dir, "1010");
    int next = 1;
    for (auto _ : state) {
        std::string key = std::to_string(100000 + 3 * (next++ * 7 % 30000));
        worksheet::delete_entry(worksheet::bank_side, key);
    }
    common::close_all_files();
}
BENCHMARK(BM_DeleteFromFullSide)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_RewriteBothFullSides(benchmark::State& state) {
    TempDir dir;
    write_side(dir, "BA", "1010", side_of_size(worksheet::max_entries, ""));
    write_side(dir, "BO", "1010", side_of_size(worksheet::max_entries, "B"));
    open_worksheet(dir, "1010");
    for (auto _ : state) {
        worksheet::rewrite_worksheet();
    }
    common::close_all_files();
}
BENCHMARK(BM_RewriteBothFullSides)->Unit(benchmark::kMillisecond);

// Both sides full of one key: the same key 32767 times, or the ending
// balance's key 32767 times. The lines differ only in their amounts, and
// many are equal; the files are not in line order, so loading sorts them.
void write_sides_of_one_key(const TempDir& dir, const std::string& key) {
    const auto sides = side_of_keys(worksheet::max_entries, [&](int) { return key; });
    write_side(dir, "BA", "1010", sides);
    write_side(dir, "BO", "1010", sides);
}

void BM_LoadBothFullSidesOfOneKey(benchmark::State& state, const std::string& key) {
    TempDir dir;
    write_sides_of_one_key(dir, key);
    time_loads(state, dir);
}
BENCHMARK_CAPTURE(BM_LoadBothFullSidesOfOneKey, all_equal, std::string("100000"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadBothFullSidesOfOneKey, all_ending_balance, std::string(worksheet::ending_key))->Unit(benchmark::kMillisecond);

void BM_RewriteBothFullSidesOfOneKey(benchmark::State& state, const std::string& key) {
    TempDir dir;
    write_sides_of_one_key(dir, key);
    open_worksheet(dir, "1010");
    for (auto _ : state) {
        worksheet::rewrite_worksheet();
    }
    common::close_all_files();
}
BENCHMARK_CAPTURE(BM_RewriteBothFullSidesOfOneKey, all_equal, std::string("100000"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RewriteBothFullSidesOfOneKey, all_ending_balance, std::string(worksheet::ending_key))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
