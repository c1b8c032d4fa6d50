/*
 * Exercises numbered, fixed-length records in files opened by path, and the byte comparison and
 * padding of text fields. The file tests prepare contents through a temporary folder, act through
 * RecordFile handles, and check the result through the handle or the folder. Records count from 1,
 * so record n starts at byte (n - 1) times the record length. Open files are state shared by all
 * handles, which is why the fixture closes them after each test.
 */
#include <gtest/gtest.h>

#include <array>

#include "common/record_file.h"
#include "common/text.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::Bytes;
using testing_support::TempDir;

// TearDown runs before the members are destroyed, so files a test left open are closed while dir
// still exists.
class RecordFileTest : public ::testing::Test {
protected:
    void TearDown() override { common::close_all_files(); }
    TempDir dir;
};

// The count is size divided by length, rounded, so a partial record may count: 12 bytes of 8 are
// 1.5 and give 2, while 20 are 2.5 and also give 2.
TEST_F(RecordFileTest, CountsRecordsWithHalvesToEven) {
    const std::pair<std::size_t, int> cases[] = {{0, 0}, {8, 1}, {12, 2}, {20, 2}, {28, 4}, {36, 4}, {44, 6}, {3, 0}, {4, 0}, {5, 1}};
    for (const auto& [size, count] : cases) {
        dir.write("F.IDX", Bytes(size, 'x'));
        common::RecordFile f = common::open_record_file(dir.path() + "\\F.IDX", 8);
        EXPECT_EQ(common::record_count(f), count) << size << " bytes";
        common::close_record_file(f);
    }
}

// Record numbers stop at 32767, the largest signed 16-bit value, though this file holds 40000
// records.
TEST_F(RecordFileTest, CountStopsAtTheLargestRecordNumber) {
    dir.write("BIG", Bytes(40000 * 8, 'x'));
    const common::RecordFile f = common::open_record_file(dir.path() + "\\BIG", 8);
    EXPECT_EQ(common::record_count(f), 32767);
}

TEST_F(RecordFileTest, ReadsPastTheEndAsZeroBytes) {
    dir.write("F", testing_support::bytes_of("AAAABBBBCC"));
    // The trailing dot stands for an empty extension: "F." opens the file F.
    const common::RecordFile f = common::open_record_file(dir.path() + "\\F.", 4);
    std::array<std::uint8_t, 4> buffer{9, 9, 9, 9};
    EXPECT_TRUE(common::read_record(f, 2, buffer));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), testing_support::bytes_of("BBBB"));
    // Record 3 starts at byte 8 and only two bytes are left. The rest must be zeroed, or the B's
    // of the previous read would show.
    EXPECT_TRUE(common::read_record(f, 3, buffer));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), (Bytes{'C', 'C', 0, 0}));
    EXPECT_TRUE(common::read_record(f, 9, buffer));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), (Bytes{0, 0, 0, 0}));
    // From record 2, three records: the result has its full 12 bytes although the file ends after
    // six of them.
    EXPECT_EQ(common::read_records(f, 2, 3), (Bytes{'B', 'B', 'B', 'B', 'C', 'C', 0, 0, 0, 0, 0, 0}));
}

TEST_F(RecordFileTest, RecordNumberBelowOneReadsNothing) {
    dir.write("F", testing_support::bytes_of("AAAA"));
    const common::RecordFile f = common::open_record_file(dir.path() + "\\F", 4);
    // The nines show whether a refused read touched the buffer.
    std::array<std::uint8_t, 4> buffer{9, 9, 9, 9};
    EXPECT_FALSE(common::read_record(f, 0, buffer));
    EXPECT_FALSE(common::read_record(f, -3, buffer));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), (Bytes{9, 9, 9, 9}));
}

TEST_F(RecordFileTest, MissingFileIsCreatedEmpty) {
    const common::RecordFile f = common::open_record_file(dir.path() + "\\NEW.IDX", 8);
    EXPECT_TRUE(common::is_open(f));
    EXPECT_EQ(common::record_count(f), 0);
    EXPECT_TRUE(dir.exists("NEW.IDX"));
    EXPECT_EQ(dir.read("NEW.IDX").size(), 0u);
}

TEST_F(RecordFileTest, WritesRecordsAtTheirPlace) {
    common::RecordFile f = common::open_record_file(dir.path() + "\\W", 4);
    // Record 2 goes first, into an empty file, so the write must land at byte 4 and leave room for
    // record 1.
    EXPECT_TRUE(common::write_records(f, 2, testing_support::bytes_of("BBBBCCCC")));
    EXPECT_TRUE(common::write_records(f, 1, testing_support::bytes_of("AAAA")));
    common::close_record_file(f);
    EXPECT_EQ(dir.read("W"), testing_support::bytes_of("AAAABBBBCCCC"));
}

TEST_F(RecordFileTest, ClosedOrUnopenedFilesBehaveAsEmpty) {
    dir.write("F", testing_support::bytes_of("AAAABBBB"));
    common::RecordFile f = common::open_record_file(dir.path() + "\\F", 4);
    // Copying a handle does not keep its file open: closing all files ends the copy too.
    const common::RecordFile kept = f;
    common::close_all_files();
    // A handle kept across "close all" must not reach a file opened later.
    const common::RecordFile later = common::open_record_file(dir.path() + "\\F", 4);
    std::array<std::uint8_t, 4> buffer{9, 9, 9, 9};
    for (const common::RecordFile h : {kept, common::RecordFile{}}) {
        EXPECT_FALSE(common::is_open(h));
        EXPECT_EQ(common::record_count(h), 0);
        EXPECT_FALSE(common::read_record(h, 1, buffer));
        EXPECT_FALSE(common::write_records(h, 1, testing_support::bytes_of("ZZZZ")));
    }
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), (Bytes{9, 9, 9, 9}));
    EXPECT_EQ(common::record_count(later), 2);
    // The refused writes of ZZZZ must not have reached the file through the later handle.
    EXPECT_EQ(dir.read("F"), testing_support::bytes_of("AAAABBBB"));
}

TEST_F(RecordFileTest, CreateEmptyCutsAnExistingFile) {
    dir.write("REPORT.TXT", testing_support::bytes_of("old contents"));
    // The lower-case name must find REPORT.TXT. A case-sensitive lookup would leave its 12 bytes
    // in place.
    const common::RecordFile f = common::create_empty_record_file(dir.path() + "\\report.txt", 1);
    EXPECT_TRUE(common::is_open(f));
    EXPECT_EQ(dir.read("REPORT.TXT").size(), 0u);
}

// Digits compare as characters, so "1000" comes before "999". The byte E9 must sort after "~",
// which fails if bytes are compared as signed. Results are exactly -1, 0 or 1.
TEST(CompareBytes, OrdersByUnsignedBytesShorterFirst) {
    const std::tuple<std::string, std::string, int> cases[] = {
        {"1000", "999", -1}, {"A", "a", -1}, {"9", "A", -1}, {"~~~~~~", "\xE9t", -1},
        {"ab", "abc", -1},   {"abc", "abc", 0}, {"", "", 0}, {"\x80", "\x7F", 1},
    };
    for (const auto& [a, b, sign] : cases) {
        EXPECT_EQ(common::compare_bytes(a, b), sign) << a << " vs " << b;
        EXPECT_EQ(common::compare_bytes(b, a), -sign) << b << " vs " << a;
    }
}

// The cut is silent: "1234567" in six columns loses its 7.
TEST(Fit, PadsAndCutsOnTheRight) {
    EXPECT_EQ(common::fit("12", 6), "12    ");
    EXPECT_EQ(common::fit("1234567", 6), "123456");
    EXPECT_EQ(common::fit("", 3), "   ");
}

}  // namespace
