// ledgpair over a disk that fails: the tool built over the fault-injecting
// file layer (tests/cli/faulty_ledgpair.cpp), each step of each command's
// writing failing in turn, on a disk that keeps failing once it has begun to.
// Every failure is said with the system's reason and exit 1, and every file
// is as it was; only a rewrite with a new file already in place says that
// the next opening finishes it, and then it does.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/run_ledgpair.h"
#include "tests/support/worksheet_files.h"

namespace {

using namespace testing_support;
using namespace cli_testing;

struct Command {
    const char* name;
    std::vector<std::string> args;  // DIR and OUT stand for the folders
    std::string input;
    bool changes_worksheet;
};

struct Step {
    const char* fault;  // what LEDGPAIR_TEST_FAULT arms, with N after it
    const char* reason;
};

class WriteFaultTest : public CliTest {
protected:
    std::vector<std::string> with_folders(const std::vector<std::string>& args) const {
        std::vector<std::string> out;
        for (const auto& a : args) out.push_back(a == "DIR" ? dir.path() : a == "OUT" ? pdf_folder.file("month.pdf") : a);
        return out;
    }
    Outcome faulty(const Command& c, const std::string& fault) const {
        return run(LEDGPAIR_FAULTY_EXE, with_folders(c.args), c.input, {{"LEDGPAIR_TEST_FAULT", fault}});
    }
    TempDir pdf_folder;
};

TEST_F(WriteFaultTest, EveryStepOfEveryWriteThatFailsIsToldAndChangesNothing) {
    dir.write("november.qif", bytes_of("!Type:Bank\nD11/15/2026\nT-125.00\nN1001\nPRent\n^\n"));
    // Of a named bank account, which the first --apply remembers beside the worksheet.
    dir.write("named.qif", bytes_of("!Account\nNOperating\nTBank\n^\n!Type:Bank\nD11/05/2026\nT-125.00\nN1001\nPRent\n^\n"));
    dir.write("ledgpair.txt", bytes_of("last month's report\r\n\f\r\n"));
    const Command commands[] = {
        {"apply", {"apply", "DIR", "1010"}, "add\tbank\t1002\tPhone\t-1.00\nadd\tbook\tADJ\tFee\t-0.50\n", true},
        {"match --apply", {"match", "--apply", "--ending", "875.00", "DIR", "1010", "DIR/november.qif"}, "", true},
        {"match --apply remembering", {"match", "--apply", "--date-order", "mdy", "DIR", "1010", "DIR/named.qif"}, "", true},
        {"report", {"report", "DIR", "1010", "--date", "11-30-2026"}, "", false},
        {"report --pdf", {"report", "DIR", "1010", "--date", "11-30-2026", "--pdf", "OUT"}, "", false},
    };
    const Step steps[] = {
        {"write", "No space left on device"},
        {"flush", "Input/output error"},
        {"close", "Disk quota exceeded"},
        {"rename", "Input/output error"},
    };
    const Snapshot before = snapshot_of(dir.path());
    for (const Command& c : commands) {
        std::vector<std::string> args = with_folders(c.args);
        for (auto& a : args) {
            if (a.starts_with("DIR/")) a = dir.file(a.substr(4));
        }
        Command command = c;
        command.args = args;

        // What a run on a good disk leaves.
        restore(dir.path(), before);
        restore(pdf_folder.path(), {});
        const Outcome good = run(LEDGPAIR_EXE, command.args, command.input);
        ASSERT_EQ(good.status, 0) << c.name << ": " << good.err;
        const Snapshot done = snapshot_of(dir.path());
        const Snapshot done_pdf = snapshot_of(pdf_folder.path());
        const std::string done_shown = ledgpair({"show", dir.path(), "1010"}).out;

        for (const Step& step : steps) {
            int failures = 0;
            for (int n = 0; n < 40; ++n) {
                SCOPED_TRACE(std::string(c.name) + ", " + step.fault + " " + std::to_string(n + 1) + " failing");
                restore(dir.path(), before);
                restore(pdf_folder.path(), {});
                const Outcome r = faulty(command, std::string(step.fault) + ":" + std::to_string(n));
                if (r.status == 0) {
                    // Past the command's last such step: all it does is done.
                    EXPECT_EQ(snapshot_of(dir.path()), done);
                    EXPECT_TRUE(same_pdfs(snapshot_of(pdf_folder.path()), done_pdf));
                    break;
                }
                ++failures;
                EXPECT_EQ(r.status, 1) << r.err;
                const std::regex told("ledgpair: cannot write [^:]+: " + std::string(step.reason) + "(; .*)?\n");
                EXPECT_TRUE(std::regex_match(r.err, told)) << r.err;
                // Names as this system writes them, the history's below the company too.
                EXPECT_EQ(r.err.find('\\'), std::string::npos) << r.err;
                if (r.err.find("the next opening of account 1010 puts it in place") != std::string::npos) {
                    // Only once a new worksheet file is in place; the next opening finishes it.
                    EXPECT_TRUE(c.changes_worksheet);
                    EXPECT_EQ(std::string(step.fault), "rename");
                    EXPECT_EQ(ledgpair({"show", dir.path(), "1010"}).out, done_shown);
                    const Outcome finish = ledgpair({"apply", dir.path(), "1010"}, "");
                    EXPECT_EQ(finish.status, 0) << finish.err;
                    // What the statement was read with is remembered only once the worksheet is written.
                    Snapshot without = done;
                    std::erase_if(without, [](const auto& f) { return f.first == "ledgpair-1010.ini"; });
                    EXPECT_EQ(snapshot_of(dir.path()), without);
                } else if (r.err.find("; the worksheet is written, but the bank account and the settings it was read with are not remembered") !=
                           std::string::npos) {
                    // The settings come after the worksheet: it is written, they are as they were.
                    Snapshot without = done;
                    std::erase_if(without, [](const auto& f) { return f.first == "ledgpair-1010.ini"; });
                    EXPECT_EQ(snapshot_of(dir.path()), without);
                    EXPECT_NE(r.out.find("applied"), std::string::npos);
                    continue;
                } else if (r.err.find("; the report is written, but its history does not record it") != std::string::npos) {
                    // The report moved into place, its history's entry not: the history is as it was.
                    EXPECT_EQ(std::string(step.fault), "rename");
                    EXPECT_EQ(without_history(snapshot_of(dir.path())), without_history(done));
                    EXPECT_EQ(history_log(snapshot_of(dir.path())), history_log(before));
                } else if (r.err.find(dir.file("ledgpair.txt") + " is written") != std::string::npos) {
                    // The report moved into place, its PDF not.
                    EXPECT_EQ(std::string(step.fault), "rename");
                    EXPECT_EQ(snapshot_of(dir.path()), done);
                    EXPECT_EQ(snapshot_of(pdf_folder.path()), Snapshot{});
                } else {
                    // A change says that nothing changed; a report changes no worksheet, and says only what failed.
                    EXPECT_EQ(r.err.ends_with("; nothing was changed\n"), c.changes_worksheet) << r.err;
                    EXPECT_EQ(snapshot_of(dir.path()), before);
                    EXPECT_EQ(snapshot_of(pdf_folder.path()), Snapshot{});
                }
                EXPECT_EQ(r.out.find("applied"), std::string::npos);
            }
            EXPECT_GT(failures, 0) << c.name << ": no " << step.fault << " failed";
        }
    }
}

// Files or folders it may not make: the reason, and nothing changed.
TEST_F(WriteFaultTest, AFileThatCannotBeMadeIsToldAndChangesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string fault;
        std::string err;
    };
    const std::string apply_input = "add\tbank\t1002\tPhone\t-1.00\n";
    const std::vector<Case> cases = {
        {{"apply", dir.path(), "1010"}, apply_input, "open:.lock",
         "ledgpair: cannot write in " + dir.path() + ": Permission denied; nothing was changed\n"},
        {{"apply", dir.path(), "1010"}, apply_input, "open:BO1010.index-new",
         "ledgpair: cannot write " + dir.file("BO1010.IDX") + ": Permission denied; nothing was changed\n"},
        {{"apply", dir.path(), "1010"}, apply_input, "open:rewrite-ready",
         "ledgpair: cannot write " + dir.file("BA1010.rewrite-ready") + ": Permission denied; nothing was changed\n"},
        {{"report", dir.path(), "1010", "--date", "x"}, "", "open:ledgpair.txt",
         "ledgpair: cannot write " + dir.file("ledgpair.txt") + ": Permission denied\n"},
        {{"report", dir.path(), "1010", "--date", "x", "--pdf", pdf_folder.file("m.pdf")}, "", "open:m.pdf",
         "ledgpair: cannot write " + pdf_folder.file("m.pdf") + ": Permission denied\n"},
    };
    const Snapshot before = snapshot_of(dir.path());
    for (const Case& c : cases) {
        const Outcome r = run(LEDGPAIR_FAULTY_EXE, c.args, c.input, {{"LEDGPAIR_TEST_FAULT", c.fault}});
        EXPECT_EQ(r.status, 1) << c.fault;
        EXPECT_EQ(r.err, c.err) << c.fault;
        EXPECT_EQ(r.out, "") << c.fault;
        EXPECT_EQ(snapshot_of(dir.path()), before) << c.fault;
        EXPECT_TRUE(pdf_folder.names().empty()) << c.fault;
    }
}

}  // namespace
