// The rewrite over a disk that fails part-way: the old worksheet or the new
// one, never a mixture.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/record_file.h"
#include "platform/faulty/faulty.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/account_hold.h"
#include "worksheet/entries.h"
#include "worksheet/open_account.h"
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

// Each step of the rewrite fails in turn (on a disk that keeps failing once
// it has begun to): the rewrite says which file and the system's reason, and
// the old worksheet stands, or, once a new file is in place, the next
// opening puts the rest there. The account is let go, nothing left beside.
// A companion of the rewrite is old with the old worksheet, new with the new.
TEST_F(RewriteFaultTest, EveryStepThatFailsIsToldAndLeavesTheOldWorksheetOrTheNew) {
    struct Step {
        const char* name;
        void (*arm)(int, int);
        int (*calls)();
        int error;
    };
    const Step steps[] = {
        {"write", faulty::fail_write_after, faulty::writes, ENOSPC},
        {"sync", faulty::fail_flush_after, faulty::flushes, EIO},
        {"close", faulty::fail_close_after, faulty::closes, EDQUOT},
        {"rename", faulty::fail_replace_after, faulty::replaces, EROFS},
    };
    const Bytes old_log = bytes_of("one change\n");
    const Bytes new_log = bytes_of("one change\nand another\n");
    for (const bool with_companion : {false, true}) {
    std::vector<std::string> names{"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX"};
    if (with_companion) {
        dir.write("history.log", old_log);
        names.insert(names.begin() + 4, "history.log");
    }
    const auto companions = [&](const std::string& folder) {
        return with_companion ? std::vector<worksheet::Companion>{{folder + "\\history.log", new_log}} : std::vector<worksheet::Companion>{};
    };
    for (const Step& step : steps) {
        // Count the calls of one good rewrite, then fail each one in turn.
        work();
        faulty::reset();
        TempDir probe;
        worksheet::state().folder = probe.path();
        ASSERT_FALSE(worksheet::rewrite_worksheet(companions(probe.path())));
        const int calls = step.calls();
        ASSERT_GT(calls, 0) << step.name;

        for (int n = 0; n < calls; ++n) {
            SCOPED_TRACE(std::string(step.name) + " " + std::to_string(n + 1) + " failed" + (with_companion ? ", with a companion" : ""));
            work();
            const auto bank = worksheet::state().bank.lines;
            const auto book = worksheet::state().book.lines;
            faulty::reset();
            step.arm(n, step.error);
            const auto failed = worksheet::rewrite_worksheet(companions(dir.path()));
            faulty::reset();
            ASSERT_TRUE(failed);
            EXPECT_EQ(failed->error.reason, std::strerror(step.error));
            EXPECT_FALSE(worksheet::holding_account());
            if (failed->completed_at_next_opening) {
                // Only once a new file is in place.
                EXPECT_EQ(std::string(step.name), "rename");
                EXPECT_GT(n, 0);
                if (with_companion) {
                    // Where a look finds it before the opening finishes the rewrite.
                    const std::string shown = worksheet::companion_to_read(dir.path(), "1010", dir.path() + "\\history.log");
                    EXPECT_EQ(dir.read(shown.substr(dir.path().size() + 1)), new_log);
                }
                open_worksheet(dir, "1010");
                EXPECT_EQ(worksheet::state().bank.lines, bank);
                EXPECT_EQ(worksheet::state().book.lines, book);
                worksheet::leave_account_unwritten();
                if (with_companion) {
                    EXPECT_EQ(dir.read("history.log"), new_log);
                }
                write_side(dir, "BA", "1010", old_bank);
                write_side(dir, "BO", "1010", old_book);
                if (with_companion) dir.write("history.log", old_log);
            } else {
                EXPECT_TRUE(files_unchanged());
                if (with_companion) {
                    EXPECT_EQ(dir.read("history.log"), old_log);
                }
                EXPECT_NE(failed->file.find(with_companion ? "" : "1010"), std::string::npos) << failed->file;
            }
            EXPECT_EQ(dir.names(), names);
        }
    }
    }
}

TEST_F(RewriteFaultTest, AWorksheetFileThatCannotBeCreatedChangesNothing) {
    work();
    faulty::fail_open_matching("BO1010.index-new", EACCES);
    const auto failed = worksheet::rewrite_worksheet();
    faulty::reset();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->file, dir.path() + "\\BO1010.IDX");
    EXPECT_EQ(failed->error.reason, "Permission denied");
    EXPECT_FALSE(failed->completed_at_next_opening);
    EXPECT_TRUE(files_unchanged());
}

}  // namespace
