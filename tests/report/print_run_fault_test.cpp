// The print run over a disk that fails while the report is written: the
// half-written file is never handed to the printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/record_file.h"
#include "platform/faulty/faulty.h"
#include "platform/headless/headless.h"
#include "platform/headless/printing_script.h"
#include "tests/report/report_text.h"
#include "tests/support/worksheet_files.h"

namespace {

using namespace testing_support;
using namespace report_testing;

class PrintRunFaultTest : public ::testing::Test {
protected:
    void SetUp() override { faulty::reset(); }
    void TearDown() override {
        faulty::reset();
        common::close_all_files();
        reset_headless();
    }
};

TEST_F(PrintRunFaultTest, AReportThatCannotBeWrittenWholeIsNotPrinted) {
    // Enough entries for the report to go to the file in several writes.
    std::vector<Rec> bank;
    for (int k = 0; k < 2000; ++k) bank.push_back({std::to_string(1000 + k), "Check", "-1.00"});
    struct FaultCase {
        const char* name;
        int good_writes;  // -1: the file cannot be created at all
    };
    const FaultCase cases[] = {{"cannot be created", -1}, {"first write fails", 0}, {"a later write fails", 1}};
    for (const auto& c : cases) {
        TempDir dir;
        write_side(dir, "BA", "1010", bank);
        open_worksheet(dir, "1010");
        reset_headless();
        faulty::reset();
        if (c.good_writes < 0) {
            faulty::fail_open_matching("ledgpair.txt");
        } else {
            faulty::fail_write_after(c.good_writes);
        }
        print(dir, "03-07-2004", "HP*LPT1*Laser*N");
        EXPECT_EQ(headless::beeps(), 1) << c.name;
        EXPECT_EQ(headless::printer_picks(), 0) << c.name;
        EXPECT_TRUE(headless::spool_commands().empty()) << c.name;
        if (c.good_writes > 0) {
            EXPECT_GE(faulty::writes(), c.good_writes + 1) << c.name;
        }
        common::close_all_files();
    }
}

}  // namespace
