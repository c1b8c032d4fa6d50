// Two programs on one account at once, for real: ledgpair processes started
// together on a worksheet large enough that a rewrite takes a while. Every
// process that says it applied something has it in the files, every refusal
// says "in use", the files always agree with each other, nothing is left
// beside them, and a look shows only states some change left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/cli/run_ledgpair.h"
#include "tests/support/worksheet_files.h"

namespace {

using namespace testing_support;
using namespace cli_testing;

constexpr int rounds = 100;
constexpr int side_entries = 3000;

class ConcurrencyTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // Checks of distinct numbers, and keys none of which the rounds add.
        std::vector<Rec> bank{{"~~~~~~", "", "1000.00"}};
        std::vector<Rec> book{{"~~~~~~", "", "875.00"}};
        for (int i = 0; i < side_entries; ++i) {
            bank.push_back({std::to_string(10000 + i), "Check", "-1.00"});
            book.push_back({"J" + std::to_string(10000 + i), "Adjustment", "0.01"});
        }
        write_side(dir, "BA", "1010", bank);
        write_side(dir, "BO", "1010", book);
        original = dir.names();
    }

    // Each side's index and data agree record for record, as a rewrite
    // leaves them, and the folder holds its own files and nothing else.
    void expect_sound_files(const std::string& when) const {
        for (const char* side : {"BA1010", "BO1010"}) {
            const Bytes data = dir.read(side);
            const Bytes index = dir.read(std::string(side) + ".IDX");
            ASSERT_EQ(data.size() % 52, 0u) << when << " " << side;
            ASSERT_EQ(index.size() % 8, 0u) << when << " " << side;
            ASSERT_EQ(data.size() / 52, index.size() / 8) << when << " " << side;
            for (std::size_t k = 0; k < index.size() / 8; ++k) {
                const auto number = static_cast<std::size_t>(index[8 * k + 6] | index[8 * k + 7] << 8);
                ASSERT_EQ(number, k + 1) << when << " " << side;
                ASSERT_TRUE(std::equal(index.begin() + 8 * k, index.begin() + 8 * k + 6, data.begin() + 52 * k)) << when << " " << side;
            }
        }
        std::vector<std::string> names = dir.names();
        names.erase(std::remove(names.begin(), names.end(), "ledgpair.txt"), names.end());
        names.erase(std::remove(names.begin(), names.end(), "statement.qif"), names.end());
        names.erase(std::remove(names.begin(), names.end(), "ledgpair-history"), names.end());
        ASSERT_EQ(names, original) << when;
    }

    // The bank side's keys in the files.
    std::set<std::string> bank_keys() const {
        std::set<std::string> keys;
        const Bytes data = dir.read("BA1010");
        for (std::size_t at = 0; at + 52 <= data.size(); at += 52) {
            std::string key(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at) + 6);
            key.erase(key.find_last_not_of(' ') + 1);
            keys.insert(key);
        }
        return keys;
    }

    static std::string add(const std::string& key) { return "add\tbank\t" + key + "\tRound\t-2.00\n"; }

    // What a refusal may say: the other program had the account.
    static void expect_applied_or_in_use(const Outcome& r, const std::string& when) {
        if (r.status == 0) {
            EXPECT_EQ(r.out.rfind("applied 1 operation to account 1010: ", 0), 0u) << when << ": " << r.out;
        } else {
            EXPECT_EQ(r.status, 1) << when << ": " << r.err;
            EXPECT_EQ(r.err, "ledgpair: account 1010 is in use by another program; nothing was changed\n") << when;
        }
    }

    std::vector<std::string> original;
};

TEST_F(ConcurrencyTest, TwoAppliesTogetherLoseNothing) {
    int both = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string when = "round " + std::to_string(round);
        const std::string a = "A" + std::to_string(round);
        const std::string b = "B" + std::to_string(round);
        Started first(LEDGPAIR_EXE, {"apply", dir.path(), "1010"}, add(a));
        Started second(LEDGPAIR_EXE, {"apply", dir.path(), "1010"}, add(b));
        const Outcome r1 = first.wait();
        const Outcome r2 = second.wait();
        expect_applied_or_in_use(r1, when);
        expect_applied_or_in_use(r2, when);
        expect_sound_files(when);
        const std::set<std::string> keys = bank_keys();
        EXPECT_EQ(keys.count(a), r1.status == 0 ? 1u : 0u) << when;
        EXPECT_EQ(keys.count(b), r2.status == 0 ? 1u : 0u) << when;
        both += r1.status == 0 && r2.status == 0;
        if (HasFailure()) return;
    }
    // With the wait, the second normally goes once the first is done.
    EXPECT_GT(both, rounds / 2);
}

TEST_F(ConcurrencyTest, AReportOrAPlanBesideAnApplySeesTheOldWorksheetOrTheNew) {
    dir.write("statement.qif", bytes_of("!Type:Bank\nD11/15/2026\nT-1.00\nN10000\nPCheck\n^\n"));
    for (int round = 0; round < rounds; ++round) {
        const std::string when = "round " + std::to_string(round);
        const std::string key = "R" + std::to_string(round);
        const std::set<std::string> before = bank_keys();
        const bool with_match = round % 2 == 1;
        Started change(LEDGPAIR_EXE, {"apply", dir.path(), "1010"}, add(key));
        Started other = with_match ? Started(LEDGPAIR_EXE, {"match", "--apply", "--ending", "1000.00", dir.path(), "1010", dir.file("statement.qif")})
                                   : Started(LEDGPAIR_EXE, {"report", dir.path(), "1010", "--date", when});
        const Outcome applied = change.wait();
        const Outcome r = other.wait();
        expect_applied_or_in_use(applied, when);
        expect_sound_files(when);
        EXPECT_EQ(bank_keys().count(key), applied.status == 0 ? 1u : 0u) << when;
        if (with_match) {
            EXPECT_TRUE(r.status == 0 || r.err == "ledgpair: account 1010 is in use by another program; nothing was changed\n")
                << when << ": " << r.err;
            // The check the statement shows is cleared once a match went through, never put back.
            if (r.status == 0) {
                EXPECT_EQ(bank_keys().count("10000"), 0u) << when;
            }
        } else {
            ASSERT_EQ(r.status, 0) << when << ": " << r.err;
            // A whole report of one state: the old one or the one the apply left.
            const Bytes report = dir.read("ledgpair.txt");
            const std::string text(report.begin(), report.end());
            ASSERT_TRUE(text.ends_with("\f\r\n")) << when;
            const bool shows_key = text.find(key + " ") != std::string::npos;
            EXPECT_TRUE(!shows_key || applied.status == 0) << when;
            EXPECT_EQ(text.find("R" + std::to_string(round + 1) + " "), std::string::npos) << when;
        }
        (void)before;
        if (HasFailure()) return;
    }
}

// show in a loop beside a stream of applies, each adding the next key: what
// show prints is a state some apply left, with the keys 0 to n-1 and no other.
TEST_F(ConcurrencyTest, ALookBesideAStreamOfAppliesShowsOnlyStatesTheyLeft) {
    const pid_t stream = fork();
    if (stream == 0) {
        for (int n = 0; n < rounds; ++n) {
            const Outcome r = ledgpair({"apply", dir.path(), "1010"}, add("S" + std::to_string(n)));
            if (r.status != 0) _exit(1);
        }
        _exit(0);
    }
    int looks = 0;
    int streamed = 0;
    for (;;) {
        int status = 0;
        const bool done = waitpid(stream, &status, WNOHANG) == stream;
        const Outcome shown = ledgpair({"show", dir.path(), "1010"});
        ++looks;
        ASSERT_EQ(shown.status, 0) << shown.err;
        std::set<int> seen;
        int lines = 0;
        std::size_t at = 0;
        while ((at = shown.out.find("\nS", at)) != std::string::npos) {
            seen.insert(std::stoi(shown.out.substr(at + 2, 5)));
            ++at;
        }
        for (std::size_t p = 0; (p = shown.out.find('\n', p)) != std::string::npos; ++p) ++lines;
        // Every state: the two titles and balances, both ending balances, the checks and adjustments, S0 .. S(n-1).
        const int n = static_cast<int>(seen.size());
        EXPECT_TRUE(n == 0 || (*seen.begin() == 0 && *seen.rbegin() == n - 1)) << "look " << looks;
        EXPECT_EQ(lines, 4 + 2 + 2 * side_entries + n) << "look " << looks;
        streamed = std::max(streamed, n);
        if (done) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            break;
        }
        if (HasFailure()) {
            waitpid(stream, &status, 0);
            return;
        }
    }
    EXPECT_EQ(streamed, rounds);
    EXPECT_GT(looks, 10);
    expect_sound_files("after the stream");
}

}  // namespace
