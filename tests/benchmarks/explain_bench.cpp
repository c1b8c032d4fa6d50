// explain at the sizes the command line lets in: full sides, a full journal
// and the longest statement, at their worst: a difference nothing explains,
// one that billions of pairs explain, and deposits none of whose batches add up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "matching/explain.h"

namespace {

using common::Cents;
using matching::ExplainItem;

constexpr int side_entries = 32767;
constexpr int journal_lines = 32767;
constexpr int statement_lines = 20000;

// Amounts as a ledger has them: mostly tens and hundreds, now and then tens of thousands.
Cents amount(std::mt19937_64& random) {
    std::lognormal_distribution<double> dollars(4.5, 1.6);
    const double cents = std::min(dollars(random), 50000.0) * 100.0;
    return std::max<Cents>(1, static_cast<Cents>(cents));
}

statement::Date day_of_year(int day) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    day %= 365;
    while (day >= lengths[month]) day -= lengths[month++];
    return {2026, month + 1, day + 1};
}

ExplainItem make(ExplainItem::Source source, Cents cents, int line, std::mt19937_64& random) {
    ExplainItem i;
    i.source = source;
    i.cents = cents;
    i.line = line;
    i.date = day_of_year(static_cast<int>(random() % 365));
    return i;
}

// Every kind of item at its limit, of realistic amounts: the bank side's
// outstanding checks and deposits in transit, the books' entries, journal
// lines and the statement's lines of both signs.
std::vector<ExplainItem> full_items(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<ExplainItem> items;
    items.reserve(2 * side_entries + journal_lines + statement_lines);
    for (int i = 1; i <= side_entries; ++i) {
        const bool in = random() % 4 == 0;
        ExplainItem e = make(ExplainItem::bank_entry, in ? amount(random) : -amount(random), i, random);
        e.deposit_in_transit = in;
        items.push_back(std::move(e));
    }
    for (int i = 1; i <= side_entries; ++i) items.push_back(make(ExplainItem::book_entry, random() % 3 == 0 ? amount(random) : -amount(random), i, random));
    for (int i = 1; i <= journal_lines; ++i) items.push_back(make(ExplainItem::journal_line, random() % 2 ? amount(random) : -amount(random), i, random));
    for (int i = 1; i <= statement_lines; ++i) {
        items.push_back(make(ExplainItem::statement_line, random() % 3 == 0 ? amount(random) : -amount(random), i, random));
    }
    return items;
}

std::vector<matching::SkippedItem> some_skipped() {
    std::vector<matching::SkippedItem> skipped;
    for (int i = 0; i < 200; ++i) skipped.push_back({i + 1, "Balance brought forward", "a summary", 12345 + i});
    return skipped;
}

void time_explain(benchmark::State& state, Cents difference, const std::vector<ExplainItem>& items) {
    const auto skipped = some_skipped();
    matching::Explanation e;
    for (auto _ : state) {
        e = matching::explain(difference, items, skipped);
        benchmark::DoNotOptimize(e.causes.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
    state.counters["causes"] = static_cast<double>(e.causes.size());
    state.counters["more_sums"] = static_cast<double>(e.more_sums);
}

// Larger than any three items together, and a multiple of 9, so that every
// item is tried as a swap too: each search runs to its end and finds nothing.
void BM_NothingExplains(benchmark::State& state) {
    time_explain(state, 999'999'999'999, full_items(1));
}
BENCHMARK(BM_NothingExplains)->Unit(benchmark::kMillisecond);

// Every item of one amount, weighing 50.00: twice that is explained by every
// two of them, three times by every three with two among the likeliest.
void BM_AllAlike(benchmark::State& state) {
    auto items = full_items(2);
    for (ExplainItem& i : items) {
        const bool minus = i.source == ExplainItem::book_entry || i.source == ExplainItem::journal_line;
        i.cents = minus ? -5000 : 5000;
        i.deposit_in_transit = false;
    }
    time_explain(state, 5000 * state.range(0), items);
}
BENCHMARK(BM_AllAlike)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Thousands of deposits in transit of the difference, on days all through the
// year, and money in on the statement none of whose twos or threes makes one.
void BM_DepositsNoBatchMakes(benchmark::State& state) {
    auto items = full_items(3);
    const Cents difference = 123'456'789;
    int n = 0;
    for (ExplainItem& i : items) {
        if (i.source != ExplainItem::bank_entry || n++ % 2 != 0) continue;
        i.cents = difference;
        i.deposit_in_transit = true;
        i.date = day_of_year(n);
    }
    time_explain(state, difference, items);
}
BENCHMARK(BM_DepositsNoBatchMakes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
