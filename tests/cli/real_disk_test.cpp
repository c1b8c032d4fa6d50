// ledgpair on real disks that refuse: a full file system, a read-only one,
// and worksheet files another user owns and nobody may write. These need
// root (to mount, and to run as another user); elsewhere they say so and
// are skipped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/run_ledgpair.h"
#include "tests/support/worksheet_files.h"

namespace {

using namespace testing_support;
using namespace cli_testing;

// True only when the command exits 0. Its output is thrown away, so tests also use it for commands
// they expect to fail.
bool sh(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

class RealDiskTest : public CliTest {
protected:
    // GTEST_SKIP returns from here, so without root no company is written and the test body does
    // not run. TearDown still runs, and finds nothing mounted.
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root: mounting a full and a read-only file system, running as another user";
        CliTest::SetUp();
        dir.write("november.qif", bytes_of("!Type:Bank\nD11/15/2026\nT-125.00\nN1001\nPRent\n^\n"));
        // An older report is there beforehand, so a refused report that truncated or removed it
        // would show up in the snapshot.
        dir.write("ledgpair.txt", bytes_of("last month's report\r\n\f\r\n"));
    }
    // Runs before the fixture's members are destroyed, so nothing is still mounted inside scratch
    // when that folder goes.
    void TearDown() override {
        for (const auto& m : mounted) sh("umount " + m);
    }
    // The company copied into a folder mounted as `how`.
    std::string mount_company(const std::string& name, const std::string& how) {
        // Only the mount happens here: a new tmpfs is empty until the test copies the company in,
        // while a bind mount shows dir's own files. `how` is the whole mount command but for the
        // mount point, which is added last.
        const std::string place = scratch.file(name);
        std::filesystem::create_directory(place);
        // The empty string means the mount failed. The place is then not recorded, so TearDown
        // does not try to unmount it.
        if (!sh(how + " " + place)) return "";
        // Newest first, so that TearDown unmounts in the reverse of the order of mounting.
        mounted.insert(mounted.begin(), place);
        return place;
    }
    // What each command that writes says, and that nothing changes.
    void expect_refused_unchanged(const std::string& folder, const std::string& reason, const std::string& pdf_folder) {
        const std::string add = "add\tbank\t1002\tPhone\t-40.00\n";
        struct Case {
            std::vector<std::string> args;
            std::string input;
            std::string err_start;
        };
        // Where the start stops at "cannot write ", the path that follows is left open, since
        // which file or folder is refused first depends on the disk. The reason is looked for
        // separately.
        const std::vector<Case> cases = {
            {{"apply", folder, "1010"}, add, "ledgpair: cannot write "},
            {{"match", "--apply", "--ending", "875.00", folder, "1010", folder + "/november.qif"}, "", "ledgpair: cannot write "},
            {{"report", folder, "1010", "--date", "x"}, "", "ledgpair: cannot write " + folder + "/ledgpair.txt: "},
            {{"report", folder, "1010", "--date", "x", "--pdf", pdf_folder + "/m.pdf"}, "", "ledgpair: cannot write "},
        };
        // Taken once, before the first command, so each command is held to the same starting state
        // and a change made by an early one also fails the later ones.
        const Snapshot before = snapshot_of(folder);
        for (const Case& c : cases) {
            const Outcome r = ledgpair(c.args, c.input);
            EXPECT_EQ(r.status, 1) << c.args[0] << ": " << r.err;
            EXPECT_EQ(r.err.rfind(c.err_start, 0), 0u) << r.err;
            EXPECT_NE(r.err.find(": " + reason), std::string::npos) << r.err;
            EXPECT_EQ(r.out.find("applied"), std::string::npos) << r.out;
            EXPECT_EQ(snapshot_of(folder), before) << c.args[0];
        }
    }
    // Looking works as anywhere: the real worksheet.
    void expect_looks_work(const std::string& folder, const std::vector<std::string>& as = {}) {
        // With no `as` the executable is run directly. Otherwise as[0] is the program to run, and
        // with() puts the rest of `as` and the executable into its arguments.
        const Outcome shown = run(as.empty() ? LEDGPAIR_EXE : as[0], with(as, {"show", folder, "1010"}));
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out, ledgpair({"show", dir.path(), "1010"}).out);
        // The worksheet's bank side is 1000.00 - 125.00 = 875.00. Adding -40.00 makes it 835.00,
        // and 835.00 - 875.00 of the book side gives the difference of -40.00.
        const Outcome dry = run(as.empty() ? LEDGPAIR_EXE : as[0], with(as, {"apply", "--dry-run", folder, "1010"}), "add\tbank\t1002\tPhone\t-40.00\n");
        EXPECT_EQ(dry.status, 0) << dry.err;
        EXPECT_EQ(dry.out, "checked 1 operation to account 1010 (dry run: nothing written): bank 835.00, book 875.00, difference -40.00, not reconciled\n");
        // Without --apply, match must succeed even where nothing can be written. Check 1001 is in
        // both the worksheet and the statement, so its number has to appear.
        const Outcome plan = run(as.empty() ? LEDGPAIR_EXE : as[0], with(as, {"match", "--ending", "875.00", folder, "1010", folder + "/november.qif"}));
        EXPECT_EQ(plan.status, 0) << plan.err;
        EXPECT_NE(plan.out.find("1001"), std::string::npos) << plan.out;
    }
    // Builds the arguments after the program name: {"runuser", "-u", "nobody", "--"} with {"show",
    // ...} gives "-u", "nobody", "--", the executable, "show" and so on. as[0] is left out because
    // run() takes it as the program.
    static std::vector<std::string> with(const std::vector<std::string>& as, std::vector<std::string> args) {
        if (as.empty()) return args;
        std::vector<std::string> all(as.begin() + 1, as.end());
        all.push_back(LEDGPAIR_EXE);
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }
    TempDir scratch;
    TempDir pdfs;
    std::vector<std::string> mounted;
};

TEST_F(RealDiskTest, AFullDiskIsToldAndChangesNothing) {
    const std::string folder = mount_company("full", "mount -t tmpfs -o size=1m tmpfs");
    ASSERT_FALSE(folder.empty()) << "cannot mount a tmpfs";
    // The "/." copies what is in the folder, hidden files too, and not the folder itself as a
    // subfolder.
    ASSERT_TRUE(sh("cp -a " + dir.path() + "/. " + folder));
    // Filled to the last block.
    ASSERT_FALSE(sh("dd if=/dev/zero of=" + folder + "/filler bs=4k"));
    const std::string full_pdfs = mount_company("full-pdf", "mount -t tmpfs -o size=64k tmpfs");
    // /dev/zero has no end and dd is given no count, so dd stops only when a write fails. Its
    // failure is the sign that the disk is full.
    ASSERT_FALSE(sh("dd if=/dev/zero of=" + full_pdfs + "/filler bs=4k"));
    expect_refused_unchanged(folder, "No space left on device", full_pdfs);
    // The filler alone: no part of a PDF was left behind.
    EXPECT_EQ(snapshot_of(full_pdfs).size(), 1u);
    expect_looks_work(folder);
}

TEST_F(RealDiskTest, AReadOnlyFolderIsLookedAtAndNotWritten) {
    const std::string folder = mount_company("ro", "mount --bind " + dir.path());
    ASSERT_FALSE(folder.empty()) << "cannot bind-mount";
    // The remount makes only this view read-only. The same files stay writable through dir, which
    // the fixture still uses.
    ASSERT_TRUE(sh("mount -o remount,bind,ro " + folder));
    expect_looks_work(folder);
    expect_refused_unchanged(folder, "Read-only file system", pdfs.path());
    // This folder can be written, so its being empty shows that no PDF is left when the report
    // beside the worksheet is refused.
    EXPECT_TRUE(pdfs.names().empty());
    const Outcome r = ledgpair({"apply", folder, "1010"}, "add\tbank\t1002\tPhone\t-40.00\n");
    EXPECT_EQ(r.err, "ledgpair: cannot write in " + folder + ": Read-only file system; nothing was changed\n");
}

// Worksheet files root owns and nobody may write, in a folder anyone may
// write, worked by a third user: the real worksheet shown, every change refused.
TEST_F(RealDiskTest, WorksheetFilesNobodyMayWriteAreLookedAtAndNotWritten) {
    if (!sh("command -v runuser")) GTEST_SKIP() << "runuser is missing";
    const std::string folder = dir.path();
    // Replacing a file by a rename needs write permission on the folder, not on the file. With the
    // folder open to all, a refusal can only come from heeding the files' own modes.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    for (const char* f : {"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX"}) ASSERT_EQ(chmod(dir.file(f).c_str(), 0444), 0);
    ASSERT_EQ(chmod(pdfs.path().c_str(), 0777), 0);
    // The "--" ends runuser's own options, so that --apply and the like reach ledgpair.
    const std::vector<std::string> as_nobody = {"runuser", "-u", "nobody", "--"};
    expect_looks_work(folder, as_nobody);
    // Holds names and bytes but no modes, so it still serves after the chmod calls further down.
    const Snapshot before = snapshot_of(folder);
    const Outcome r = run("runuser", with(as_nobody, {"apply", folder, "1010"}), "add\tbank\t1002\tPhone\t-40.00\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ledgpair: cannot write " + dir.file("BA1010") + ": Permission denied; nothing was changed\n");
    const Outcome m = run("runuser", with(as_nobody, {"match", "--apply", "--ending", "875.00", folder, "1010", dir.file("november.qif")}));
    EXPECT_EQ(m.status, 1);
    EXPECT_EQ(m.err, "ledgpair: cannot write " + dir.file("BA1010") + ": Permission denied; nothing was changed\n");
    EXPECT_EQ(snapshot_of(folder), before);

    // Files anyone may write in a folder that takes no new file from this
    // user: the rewrite could not make its new files there, so nothing starts.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    for (const char* f : {"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX"}) ASSERT_EQ(chmod(dir.file(f).c_str(), 0666), 0);
    expect_looks_work(folder, as_nobody);
    const Outcome in_folder = run("runuser", with(as_nobody, {"apply", folder, "1010"}), "add\tbank\t1002\tPhone\t-40.00\n");
    EXPECT_EQ(in_folder.status, 1);
    EXPECT_EQ(in_folder.err, "ledgpair: cannot write in " + folder + ": Permission denied; nothing was changed\n");
    EXPECT_EQ(snapshot_of(folder), before);
}

}  // namespace
