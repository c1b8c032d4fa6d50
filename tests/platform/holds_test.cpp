// The POSIX layer's lock files, temporary files, reasons for failures and
// interrupts, against a real folder and real processes.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/interrupts.h"
#include "tests/platform/scratch_folder.h"

namespace {

using platform::FileHandle;
using platform::no_file;

// Runs `work` in a child process; its exit status, or 128 + the signal that ended it.
int in_child(const std::function<int()>& work) {
    const pid_t child = fork();
    if (child == 0) _exit(work());
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

using LockFile = ScratchFolder;

TEST_F(LockFile, OneHolderAtATimeAcrossProcessesAndTheFileGoesWithTheHold) {
    const std::string name = host("\\BA1010.lock");
    const FileHandle lock = platform::take_lock_file(name);
    ASSERT_NE(lock, no_file);
    EXPECT_EQ(listing(), std::vector<std::string>{"BA1010.lock"});
    // Another process is kept out and told why; this one's hold stands.
    EXPECT_EQ(in_child([&] {
                  if (platform::take_lock_file(name) != no_file) return 1;
                  const platform::FileError e = platform::last_file_error();
                  return e.in_use && !e.reason.empty() ? 0 : 2;
              }),
              0);
    platform::release_lock_file(lock, name);
    EXPECT_TRUE(listing().empty());
    // Once let go, another process takes it, and its leaving takes the file.
    EXPECT_EQ(in_child([&] {
                  const FileHandle theirs = platform::take_lock_file(name);
                  if (theirs == no_file) return 1;
                  platform::release_lock_file(theirs, name);
                  return 0;
              }),
              0);
    EXPECT_TRUE(listing().empty());
}

TEST_F(LockFile, AHolderThatDiedLeavesTheFileButNotTheHold) {
    const std::string name = host("\\BA1010.lock");
    EXPECT_EQ(in_child([&] {
                  if (platform::take_lock_file(name) == no_file) return 1;
                  raise(SIGKILL);
                  return 2;
              }),
              128 + SIGKILL);
    EXPECT_EQ(listing(), std::vector<std::string>{"BA1010.lock"});
    const FileHandle lock = platform::take_lock_file(name);
    ASSERT_NE(lock, no_file);
    platform::release_lock_file(lock, name);
    EXPECT_TRUE(listing().empty());
}

// A folder that takes no new file from this user (run as another user when
// the test is root, who may make files anywhere).
TEST_F(LockFile, NoLockWhereNoFileCanBeMade) {
    make_folder("ro");
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(chmod((root + "/ro").c_str(), 0555), 0);
    EXPECT_EQ(in_child([&] {
                  if (geteuid() == 0 && setuid(65534) != 0) return 1;
                  if (platform::take_lock_file(host("\\ro\\BA1010.lock")) != no_file) return 2;
                  const platform::FileError e = platform::last_file_error();
                  return !e.in_use && e.reason == std::strerror(EACCES) ? 0 : 3;
              }),
              0);
    EXPECT_TRUE(listing("ro").empty());
}

using Temporaries = ScratchFolder;

TEST_F(Temporaries, EachIsNewBesideItsFileAndGoesWhenDeletedOrMovedIntoPlace) {
    put("ledgpair.txt", "old");
    const platform::Temporary a = platform::create_temporary_file(host("\\ledgpair.txt"));
    const platform::Temporary b = platform::create_temporary_file(host("\\ledgpair.txt"));
    ASSERT_NE(a.file, no_file);
    ASSERT_NE(b.file, no_file);
    EXPECT_NE(a.name, b.name);
    EXPECT_EQ(listing().size(), 3u);
    ASSERT_TRUE(platform::write_file(a.file, 0, "new", 3));
    ASSERT_TRUE(platform::flush_file(a.file));
    ASSERT_TRUE(platform::close_file(a.file));
    ASSERT_TRUE(platform::replace_file(a.name, host("\\ledgpair.txt")));
    ASSERT_TRUE(platform::close_file(b.file));
    ASSERT_TRUE(platform::delete_file(b.name));
    EXPECT_EQ(listing(), std::vector<std::string>{"ledgpair.txt"});
    EXPECT_EQ(contents("ledgpair.txt"), "new");
}

// A path of the system's own is taken as written: no other case, no
// backslash read as a separator.
TEST_F(Temporaries, ASystemPathIsTakenAsWritten) {
    put("Report.PDF", "someone else's");
    const std::string path = root + "/report.pdf";
    const platform::Temporary t = platform::create_temporary_file(path, platform::NameForm::system);
    ASSERT_NE(t.file, no_file);
    ASSERT_TRUE(platform::close_file(t.file));
    ASSERT_TRUE(platform::replace_file(t.name, path, platform::NameForm::system));
    EXPECT_EQ(listing(), (std::vector<std::string>{"Report.PDF", "report.pdf"}));
    EXPECT_EQ(contents("Report.PDF"), "someone else's");
}

TEST_F(Temporaries, AFailureSaysTheSystemsReason) {
    EXPECT_EQ(platform::create_temporary_file(host("\\no-such-folder\\ledgpair.txt")).file, no_file);
    EXPECT_EQ(platform::last_file_error().reason, std::strerror(ENOENT));
    EXPECT_FALSE(platform::replace_file(host("\\missing"), host("\\other")));
    EXPECT_EQ(platform::last_file_error().reason, std::strerror(ENOENT));
    EXPECT_FALSE(platform::close_file(no_file));
    EXPECT_EQ(platform::last_file_error().reason, std::strerror(EBADF));
}

using Interrupts = ScratchFolder;

// SIGINT, SIGTERM and SIGHUP: the temporaries and the lock go, and the
// program ends with 128 + the signal.
TEST_F(Interrupts, AnInterruptDeletesWhatTheProgramWasMakingAndEndsIt) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        put("ledgpair.txt", "old");
        EXPECT_EQ(in_child([&] {
                      platform::end_cleanly_on_interrupt();
                      if (platform::create_temporary_file(host("\\ledgpair.txt")).file == no_file) return 1;
                      if (platform::take_lock_file(host("\\BA1010.lock")) == no_file) return 2;
                      raise(signal_number);
                      return 3;
                  }),
                  128 + signal_number);
        EXPECT_EQ(listing(), std::vector<std::string>{"ledgpair.txt"});
        EXPECT_EQ(contents("ledgpair.txt"), "old");
    }
}

// While interrupts are held, the work goes on to its end, then the program ends.
TEST_F(Interrupts, AHeldInterruptWaitsForTheWorkToEnd) {
    EXPECT_EQ(in_child([&] {
                  platform::end_cleanly_on_interrupt();
                  {
                      const platform::InterruptsHeld held;
                      raise(SIGTERM);
                      put("finished", "yes");
                  }
                  return 0;
              }),
              128 + SIGTERM);
    EXPECT_EQ(contents("finished"), "yes");
}

}  // namespace
