// The rewrite over a disk that fails part-way: the old worksheet or the new
// one, never a mixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/record_file.h"
#include "platform/faulty/faulty.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/entries.h"
#include "worksheet/rewrite.h"
#include "worksheet/state.h"

namespace {

using namespace testing_support;

const std::vector<Rec> old_bank = {{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-125.00"}};
const std::vector<Rec> old_book = {{"~~~~~~", "", "875.00"}};

class RewriteFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        faulty::reset();
        write_side(dir, "BA", "1010", old_bank);
        write_side(dir, "BO", "1010", old_book);
        for (const auto* name : {"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX"}) before.push_back(dir.read(name));
    }
    void TearDown() override {
        faulty::reset();
        common::close_all_files();
    }

    // Opens the account and changes both sides in memory.
    void work() {
        open_worksheet(dir, "1010");
        std::string key = "1002";
        worksheet::add_or_replace_entry(worksheet::bank_side, key, "Phone", "-40.00");
        key = "ADJ";
        worksheet::add_or_replace_entry(worksheet::book_side, key, "Fee", "-0.50");
    }

    bool files_unchanged() const {
        std::vector<Bytes> now;
        for (const auto* name : {"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX"}) now.push_back(dir.read(name));
        return now == before;
    }

    TempDir dir;
    std::vector<Bytes> before;
};

TEST_F(RewriteFaultTest, AFailingWriteLeavesTheOldFilesAsTheyWere) {
    // Count the writes of one good rewrite, then fail each one in turn.
    work();
    faulty::reset();
    TempDir probe;
    worksheet::state().data_directory = probe.path();
    worksheet::rewrite_worksheet();
    const int writes = faulty::writes();
    ASSERT_GT(writes, 0);

    for (int n = 0; n < writes; ++n) {
        work();
        faulty::reset();
        faulty::fail_write_after(n);
        worksheet::rewrite_worksheet();
        faulty::reset();
        EXPECT_TRUE(files_unchanged()) << "write " << n + 1 << " failed";
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX"})) << n;
    }
}

TEST_F(RewriteFaultTest, AFailingFlushLeavesTheOldFilesAsTheyWere) {
    work();
    faulty::fail_flush_after(2);
    worksheet::rewrite_worksheet();
    faulty::reset();
    EXPECT_TRUE(files_unchanged());
    open_worksheet(dir, "1010");
    EXPECT_EQ(worksheet::state().bank.lines.size(), 2u);
}

TEST_F(RewriteFaultTest, AnInterruptedMoveIsFinishedAtTheNextOpening) {
    for (int n = 0; n < 4; ++n) {
        work();
        const auto bank = worksheet::state().bank.lines;
        const auto book = worksheet::state().book.lines;
        faulty::fail_replace_after(n);
        worksheet::rewrite_worksheet();
        faulty::reset();

        open_worksheet(dir, "1010");
        EXPECT_EQ(worksheet::state().bank.lines, bank) << n << " files moved before the failure";
        EXPECT_EQ(worksheet::state().book.lines, book) << n;
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX"})) << n;

        // Back to the old worksheet for the next round.
        common::close_all_files();
        write_side(dir, "BA", "1010", old_bank);
        write_side(dir, "BO", "1010", old_book);
    }
}

TEST_F(RewriteFaultTest, AWorksheetFileThatCannotBeCreatedChangesNothing) {
    work();
    faulty::fail_open_matching("BO1010.index-new");
    worksheet::rewrite_worksheet();
    faulty::reset();
    EXPECT_TRUE(files_unchanged());
}

}  // namespace
