// ledgpair interrupted for real: SIGINT, SIGTERM or SIGHUP at moments
// spread over a command's run on a large worksheet. It ends with 128 + the
// signal (or had finished), every file is the old one or the new one, whole,
// and nothing it was making is left behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/cli/run_ledgpair.h"
#include "tests/support/worksheet_files.h"

namespace {

using namespace testing_support;
using namespace cli_testing;
using Clock = std::chrono::steady_clock;


// Runs ledgpair and sends `signal_number` after `delay`, unless it has ended
// by then: how it ended (a signal that came before the program had begun and
// set its handlers ends it outright).
int run_interrupted(const std::vector<std::string>& args, const std::string& input, int signal_number, std::chrono::microseconds delay) {
    Started command(LEDGPAIR_EXE, args, input);
    std::this_thread::sleep_for(delay);
    command.signal(signal_number);
    return command.wait().status;
}

class InterruptTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        std::vector<Rec> bank{{"~~~~~~", "", "1000.00"}};
        std::vector<Rec> book{{"~~~~~~", "", "875.00"}};
        for (int i = 0; i < 6000; ++i) {
            bank.push_back({std::to_string(10000 + i), "Check", "-1.00"});
            book.push_back({"J" + std::to_string(10000 + i), "Adjustment", "0.01"});
        }
        write_side(dir, "BA", "1010", bank);
        write_side(dir, "BO", "1010", book);
        dir.write("ledgpair.txt", bytes_of("last month's report\r\n\f\r\n"));
    }

    // Each command run whole first, for what it leaves and how long it
    // takes; then interrupted at moments spread over that time and a little
    // beyond it.
    void interrupt_at_every_stretch(const std::vector<std::string>& args, const std::string& input) {
        const Snapshot old_files = snapshot_of(dir.path());
        // The middle of three runs: one slowed by a busy machine would put every kill early.
        const auto time_a_run = [&] {
            std::vector<std::chrono::microseconds> times;
            for (int i = 0; i < 3; ++i) {
                restore(dir.path(), old_files);
                const auto started = Clock::now();
                const Outcome whole = run(LEDGPAIR_EXE, args, input);
                times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started));
                EXPECT_EQ(whole.status, 0) << whole.err;
            }
            std::sort(times.begin(), times.end());
            return times[1];
        };
        auto took = time_a_run();
        const Snapshot new_files = snapshot_of(dir.path());
        const Snapshot new_pdf = snapshot_of(out.path());
        ASSERT_NE(new_files, old_files);

        std::mt19937 random(20261225);
        constexpr int kills = 24;
        const int signals[] = {SIGINT, SIGTERM, SIGHUP};
        int interrupted = 0;
        // Most kills should land while it runs; on a machine whose load
        // changes under the test, the time is taken again and the kills run
        // once more.
        for (int round = 0; round < 3 && interrupted < kills / 3; ++round) {
            if (round > 0) took = time_a_run();
            interrupted = 0;
            for (int k = 0; k < kills; ++k) {
                restore(dir.path(), old_files);
                restore(out.path(), {});
                // Each kill in a stretch of its own, at a random moment of it.
                const auto stretch = took * 6 / 5 / kills;
                const auto delay = stretch * k + std::chrono::microseconds(random() % std::max<std::int64_t>(1, stretch.count()));
                const int signal_number = signals[k % 3];
                const int status = run_interrupted(args, input, signal_number, delay);
                SCOPED_TRACE("signal " + std::to_string(signal_number) + " after " + std::to_string(delay.count()) + " us of " +
                             std::to_string(took.count()));
                EXPECT_TRUE(status == 0 || status == 128 + signal_number || status == -signal_number) << status;
                interrupted += status != 0;
                const Snapshot files = snapshot_of(dir.path());
                if (status == -signal_number) {
                    // Before it began: it made nothing.
                    EXPECT_EQ(files, old_files);
                    EXPECT_EQ(snapshot_of(out.path()), Snapshot{});
                } else if (status == 0) {
                    EXPECT_EQ(files, new_files);
                    EXPECT_TRUE(same_pdfs(snapshot_of(out.path()), new_pdf));
                } else {
                    // The folder as it was or as the whole command leaves it; a
                    // report and its PDF move one after the other.
                    // A report moves before its history's entry: between them, the
                    // report is new and the history's log as it was.
                    const bool report_before_entry =
                        without_history(files) == without_history(new_files) && history_log(files) == history_log(old_files);
                    EXPECT_TRUE(files == old_files || files == new_files || report_before_entry);
                    const Snapshot pdf = snapshot_of(out.path());
                    EXPECT_TRUE(pdf.empty() || same_pdfs(pdf, new_pdf));
                }
            }
        }
        EXPECT_GE(interrupted, kills / 3);
    }

    TempDir out;
};

TEST_F(InterruptTest, AnInterruptedReportLeavesTheOldOrTheNewAndNoTemporary) {
    interrupt_at_every_stretch({"report", dir.path(), "1010", "--date", "11-30-2026"}, "");
}

TEST_F(InterruptTest, AnInterruptedReportWithItsPdfLeavesEachOldOrNewAndNoTemporary) {
    interrupt_at_every_stretch({"report", dir.path(), "1010", "--date", "11-30-2026", "--pdf", out.file("month.pdf")}, "");
}

TEST_F(InterruptTest, AnInterruptedApplyLeavesTheOldWorksheetOrTheNewAndNoLock) {
    interrupt_at_every_stretch({"apply", dir.path(), "1010"}, "add\tbank\t1002\tPhone\t-40.00\nadd\tbook\tADJ\tFee\t-0.50\n");
}

}  // namespace
