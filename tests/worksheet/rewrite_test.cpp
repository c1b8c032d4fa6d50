/*
 * Exercises worksheet::rewrite_worksheet, which saves the worksheet in memory to a data file and
 * an index for the bank side (BA) and for the book side (BO). The tests open an account in a
 * temporary directory, change the lists in worksheet::state() directly or through the entry
 * functions, rewrite or close, and then compare raw bytes, file names or a second load. Later
 * tests start from files left behind by an interrupted rewrite, and from amounts too long for a
 * list line. The state is shared by the whole program, so each test opens an account or resets the
 * state before it relies on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/controls.h"
#include "common/record_file.h"
#include "platform/headless/headless.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/entries.h"
#include "worksheet/rewrite.h"
#include "worksheet/load.h"
#include "worksheet/open_account.h"
#include "worksheet/records.h"
#include "worksheet/state.h"

namespace {

using namespace testing_support;

class RewriteTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so files a test left open are closed while
    // dir still exists.
    void TearDown() override { common::close_all_files(); }
    TempDir dir;
};

// Written out by hand from the record layouts.
const std::string ending_record = std::string("~~~~~~") + "Ending Balance        " + "1000.00     " + "            ";
// Field widths are 6 for the key, 22 for the description and 12 for each of two amounts, 52 bytes
// in all. The second amount stays blank here.
const std::string check_record = std::string("1001  ") + "Rent                  " + "-125.00     " + "            ";
const std::string deposit_record = std::string("DP0115") + "Deposit               " + "0.00        " + "            ";

// An index record is the key followed by a two-byte record number, low byte first: "1001  " and 2
// give 31 30 30 31 20 20 02 00. The key must already be padded to six characters, and the zero
// high byte limits n to 255.
Bytes index_bytes(const std::string& key6, int n) {
    Bytes b = bytes_of(key6);
    b.push_back(static_cast<std::uint8_t>(n));
    b.push_back(0);
    return b;
}

Bytes concat(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(RewriteTest, WritesEachSideInLineOrderWithConsecutiveRecordNumbers) {
    open_worksheet(dir, "1010");
    auto& bank = worksheet::state().bank;
    // The lines are set directly, without the entry functions, so a line with a blank key can
    // stand in the middle. It must be skipped without using up a number: Rent is record 2 and
    // Deposit is record 3, not 4. Deposit also shows that a zero amount is still written.
    bank.lines = {
        line("~~~~~~", "Ending Balance", "1000.00"),
        line("1001", "Rent", "-125.00"),
        line("", "Blank key line", "5.00"),
        line("DP0115", "Deposit", "0.00"),
    };
    worksheet::rewrite_worksheet();
    EXPECT_EQ(hex(dir.read("BA1010")), hex(bytes_of(ending_record + check_record + deposit_record)));
    EXPECT_EQ(hex(dir.read("BA1010.IDX")),
              hex(concat({index_bytes("~~~~~~", 1), index_bytes("1001  ", 2), index_bytes("DP0115", 3)})));
    // A side without lines still gets both its files, each of length zero.
    EXPECT_EQ(dir.read("BO1010").size(), 0u);
    EXPECT_EQ(dir.read("BO1010.IDX").size(), 0u);
    // The exact list of names also proves that no lock, marker or half-way file remains.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX"}));
}

TEST_F(RewriteTest, AmountTextIsTrimmedAndLeftJustified) {
    open_worksheet(dir, "1010");
    worksheet::state().book.lines = {line("1", "x", "-125.00"), "2      y                      123456789."};
    // Guards the line typed by hand above: its amount must start at column 30 and fill the last
    // ten of 40 characters.
    ASSERT_EQ(worksheet::state().book.lines[1].size(), 40u);
    worksheet::rewrite_worksheet();
    const Bytes data = dir.read("BO1010");
    ASSERT_EQ(data.size(), 104u);
    // The range covers both amount fields, bytes 28 to 51 of the record, so it also checks that
    // the second one is blank. The next record starts at byte 52, which puts its amounts at 52 +
    // 28 = 80.
    EXPECT_EQ(std::string(data.begin() + 28, data.begin() + 52), "-125.00                 ");
    EXPECT_EQ(std::string(data.begin() + 80, data.begin() + 104), "123456789.              ");
}

TEST_F(RewriteTest, KeysWithNulsAreWrittenAsTheyStand) {
    open_worksheet(dir, "1010");
    // The literal is split because "\012" would be read as one octal escape. The explicit length 6
    // is needed since the key starts and ends with a NUL, where a plain C string would stop.
    const std::string key("\0" "12  \0", 6);
    // The second line's key is nothing but NULs and counts as blank, so the index expected below
    // holds one record. NULs beside other characters are kept and not turned into blanks.
    worksheet::state().bank.lines = {key + line("", "x", "1.00").substr(6), std::string(6, '\0') + line("", "y", "2.00").substr(6)};
    worksheet::rewrite_worksheet();
    EXPECT_EQ(dir.read("BA1010.IDX"), concat({bytes_of(key), Bytes{1, 0}}));
}

TEST_F(RewriteTest, RoundTripKeepsTheWorksheet) {
    // The dot in account 10.10 becomes a dollar sign in its file names.
    write_side(dir, "BA", "10$10", {{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-125.00"}, {"DP0115", "Deposit", "300.00"}});
    write_side(dir, "BO", "10$10", {{"~~~~~~", "", "1175.00"}, {"ADJ", "Fee", "-0.50"}});
    open_worksheet(dir, "10.10");
    std::string key = "1002";
    worksheet::add_or_replace_entry(worksheet::bank_side, key, "Phone", "-42.10");
    key = "ADJ";
    worksheet::delete_entry(worksheet::book_side, key);
    // Copies, taken before the rewrite, because opening the account again refills the same lists.
    const auto bank = worksheet::state().bank.lines;
    const auto book = worksheet::state().book.lines;
    worksheet::rewrite_worksheet();

    open_worksheet(dir, "10.10");
    EXPECT_EQ(worksheet::state().bank.lines, bank);
    EXPECT_EQ(worksheet::state().book.lines, book);
    // 1000.00 - 125.00 + 300.00 - 42.10 = 1132.90. The book side is back at 1175.00 because its
    // -0.50 adjustment was deleted.
    EXPECT_EQ(headless::text(controls::bank_balance), "1132.90");
    EXPECT_EQ(headless::text(controls::book_balance), "1175.00");
    // Held while open; the hold goes with the rewrite.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"BA10$10", "BA10$10.IDX", "BA10$10.lock", "BO10$10", "BO10$10.IDX"}));
    worksheet::rewrite_worksheet();
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"BA10$10", "BA10$10.IDX", "BO10$10", "BO10$10.IDX"}));
}

TEST_F(RewriteTest, ZeroAmountsAreWrittenOnceMoreThenDropped) {
    open_worksheet(dir, "1010");
    std::string key = "5";
    worksheet::add_or_replace_entry(worksheet::bank_side, key, "zero", "0");
    worksheet::rewrite_worksheet();
    // One record of 52 bytes: the rewrite itself does not filter zero amounts.
    EXPECT_EQ(dir.read("BA1010").size(), 52u);
    open_worksheet(dir, "1010");
    // Loading is what drops the zero entry, so the next rewrite has nothing left to write and the
    // file shrinks to zero bytes.
    EXPECT_TRUE(worksheet::state().bank.lines.empty());
    worksheet::rewrite_worksheet();
    EXPECT_EQ(dir.read("BA1010").size(), 0u);
}

TEST_F(RewriteTest, NoWorksheetFlagTouchesNothingAndIsCleared) {
    worksheet::reset_state();
    auto& ws = worksheet::state();
    // Folder and account are filled in so that the flag alone can be what keeps the rewrite from
    // creating files.
    ws.folder = dir.path();
    ws.chosen_account = "1010";
    ws.no_worksheet = true;
    worksheet::rewrite_worksheet();
    EXPECT_TRUE(dir.names().empty());
    EXPECT_FALSE(ws.no_worksheet);
}

TEST_F(RewriteTest, AWorksheetThatWasNotReadIsNotOverwritten) {
    write_side(dir, "BA", "1010", {{"1", "x", "5.00"}});
    write_side(dir, "BO", "1010", {{"2", "y", "6.00"}});
    // Taken before the account is opened, so that a change made by loading would show up as well
    // as one made by the rewrite.
    const Bytes before_data = dir.read("BO1010");
    const Bytes before_index = dir.read("BO1010.IDX");
    // Another holder keeps the book index while the account is opened.
    auto held = common::open_record_file(dir.path() + "\\BO1010.IDX", 8);
    open_worksheet(dir, "1010", true);
    // The rest of the test means something only if loading really failed; otherwise unchanged
    // files would prove nothing.
    ASSERT_FALSE(worksheet::state().may_write_back);
    worksheet::rewrite_worksheet();  // also closes the holder: it went through the same table
    EXPECT_EQ(dir.read("BO1010"), before_data);
    EXPECT_EQ(dir.read("BO1010.IDX"), before_index);
    // The bank files were not held, yet they too must stay as they were: one unreadable file stops
    // the writing of both sides.
    EXPECT_EQ(dir.read("BA1010"), data_file({{"1", "x", "5.00"}}));
    (void)held;
}

TEST_F(RewriteTest, LeavesNoFileOpen) {
    open_worksheet(dir, "1010");
    worksheet::rewrite_worksheet();
    for (const auto* name : {"\\BA1010.", "\\BO1010.", "\\BA1010.IDX", "\\BO1010.IDX"}) {
        // A file still held by the rewrite would refuse this second opening. The record length of
        // 8 does not matter for the data files, as nothing is read from them.
        auto f = common::open_record_file(dir.path() + name, 8);
        EXPECT_TRUE(common::is_open(f)) << name;
        common::close_record_file(f);
    }
}

TEST_F(RewriteTest, LoadingFinishesARewriteWhoseNewFilesWereComplete) {
    write_side(dir, "BA", "1010", {{"1", "old", "5.00"}});
    // New files complete and marked ready, but only one moved into place.
    dir.write("BA1010.data-new", data_file({{"1", "new", "7.00"}}));
    // The bank side still has both new files waiting, while the book side has its data in place
    // and only its index to move. Loading has to finish each file on its own, whatever the others
    // have reached.
    dir.write("BA1010.index-new", index_file({{"1", 1}}));
    dir.write("BO1010", data_file({{"2", "book", "1.00"}}));
    dir.write("BO1010.index-new", index_file({{"2", 1}}));
    // The marker has no content; its presence tells loading to go forward with the new files
    // instead of discarding them.
    dir.write("BA1010.rewrite-ready", {});
    open_worksheet(dir, "1010");
    EXPECT_EQ(worksheet::state().bank.lines, std::vector<std::string>{line("1", "new", "7.00")});
    EXPECT_EQ(worksheet::state().book.lines, std::vector<std::string>{line("2", "book", "1.00")});
    // The new files and the marker are used up. The lock remains because the account is still
    // open.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"BA1010", "BA1010.IDX", "BA1010.lock", "BO1010", "BO1010.IDX"}));
}

TEST_F(RewriteTest, LoadingDiscardsTheNewFilesOfAnUnfinishedRewrite) {
    write_side(dir, "BA", "1010", {{"1", "old", "5.00"}});
    // Without the ready marker the new file cannot be taken as complete, so the old record of 5.00
    // must win.
    dir.write("BA1010.data-new", bytes_of("half"));
    open_worksheet(dir, "1010");
    EXPECT_EQ(worksheet::state().bank.lines, std::vector<std::string>{line("1", "old", "5.00")});
    EXPECT_FALSE(dir.exists("BA1010.data-new"));
}

// The entries of a side's files that loading keeps, each as its key and its
// value in cents, read through the index as loading reads them.
std::vector<std::pair<std::string, common::Cents>> stored_values(const TempDir& dir, const std::string& prefix) {
    const Bytes data = dir.read(prefix + "1010");
    const Bytes index = dir.read(prefix + "1010.IDX");
    std::vector<std::pair<std::string, common::Cents>> values;
    // Steps through whole index records; a shorter remainder at the end is ignored.
    for (std::size_t at = 0; at + worksheet::index_record_length <= index.size(); at += worksheet::index_record_length) {
        const auto entry = worksheet::decode_index_record(std::span(index).subspan(at, worksheet::index_record_length));
        // Record numbers start at 1, so number 3 begins at byte (3 - 1) * 52 = 104. For number 0
        // the cast wraps round, but the next line tests the number first and never uses that
        // offset.
        const auto from = static_cast<std::size_t>(entry.record_number - 1) * worksheet::data_record_length;
        if (entry.record_number < 1 || from + worksheet::data_record_length > data.size()) continue;
        const auto record = worksheet::decode_data_record(std::span(data).subspan(from, worksheet::data_record_length));
        // A zero amount is left out as loading leaves it out, except for the ending balance, where
        // 0 is a real value.
        if (record.amount == 0 && record.key != worksheet::ending_key) continue;
        values.emplace_back(std::string(record.key), record.amount);
    }
    // Sorting makes the comparison independent of file and index order. Duplicates stay, so an
    // entry the index names twice has to come back twice.
    std::sort(values.begin(), values.end());
    return values;
}

// Opening an account and leaving it changes no value an entry holds, also
// when its list line shows the amount cut: the entry's own amount is written
// back ("#.00" where the 12-column field holds it, else both fields as they
// were), and so it stays through later rewrites while its line is not
// replaced.
TEST_F(RewriteTest, OpenAndLeaveKeepEveryEntrysValue) {
    // Data and index are given separately so that a case can put them in different orders, name a
    // record twice or point to none.
    struct Case {
        const char* name;
        std::vector<Rec> data;
        std::vector<Idx> index;
    };
    // The list line has ten characters for an amount. 12345678.91 needs eleven, so its last cent
    // is cut; 1e10 written as 10000000000.00 needs 14 and does not even fit the 12-character
    // field.
    const Case cases[] = {
        {"1e10, whose #.00 text is longer than its field", {{"A", "", "1e10"}}, {{"A", 1}}},
        {"a last cent the line cannot show", {{"A", "a", "12345678.91"}}, {{"A", 1}}},
        {"a negative amount cut in its line", {{"N", "n", "-1234567.89"}, {"P", "p", "5.00"}}, {{"N", 1}, {"P", 2}}},
        {"second amounts", {{"1", "a", "12.50", "1.00"}, {"2", "b", "12.50", "-2.50"}, {"3", "c", "", "3.00"}},
         {{"1", 1}, {"2", 2}, {"3", 3}}},
        {"a cut amount made of both fields", {{"B", "b", "99999999.99", "99999999.99"}}, {{"B", 1}}},
        {"a cut amount of both fields longer than a field", {{"C", "c", "9e11", "1.5"}}, {{"C", 1}}},
        {"zero amounts and an ending balance of 0", {{"Z", "z", "0.00"}, {"~~~~~~", "x", "0.00"}, {"Y", "y", "1.00", "-1.00"}},
         {{"Z", 1}, {"~~~~~~", 2}, {"Y", 3}}},
        {"a cut ending balance", {{"~~~~~~", "", "123456789.12"}, {"1", "a", "-1.00"}}, {{"~~~~~~", 1}, {"1", 2}}},
        {"amount texts read by their leading number", {{"A", "a", "12.50-"}, {"B", "b", "1,234.00"}, {"C", "c", " 7"}},
         {{"A", 1}, {"B", 2}, {"C", 3}}},
        {"index order other than file order", {{"C", "c", "3e9"}, {"A", "a", "1.00"}, {"~~~~~~", "", "5e9"}},
         {{"~~~~~~", 3}, {"C", 1}, {"A", 2}}},
        {"records no index names, or named twice", {{"A", "a", "2e9"}, {"B", "b", "1.00"}}, {{"A", 1}, {"A", 1}, {"X", 0}, {"Y", 9}}},
    };
    for (const auto& c : cases) {
        for (const std::string prefix : {"BA", "BO"}) {
            // Each case and side gets its own directory, so no file of an earlier round is read.
            TempDir fresh;
            write_side(fresh, prefix, "1010", c.data, c.index);
            const auto before = stored_values(fresh, prefix);
            open_worksheet(fresh, "1010");
            worksheet::close_account();
            EXPECT_EQ(stored_values(fresh, prefix), before) << c.name << " " << prefix;

            // A change elsewhere on the side, one that moves the ending balance
            // too, and leaving once more.
            open_worksheet(fresh, "1010");
            const int side = prefix == "BA" ? worksheet::bank_side : worksheet::book_side;
            // No case uses this key, so the call adds an entry and replaces none. Strings compare
            // as unsigned bytes, which sorts 0xFF even after the tildes of the ending balance.
            std::string key = "\xFF";
            ASSERT_TRUE(worksheet::add_or_replace_entry(side, key, "after all", "1.00"));
            worksheet::close_account();
            auto expected = before;
            // The key comes back padded to six characters and the amount in cents, 1.00 as 100.
            expected.emplace_back("\xFF     ", 100);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(stored_values(fresh, prefix), expected) << c.name << " " << prefix << ", after a change";
        }
    }
}

// The very bytes of a record whose amount only the record can hold come back.
TEST_F(RewriteTest, ARecordWhoseAmountNoLineHoldsIsWrittenAsItWasRead) {
    // 1 + 27 bytes reach the amount field at byte 28; 4 + 20 more fill both amount fields and
    // complete the 52.
    const Bytes record = bytes_of("A" + std::string(27, ' ') + "1e10" + std::string(20, ' '));
    dir.write("BA1010", record);
    dir.write("BA1010.IDX", bytes_of(std::string("A     ") + '\x01' + '\0'));
    open_worksheet(dir, "1010");
    // The line shows the first ten characters of 10000000000.00 and so reads as a tenth of the
    // value. Writing back from the line would store that smaller amount.
    EXPECT_EQ(worksheet::state().bank.lines, std::vector<std::string>{"A" + std::string(29, ' ') + "1000000000"});
    worksheet::close_account();
    EXPECT_EQ(hex(dir.read("BA1010")), hex(record));
}

// Replacing such an entry makes the new amount its own, as for any other;
// a deleted one is gone.
TEST_F(RewriteTest, AReplacedEntryTakesItsNewAmount) {
    // Neither amount fits its list line, so both entries carry an amount of their own that
    // replacing and deleting have to get rid of.
    write_side(dir, "BA", "1010", {{"A", "a", "12345678.91"}, {"B", "b", "9e10"}});
    open_worksheet(dir, "1010");
    std::string key = "A";
    ASSERT_TRUE(worksheet::add_or_replace_entry(worksheet::bank_side, key, "a", "2.00"));
    key = "B";
    ASSERT_TRUE(worksheet::delete_entry(worksheet::bank_side, key));
    worksheet::close_account();
    EXPECT_EQ(stored_values(dir, "BA"), (std::vector<std::pair<std::string, common::Cents>>{{"A     ", 200}}));
    // Compared as bytes too: the new record must have the plain form of 2.00, with nothing of the
    // old amount text left.
    EXPECT_EQ(dir.read("BA1010"), data_file({{"A", "a", "2.00"}}));
}

}  // namespace
