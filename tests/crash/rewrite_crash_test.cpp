// Leaving an account killed at random moments, as a power cut would stop it:
// a child process rewriting two full sides gets SIGKILL, then opening the
// account (which finishes or discards what the kill left) must find the old
// worksheet or the new one, byte for byte, with the companion file the
// rewrite carries old or new alongside, and no file besides those five.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cli/digest.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/state.h"

#ifndef LEDGPAIR_REWRITE_CHILD
#error "LEDGPAIR_REWRITE_CHILD names the child program"
#endif
#ifndef LEDGPAIR_CRASH_KILLS
#define LEDGPAIR_CRASH_KILLS 200
#endif

namespace {

using namespace testing_support;

// The worksheet and the account's history's log, which go in together.
const char* const file_names[] = {"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX", "ledgpair-history/1010.log"};
using FileSet = std::vector<Bytes>;

FileSet read_set(const TempDir& dir) {
    FileSet set;
    for (const auto* name : file_names) set.push_back(dir.read(name));
    return set;
}

// Which of the four files match `set`, for messages: "BA1010 yes, ...".
std::string matches(const FileSet& now, const FileSet& set) {
    std::string out;
    for (std::size_t i = 0; i < now.size(); ++i) {
        out += std::string(file_names[i]) + (now[i] == set[i] ? " same" : " differs") + " (" + std::to_string(now[i].size()) + " bytes)";
        if (i + 1 < now.size()) out += ", ";
    }
    return out;
}

// Back to the old worksheet, and nothing else in the folder.
void restore(const TempDir& dir, const FileSet& old_set) {
    for (const auto& name : dir.names()) std::filesystem::remove_all(dir.file(name));
    std::filesystem::create_directories(dir.file("ledgpair-history"));
    for (std::size_t i = 0; i < old_set.size(); ++i) dir.write(file_names[i], old_set[i]);
}

// Both sides' lines, as the window would list them.
struct Shown {
    std::vector<std::string> bank;
    std::vector<std::string> book;
    bool operator==(const Shown&) const = default;
};

// Opens the account as the module does (finishing or discarding an
// interrupted rewrite) and takes what it shows; every file is closed after.
Shown open_and_look(const TempDir& dir) {
    open_worksheet(dir, "1010");
    Shown shown{worksheet::state().bank.lines, worksheet::state().book.lines};
    reset_module();
    return shown;
}

using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid = -1;
    int report = -1;  // 'r' when ready, 'd' when done
    int go = -1;
};

Child start_child(const TempDir& dir) {
    int up[2];
    int down[2];
    if (::pipe2(up, O_CLOEXEC) != 0 || ::pipe2(down, O_CLOEXEC) != 0) return {};
    const std::string report_fd = std::to_string(up[1]);
    const std::string go_fd = std::to_string(down[0]);
    const char* const argv[] = {LEDGPAIR_REWRITE_CHILD, dir.path().c_str(), "1010", report_fd.c_str(), go_fd.c_str(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only the child's own ends of the pipes cross the exec.
        ::fcntl(up[1], F_SETFD, 0);
        ::fcntl(down[0], F_SETFD, 0);
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(up[1]);
    ::close(down[0]);
    return {pid, up[0], down[1]};
}

char read_byte(int fd) {
    char byte = 0;
    ssize_t n;
    do {
        n = ::read(fd, &byte, 1);
    } while (n < 0 && errno == EINTR);
    return n == 1 ? byte : 0;
}

int wait_for(const Child& child) {
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

void close_pipes(Child& child) {
    ::close(child.report);
    ::close(child.go);
}

void sleep_until(Clock::time_point when) {
    const auto left = when - Clock::now();
    if (left <= Clock::duration::zero()) return;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec span{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (::nanosleep(&span, &span) != 0 && errno == EINTR) {
    }
}

class RewriteCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::signal(SIGPIPE, SIG_IGN);  // a go byte to a child already dead
        // The history's entries carry the time: one fixed time makes every child's new log alike.
        ::setenv("LEDGPAIR_NOW", "2026-11-30T17:00:00+00:00", 1);
        reset_module();
        // Two full sides, each with keys of its own.
        write_side(dir, "BA", "1010", side_of_size(worksheet::max_entries, ""));
        write_side(dir, "BO", "1010", side_of_keys(worksheet::max_entries, [](int i) { return "C" + std::to_string(10000 + i); }));
        std::filesystem::create_directories(dir.file("ledgpair-history"));
        dir.write("ledgpair-history/1010.log", {});
        old_set = read_set(dir);
        old_names = dir.names();
        old_shown = open_and_look(dir);
        old_set_after_open = read_set(dir);
    }
    void TearDown() override { reset_module(); }

    TempDir dir;
    FileSet old_set;
    FileSet old_set_after_open;
    std::vector<std::string> old_names;
    Shown old_shown;
};

TEST_F(RewriteCrashTest, AKillAnywhereLeavesTheOldWorksheetOrTheNew) {
    // Opening alone writes nothing.
    ASSERT_EQ(old_set_after_open, old_set);
    ASSERT_EQ(old_shown.bank.size(), static_cast<std::size_t>(worksheet::max_entries));

    // One rewrite left to finish: the new worksheet, and how long writing it takes.
    Child child = start_child(dir);
    ASSERT_GT(child.pid, 0);
    ASSERT_EQ(read_byte(child.report), 'r') << "the child did not get ready";
    const auto went = Clock::now();
    ASSERT_EQ(::write(child.go, "g", 1), 1);
    ASSERT_EQ(read_byte(child.report), 'd');
    const auto rewrite_time = Clock::now() - went;
    const int status = wait_for(child);
    close_pipes(child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    const FileSet new_set = read_set(dir);
    ASSERT_EQ(dir.names(), old_names);
    for (std::size_t i = 0; i < new_set.size(); ++i) {
        // Entries deleted and added: no file may come out the same.
        ASSERT_NE(new_set[i].size(), old_set[i].size()) << file_names[i];
    }
    const Shown new_shown = open_and_look(dir);
    ASSERT_NE(new_shown, old_shown);
    // The new log's entry names the new worksheet's files, each kept in the history.
    const std::string log(new_set[4].begin(), new_set[4].end());
    const nlohmann::json entry = nlohmann::json::parse(log.substr(0, log.find('\n')));
    const char* const kept[] = {"bank_data", "bank_index", "book_data", "book_index"};
    const int file_of[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        const std::string hash = entry["after"][kept[i]];
        const Bytes& file = new_set[static_cast<std::size_t>(file_of[i])];
        EXPECT_EQ(hash, cli::sha256_hex(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()))) << kept[i];
        EXPECT_EQ(dir.read("ledgpair-history/objects/" + hash), file) << kept[i];
    }

    std::random_device entropy;
    const char* const seed_text = std::getenv("LEDGPAIR_CRASH_SEED");
    const unsigned seed = seed_text ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : entropy();
    std::mt19937 random(seed);
    // From a tenth of the rewrite's time before it starts to a tenth after it
    // ends, cut into as many equal stretches as there are kills; each kill
    // falls at a random moment of its own stretch, so no run of bad luck
    // bunches them up on one side.
    const auto span_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(rewrite_time).count();
    const long long first = -span_ns / 10;
    const long long last = span_ns + span_ns / 10;
    std::uniform_real_distribution<double> within(0.0, 1.0);

    const int kills = LEDGPAIR_CRASH_KILLS;
    const double stretch = static_cast<double>(last - first) / kills;
    int made = 0, before = 0, during = 0, after = 0;
    int old_outcomes = 0, new_outcomes = 0, old_during = 0, new_during = 0;
    for (int k = 0; k < kills; ++k) {
        restore(dir, old_set);
        child = start_child(dir);
        ASSERT_GT(child.pid, 0);
        ASSERT_EQ(read_byte(child.report), 'r') << "kill " << k << ": the child did not get ready";
        const long long at = first + static_cast<long long>((k + within(random)) * stretch);
        const auto ready = Clock::now();
        if (at >= 0) {
            ASSERT_EQ(::write(child.go, "g", 1), 1);
        }
        // The last kill waits for the rewrite to end, so that a machine
        // slower now than when the rewrite was timed still has one kill after it.
        bool seen_done = false;
        if (k == kills - 1) {
            seen_done = read_byte(child.report) == 'd';
        } else {
            sleep_until(ready + std::chrono::nanoseconds(at < 0 ? -at : at));
        }
        ::kill(child.pid, SIGKILL);
        ++made;
        // Dead now: its done byte, if it got that far, is in the pipe.
        const int child_status = wait_for(child);
        const bool done = seen_done || read_byte(child.report) == 'd';
        close_pipes(child);
        const char* when = at < 0 ? "before the rewrite" : done ? "after the rewrite" : "during the rewrite";
        (at < 0 ? before : done ? after : during) += 1;
        ASSERT_TRUE(done || (WIFSIGNALED(child_status) && WTERMSIG(child_status) == SIGKILL))
            << "kill " << k << ": the child ended by itself with status " << child_status;

        const Shown shown = open_and_look(dir);
        const FileSet now = read_set(dir);
        const bool is_old = now == old_set;
        const bool is_new = now == new_set;
        old_outcomes += is_old;
        new_outcomes += is_new;
        old_during += is_old && !done && at >= 0;
        new_during += is_new && !done && at >= 0;
        EXPECT_TRUE(is_old || is_new) << "kill " << k << " " << when << " (" << at / 1000 << " us after the go, seed " << seed
                                      << "): against the old files " << matches(now, old_set) << "; against the new "
                                      << matches(now, new_set);
        EXPECT_EQ(dir.names(), old_names) << "kill " << k << " " << when << ", seed " << seed;
        EXPECT_EQ(shown, is_new ? new_shown : old_shown) << "kill " << k << " " << when;
        if (at < 0) {
            EXPECT_TRUE(is_old) << "kill " << k << " came before the rewrite began";
        }
        if (done) {
            EXPECT_TRUE(is_new) << "kill " << k << " came after the rewrite was over";
        }
        if (HasFailure()) break;
    }

    std::printf("crash test: %d kills (%d before the rewrite, %d during it, %d after it) over a rewrite of %.1f ms, seed %u\n",
                made, before, during, after, std::chrono::duration<double, std::milli>(rewrite_time).count(), seed);
    std::printf("crash test: old worksheet %d times, new worksheet %d times; of the kills during the rewrite %d old, %d new\n",
                old_outcomes, new_outcomes, old_during, new_during);
    // Kills that all fell on one side of the rewrite would prove little.
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
    EXPECT_GT(old_during, 0) << "no kill during the rewrite left the old worksheet";
    // The moves take about a tenth of the rewrite natively; under the
    // sanitizers writing slows down far more than they do, and the few kills
    // run there may all miss them.
    if (kills >= 100) {
        EXPECT_GT(new_during, 0) << "no kill during the rewrite left the new worksheet to finish";
    }
}

}  // namespace
