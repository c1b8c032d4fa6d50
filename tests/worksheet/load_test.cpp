#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/controls.h"
#include "common/record_file.h"
#include "platform/headless/headless.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/load.h"
#include "worksheet/state.h"

namespace {

using namespace controls;
using namespace testing_support;

struct LoadCase {
    const char* name;
    std::vector<Rec> data;
    std::vector<Idx> index;
    std::vector<std::string> lines;
    std::string balance;
};

class LoadTest : public ::testing::Test {
protected:
    void TearDown() override { common::close_all_files(); }
    TempDir dir;
};

TEST_F(LoadTest, ReadsEachSideThroughItsIndex) {
    const LoadCase cases[] = {
        {"zero amount dropped", {{"1234", "Rent", "0.00"}}, {{"1234", 1}}, {}, "0.00"},
        {"ending balance kept with its own description",
         {{"~~~~~~", "whatever", "0.00"}}, {{"~~~~~~", 1}}, {line("~~~~~~", "Ending Balance", "0.00")}, "0.00"},
        {"second amount added", {{"1", "a", "12.50", "1.00"}}, {{"1", 1}}, {line("1", "a", "13.50")}, "13.50"},
        {"second amount negative", {{"1", "a", "12.50", "-2.50"}}, {{"1", 1}}, {line("1", "a", "10.00")}, "10.00"},
        {"amounts cancelling out", {{"1", "a", "12.50", "-12.50"}}, {{"1", 1}}, {}, "0.00"},
        {"second amount 0 or blank", {{"1", "a", "12.50", "0"}, {"2", "b", "1.00", ""}},
         {{"1", 1}, {"2", 2}}, {line("1", "a", "12.50"), line("2", "b", "1.00")}, "13.50"},
        {"blank amount counts 0", {{"1", "a", "", "3.00"}}, {{"1", 1}}, {line("1", "a", "3.00")}, "3.00"},
        {"record numbers followed, not positions",
         {{"C", "c", "3.00"}, {"A", "a", "1.00"}, {"B", "b", "2.00"}}, {{"B", 3}, {"C", 1}, {"A", 2}},
         {line("A", "a", "1.00"), line("B", "b", "2.00"), line("C", "c", "3.00")}, "6.00"},
        {"line order from any index order",
         {{"999", "x", "-1.00"}, {"~~~~~~", "", "500.00"}, {"1000", "y", "-2.00"}, {"DP0115", "d", "50.00"}},
         {{"DP0115", 4}, {"999", 1}, {"1000", 3}, {"~~~~~~", 2}},
         {line("~~~~~~", "Ending Balance", "500.00"), line("1000", "y", "-2.00"), line("999", "x", "-1.00"),
          line("DP0115", "d", "50.00")}, "547.00"},
        {"record number below 1 is no entry", {{"A", "a", "1.00"}}, {{"A", 0}, {"A", -5}, {"A", 1}},
         {line("A", "a", "1.00")}, "1.00"},
        {"record beyond the data file is dropped", {{"A", "a", "1.00"}}, {{"A", 1}, {"Z", 7}},
         {line("A", "a", "1.00")}, "1.00"},
        {"data records no index names are ignored", {{"A", "a", "1.00"}, {"B", "b", "2.00"}}, {{"B", 2}},
         {line("B", "b", "2.00")}, "2.00"},
        {"a key held twice loads twice", {{"A", "a", "1.00"}, {"A", "a", "1.00"}}, {{"A", 1}, {"A", 2}},
         {line("A", "a", "1.00"), line("A", "a", "1.00")}, "2.00"},
        {"stored amount out of range", {{"A", "a", "1e400"}, {"B", "b", "9e99", "-9e99"}, {"C", "c", "123456789.00"}},
         {{"A", 1}, {"B", 2}, {"C", 3}}, {"C      c" + std::string(22, ' ') + "123456789."}, "123456789.00"},
        {"amount text read by its leading number", {{"A", "a", "12.50-"}, {"B", "b", "1,234.00"}},
         {{"A", 1}, {"B", 2}}, {line("A", "a", "12.50"), line("B", "b", "1.00")}, "13.50"},
    };
    for (const auto& c : cases) {
        for (const std::string prefix : {"BA", "BO"}) {
            TempDir fresh;
            write_side(fresh, prefix, "1010", c.data, c.index);
            open_worksheet(fresh, "1010");
            const auto& side = prefix == "BA" ? worksheet::state().bank : worksheet::state().book;
            EXPECT_EQ(side.lines, c.lines) << c.name << " " << prefix;
            EXPECT_EQ(headless::rows(side.list), c.lines) << c.name << " " << prefix;
            EXPECT_EQ(headless::text(side.balance_label), c.balance) << c.name << " " << prefix;
            const auto& other = prefix == "BA" ? worksheet::state().book : worksheet::state().bank;
            EXPECT_TRUE(other.lines.empty()) << c.name;
            EXPECT_EQ(headless::text(other.balance_label), "0.00") << c.name;
            common::close_all_files();
        }
    }
}

// Loading reads only the records a data file holds; past them an index
// names zero bytes, which make no entry.
TEST_F(LoadTest, APartialLastDataRecordIsReadAndRecordsPastItAreNone) {
    Bytes data = data_file({{"1", "x", "5.00"}});
    const Bytes partial = bytes_of("~~~~~~Sta");
    data.insert(data.end(), partial.begin(), partial.end());
    dir.write("BA1010", data);
    dir.write("BA1010.IDX", index_file({{"~~~~~~", 2}, {"Z", 3}, {"Y", 32767}, {"1", 1}}));
    open_worksheet(dir, "1010");
    EXPECT_EQ(worksheet::state().bank.lines,
              (std::vector<std::string>{line("~~~~~~", "Ending Balance", "0.00"), line("1", "x", "5.00")}));
    EXPECT_EQ(headless::text(bank_balance), "5.00");
}

TEST_F(LoadTest, AbsurdStoredAmountsNeitherCrashNorWrapRound) {
    write_side(dir, "BA", "1010", {{"A", "", "9E16"}, {"B", "", "9E16"}, {"C", "", "-9E16"}, {"D", "", "-9E16"}, {"E", "", "-9E16"}});
    open_worksheet(dir, "1010");
    EXPECT_EQ(worksheet::state().bank.lines.size(), 5u);
    EXPECT_EQ(worksheet::state().bank.balance, -9'000'000'000'000'000'000);  // past the edge on the way, not at the end
}

// Sums that pass the 64-bit edge on the way are exact whatever the index's
// order, and so the same before and after a rewrite puts the entries in line
// order; only a total beyond the range stops at its edge.
TEST_F(LoadTest, TheBalanceOfAbsurdAmountsDoesNotDependOnTheIndexOrder) {
    const std::vector<Rec> data{{"A", "", "9E16"}, {"B", "", "9E16"}, {"C", "", "-9E16"}};
    struct Case {
        const char* name;
        std::vector<Idx> index;
        common::Cents balance;
    };
    const Case cases[] = {
        {"past the edge, then back", {{"A", 1}, {"B", 2}, {"C", 3}}, 9'000'000'000'000'000'000},
        {"back first", {{"C", 3}, {"A", 1}, {"B", 2}}, 9'000'000'000'000'000'000},
        {"back between", {{"A", 1}, {"C", 3}, {"B", 2}}, 9'000'000'000'000'000'000},
        {"a total above the range", {{"A", 1}, {"B", 2}}, INT64_MAX},
        {"a total below the range", {{"C", 3}, {"C", 3}}, INT64_MIN},
    };
    for (const auto& c : cases) {
        TempDir fresh;
        write_side(fresh, "BA", "1010", data, c.index);
        open_worksheet(fresh, "1010");
        EXPECT_EQ(worksheet::state().bank.balance, c.balance) << c.name;
    }
}

TEST_F(LoadTest, MissingFilesAreCreatedEmpty) {
    open_worksheet(dir, "10.10");
    EXPECT_EQ(worksheet::state().chosen_account, "10$10 ");
    EXPECT_TRUE(worksheet::state().may_write_back);
    for (const auto* name : {"BA10$10", "BO10$10", "BA10$10.IDX", "BO10$10.IDX"}) {
        EXPECT_TRUE(dir.exists(name)) << name;
        EXPECT_EQ(dir.read(name).size(), 0u) << name;
    }
    EXPECT_EQ(headless::text(bank_balance), "0.00");
    EXPECT_EQ(headless::text(book_balance), "0.00");
}

TEST_F(LoadTest, FilesMatchWithoutRegardToCase) {
    write_side(dir, "ba", "ab12", {{"1", "x", "5.00"}});
    open_worksheet(dir, "AB12");
    EXPECT_EQ(worksheet::state().bank.lines, std::vector<std::string>{line("1", "x", "5.00")});
    EXPECT_FALSE(dir.exists("BAAB12"));
}

TEST_F(LoadTest, LoadingTwiceShowsEachEntryOnce) {
    write_side(dir, "BA", "1010", {{"1", "x", "5.00"}, {"~~~~~~", "", "9.00"}});
    open_worksheet(dir, "1010");
    common::close_all_files();
    auto& ws = worksheet::state();
    ws.chosen_account = "1010";
    worksheet::load_worksheet(dir.path(), ws.chosen_account);
    EXPECT_EQ(ws.bank.lines.size(), 2u);
    EXPECT_EQ(headless::rows(bank_list).size(), 2u);
    EXPECT_EQ(headless::text(bank_balance), "14.00");
}

TEST_F(LoadTest, FilesStayOpenAndUnshared) {
    open_worksheet(dir, "1010");
    // Held without sharing: the module itself cannot open them a second time.
    const auto again = common::open_record_file(dir.path() + "\\BA1010.IDX", 8);
    EXPECT_FALSE(common::is_open(again));
    EXPECT_TRUE(common::is_open(worksheet::state().bank.index));
}

TEST_F(LoadTest, AFileThatCannotBeOpenedLeavesTheWorksheetUnread) {
    write_side(dir, "BA", "1010", {{"1", "x", "5.00"}});
    const auto held = common::open_record_file(dir.path() + "\\BO1010.IDX", 8);
    open_worksheet(dir, "1010", true);
    auto& ws = worksheet::state();
    EXPECT_FALSE(ws.may_write_back);
    EXPECT_EQ(ws.bank.lines.size(), 1u);
    EXPECT_TRUE(ws.book.lines.empty());
    (void)held;
}

}  // namespace
