/*
 * Checks how one side of a worksheet is read through its index file, using real files in temporary
 * directories. A test writes a data file and an index, opens the worksheet, and then asks for the
 * side's summary or takes entries by position. The index decides which data record a position
 * means, and a SideReading is passed from call to call. The files opened belong to shared state,
 * so they are closed after each test, and also between cases that open a worksheet of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/record_file.h"
#include "report/side_reader.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/state.h"

namespace {

using namespace testing_support;

class SideReaderTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so files left open by one test do not reach the next.
    void TearDown() override { common::close_all_files(); }
};

struct SummaryCase {
    const char* name;
    std::vector<Rec> data;
    // Raw bytes rather than index entries, so that lengths which are no whole number of records
    // can be tried.
    Bytes index;
    int count;
    common::Cents ending_balance;
};

TEST_F(SideReaderTest, SummaryCountsTheIndexAndFindsTheEndingBalance) {
    // The second record has a further amount of 3.00. The summary leaves it out and gives 12550,
    // unlike take_entry, which adds the two amounts.
    const std::vector<Rec> data{{"101", "Rent", "-40.00"}, {"~~~~~~", "", "125.50", "3.00"}, {"~~~~~~", "", "77.00"}};
    // Index records are 8 bytes long, so 20 bytes are 2.5 records and 28 are 3.5; halves go to the
    // even number, giving 2 and 4. Ending-balance entries numbered 0 or below are passed over, but
    // one past the data file ends the search with 0, even though a later entry names a stored
    // record.
    const SummaryCase cases[] = {
        {"no ending balance", data, index_file({{"101", 1}}), 1, 0},
        {"first ending-balance record, amount field alone", data,
         index_file({{"101", 1}, {"~~~~~~", 2}, {"~~~~~~", 3}}), 3, 12550},
        {"found by the index key, whatever the data key", data, index_file({{"~~~~~~", 1}}), 1, -4000},
        {"one naming no record is passed over", data, index_file({{"~~~~~~", 0}, {"~~~~~~", -3}, {"~~~~~~", 3}}), 3, 7700},
        {"one naming nothing, and no other", data, index_file({{"~~~~~~", 0}}), 1, 0},
        {"one past the data file reads zero bytes", data, index_file({{"~~~~~~", 9}, {"~~~~~~", 3}}), 2, 0},
        {"20 index bytes are 2 records", data, Bytes(20, ' '), 2, 0},
        {"28 index bytes are 4 records", data, Bytes(28, ' '), 4, 0},
        {"empty index", data, {}, 0, 0},
    };
    for (const auto& c : cases) {
        for (const char* prefix : {"BA", "BO"}) {
            TempDir dir;
            dir.write(std::string(prefix) + "1010", data_file(c.data));
            dir.write(std::string(prefix) + "1010.IDX", c.index);
            open_worksheet(dir, "1010");
            // Compared as std::string, since two char pointers would be compared by address.
            const int side = prefix == std::string("BA") ? worksheet::bank_side : worksheet::book_side;
            report::SideReading reading;
            const report::SideSummary summary = report::side_summary(reading, side);
            EXPECT_EQ(summary.count, c.count) << c.name << " " << prefix;
            EXPECT_EQ(summary.ending_balance, c.ending_balance) << c.name << " " << prefix;
            // Each pass opens a worksheet of the same name in another directory, and TearDown runs
            // only after the last pass, so the files are closed here.
            common::close_all_files();
        }
    }
}

TEST_F(SideReaderTest, SidesWithoutOpenFilesAreEmpty) {
    // Clears the worksheet state so that no side has files. The value 0 is tried as well as the
    // two named sides.
    worksheet::reset_state();
    for (const int side : {worksheet::bank_side, worksheet::book_side, 0}) {
        report::SideReading reading;
        const report::SideSummary summary = report::side_summary(reading, side);
        EXPECT_EQ(summary.count, 0) << side;
        EXPECT_EQ(summary.ending_balance, 0) << side;
        report::EntryView entry;
        EXPECT_FALSE(report::take_entry(reading, side, 1, entry)) << side;
    }
}

TEST_F(SideReaderTest, TakesTheEntryTheIndexNames) {
    TempDir dir;
    // The index reorders the data: position 1 names record 3. Record 0 names nothing and is not
    // taken, while record 4, one past the three stored, is taken as zero bytes. Key and text come
    // from the data record, so the index key Z does not appear.
    write_side(dir, "BO", "1010",
               {{"A", "first", "1.00"}, {"B", "A description of 22 ch", "12.50", "1.00"}, {"C", "third", "7"}},
               {{"C", 3}, {"B", 2}, {"X", 0}, {"Z", 4}});
    open_worksheet(dir, "1010");
    struct TakeCase {
        int position;
        bool taken;
        std::string key, description;
        common::Cents amount;
    };
    // Descriptions are cut or padded to 20 characters and keys padded to 6. The amount at position
    // 2 is 12.50 + 1.00 = 13.50.
    const TakeCase cases[] = {
        {1, true, "C     ", "third               ", 700},
        {2, true, "B     ", "A description of 22 ", 1350},
        {3, false, "", "", 0},
        {4, true, std::string(6, '\0'), std::string(20, '\0'), 0},
    };
    report::SideReading reading;
    for (const auto& c : cases) {
        report::EntryView entry;
        ASSERT_EQ(report::take_entry(reading, worksheet::book_side, c.position, entry), c.taken) << c.position;
        if (!c.taken) continue;
        EXPECT_EQ(entry.key, c.key) << c.position;
        EXPECT_EQ(entry.description, c.description) << c.position;
        EXPECT_EQ(entry.amount, c.amount) << c.position;
    }
}

// A last data record cut short (2.5 records count as 2) still gives the
// bytes it has, followed by zeros, as reading that record alone would.
TEST_F(SideReaderTest, APartialLastDataRecordGivesTheBytesItHas) {
    TempDir dir;
    Bytes data = data_file({{"A", "first", "1.00"}, {"B", "second", "2.00"}, {"C", "third", "3.00"}});
    // Data records are 52 bytes, so 130 bytes remain. The amount of record 3 is cut off entirely
    // and reads as 0.
    data.resize(2 * 52 + 26);  // record 3: its key and 20 bytes of description
    dir.write("BA1010", data);
    dir.write("BA1010.IDX", index_file({{"C", 3}, {"A", 1}}));
    open_worksheet(dir, "1010");
    report::SideReading reading;
    report::EntryView entry;
    ASSERT_TRUE(report::take_entry(reading, worksheet::bank_side, 1, entry));
    EXPECT_EQ(entry.key, "C     ");
    EXPECT_EQ(entry.description, "third" + std::string(15, ' '));
    EXPECT_EQ(entry.amount, 0);
    // Going back to a complete record after the partial one must give that record's own amount.
    ASSERT_TRUE(report::take_entry(reading, worksheet::bank_side, 2, entry));
    EXPECT_EQ(entry.amount, 100);
}

TEST_F(SideReaderTest, FollowsTheIndexAcrossALongSideInAnyOrder) {
    // More records than one read brings in, named back to front and then
    // jumping about, with the last possible record numbers in between.
    std::vector<Rec> data;
    for (int k = 1; k <= 1500; ++k) data.push_back({std::to_string(k), "d" + std::to_string(k), std::to_string(k) + ".00"});
    std::vector<Idx> index;
    for (int k = 1500; k >= 1; --k) index.push_back({"", k});
    // Adds 16 scattered record numbers, each within 1 to 1500: for k = 1, 7919 % 1500 + 1 = 420.
    for (int k = 1; k <= 1500; k += 97) index.push_back({"", (k * 7919) % 1500 + 1});
    index.push_back({"", 32767});
    // A stored record straight after one far past the end shows that the reader finds its way back
    // to the data.
    index.push_back({"", 1499});
    TempDir dir;
    write_side(dir, "BA", "1010", data, index);
    open_worksheet(dir, "1010");
    report::SideReading reading;
    ASSERT_EQ(report::side_count(worksheet::bank_side), static_cast<int>(index.size()));
    // One reading serves all 1518 positions, so whatever it keeps from earlier calls must not leak
    // into a later entry.
    for (std::size_t p = 0; p < index.size(); ++p) {
        report::EntryView entry;
        ASSERT_TRUE(report::take_entry(reading, worksheet::bank_side, static_cast<int>(p + 1), entry)) << p + 1;
        const int n = index[p].record_number;
        const bool stored = n <= static_cast<int>(data.size());
        // A number past the 1500 stored records is expected as zero bytes, not blanks; stored keys
        // and descriptions are padded with blanks to 6 and 20.
        const Rec expected = stored ? data[static_cast<std::size_t>(n - 1)] : Rec{std::string(6, '\0'), std::string(20, '\0'), ""};
        EXPECT_EQ(entry.key, stored ? (expected.key + "      ").substr(0, 6) : expected.key) << p + 1;
        EXPECT_EQ(entry.description, stored ? (expected.description + std::string(20, ' ')).substr(0, 20) : expected.description)
            << p + 1;
        EXPECT_EQ(entry.amount, stored ? n * 100 : 0) << p + 1;
    }
}

}  // namespace
