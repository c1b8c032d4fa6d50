/*
 * Checks how journal lines of a ledger become entries on the bank side of the worksheet. A test
 * describes a journal, `open` writes it to a temporary folder and opens cash account 1010 on it,
 * and `import_checks` then totals the lines by check and enters the negated totals. Results are
 * read from the module-wide worksheet state and from the headless user interface, which records
 * list rows, texts and beeps. Because that state outlives a single import, a test that runs
 * several ledgers calls `SetUp` before each `open`.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/controls.h"
#include "common/record_file.h"
#include "cli/demo_ledger.h"
#include "ledger/import.h"
#include "ledger/ledger_files.h"
#include "platform/headless/headless.h"
#include "platform/ui.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/open_account.h"
#include "worksheet/state.h"

namespace {

using namespace testing_support;
using controls::bank_amount_box;
using controls::bank_description_box;
using controls::bank_key_box;

// One journal line to be written. An amount of 100.00 here should show up as -100.00 on the bank
// side. An empty description stands for "Paid " and the check number, which `open` fills in.
struct Line {
    std::string journal, check;
    double amount;
    std::string account = "5000";
    std::string description = "";
};

struct ImportCase {
    const char* name;
    std::vector<Line> journal;
    std::string answer;
    std::vector<std::string> bank;  // key and amount of each bank line, "101 -130.00"
};

// Holds the temporary folder and the steps the tests share. SetUp does nothing but reset the
// module, so that tests can call it again between the cases of a loop.
class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_module();
    }
    // Runs before `dir` is destroyed, so no ledger file is still open when the folder object goes
    // away.
    void TearDown() override { common::close_all_files(); }

    // Without `count` the demo ledger settles the transaction count itself; a value overrides it,
    // even one that disagrees with the journal's length. A failed ASSERT in here leaves just this
    // helper, and the calling test carries on.
    void open(const std::vector<Line>& lines, std::optional<int> count = std::nullopt) {
        demo::Ledger l{{{"1010", "Cash in bank"}, {"5000", "Supplies"}}, {}, count};
        for (const auto& line : lines) {
            l.journal.push_back({line.journal, line.check, line.description.empty() ? "Paid " + line.check : line.description,
                                 line.account, line.amount});
        }
        ASSERT_TRUE(demo::write_ledger(dir.path(), l));
        ASSERT_EQ(open_account_in(dir.path(), "1010"), worksheet::OpenResult::opened);
    }

    // Boils each bank line down to key and amount, so that cases can ignore the padding and the
    // description: a line with key `101   ` and a right-aligned amount becomes `101 -130.00`.
    static std::vector<std::string> bank() {
        std::vector<std::string> out;
        for (const auto& l : worksheet::state().bank.lines) {
            std::string key(l.substr(0, 6));
            // For a key of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the
            // whole key is erased as wanted.
            key.erase(key.find_last_not_of(' ') + 1);
            // The amount starts at column 30. A line shorter than that makes substr throw, which
            // fails the test.
            std::string amount = l.substr(30);
            amount.erase(0, amount.find_first_not_of(' '));
            out.push_back(key + " " + amount);
        }
        return out;
    }

    TempDir dir;
};

TEST_F(ImportTest, TotalsEachCheckAndEntersItNegated) {
    // A check is entered when a line with another number closes it. With 101 at 10, a blank number
    // at 5 and 102 at 3, the blank line closes 101 at -10.00 and its 5 stays in the running total,
    // giving -8.00 for 102. A line on the cash account closes nothing, so 10 and 5 on either side
    // of it make -15.00. Rounding is to even: 12.5 cents become 12 and 267.5 become 268.
    const ImportCase cases[] = {
        {"consecutive lines of one check", {{"CD", "101", 100.00}, {"CD", "101", 25.50}, {"CD", "101", 4.50}, {"CD", "102", 10}},
         "CD", {"101 -130.00", "102 -10.00"}},
        {"a check split by another is replaced, not added",
         {{"CD", "101", 10}, {"CD", "102", 5}, {"CD", "101", 7}}, "CD", {"101 -7.00", "102 -5.00"}},
        {"a zero total writes nothing", {{"CD", "101", 10}, {"CD", "101", -10}, {"CD", "102", 3}}, "CD", {"102 -3.00"}},
        {"a blank check number carries the total on",
         {{"CD", "101", 10}, {"CD", "", 5}, {"CD", "102", 3}}, "CD", {"101 -10.00", "102 -8.00"}},
        {"lines posted to the cash account are skipped entirely",
         {{"CD", "101", 10}, {"CD", "102", 99, "1010"}, {"CD", "101", 5}}, "CD", {"101 -15.00"}},
        {"a journal that only begins with the answer counts 0 but closes the check",
         {{"C", "101", 10}, {"CD", "102", 50}, {"C", "103", 5}}, "C", {"101 -10.00", "103 -5.00"}},
        {"an answer with a trailing blank matches nothing", {{"CD", "101", 10}}, "CD ", {}},
        {"codes compare case-sensitively", {{"CD", "101", 10}}, "cd", {}},
        {"other journals are left out", {{"GJ", "101", 10}, {"CD", "102", 2}, {"CDX", "103", 4}}, "CD", {"102 -2.00"}},
        {"amounts round to cents, halves to even", {{"CD", "101", 0.125}, {"CD", "102", 2.675}}, "CD",
         {"101 -0.12", "102 -2.68"}},
        {"deposits come in positive", {{"CD", "101", -40}}, "CD", {"101 40.00"}},
    };
    for (const auto& c : cases) {
        // The cases share one fixture object, so the module is reset by hand; otherwise a case
        // would start from the state its neighbour left.
        SetUp();
        open(c.journal);
        ledger::import_checks(c.answer);
        EXPECT_EQ(bank(), c.bank) << c.name;
        // The list on screen must show the same rows as the stored lines, in the same order.
        EXPECT_EQ(headless::rows(controls::bank_list), worksheet::state().bank.lines) << c.name;
        common::close_all_files();
    }
}

// The answers that abort the window's prompt import nothing here either: an
// empty journal would otherwise match every journal code.
TEST_F(ImportTest, NothingOrZeroImportsNothing) {
    // One line really carries the journal code `0`, so the answer "0" finds nothing because it is
    // turned away, not for want of a match.
    open({{"CD", "101", 10}, {"0", "102", 10}});
    for (const char* journal : {"", "0"}) {
        const ledger::ImportResult result = ledger::import_checks(journal);
        EXPECT_EQ(result.entered + result.refused, 0) << journal;
        EXPECT_TRUE(worksheet::state().bank.lines.empty()) << journal;
    }
    EXPECT_TRUE(headless::message_boxes().empty());
}

TEST_F(ImportTest, ThePendingCheckLivesInTheBankEditBuffers) {
    // Check 101 is entered, with its description cut to 22 characters. Check 102 adds up to 4 - 4
    // = 0 and is the one still pending at the end.
    open({{"CD", "  101", 10, "5000", "A description longer than 22"}, {"CD", "102", 4}, {"CD", "102", -4}});
    // Text the user had typed into the three boxes is overwritten, since the import works in the
    // same buffers.
    worksheet::edit_buffer(bank_key_box) = "typed";
    worksheet::edit_buffer(bank_description_box) = "by hand";
    worksheet::edit_buffer(bank_amount_box) = "1.00";
    ledger::import_checks("CD");
    EXPECT_EQ(worksheet::state().bank.lines, std::vector<std::string>{line("101", "A description longer t", "-10.00")});
    // The last check totalled 0 and was not written: its key (leading blanks
    // removed) and description (22 characters) stay.
    EXPECT_EQ(worksheet::edit_buffer(bank_key_box), "102  ");
    EXPECT_EQ(worksheet::edit_buffer(bank_description_box), "Paid 102              ");
    // The amount is still that of check 101: a zero total is not written, so 102 replaces the key
    // and the description but not this buffer.
    EXPECT_EQ(worksheet::edit_buffer(bank_amount_box), "-10.00");
}

TEST_F(ImportTest, ReplacesABankEntryWithTheSameKey) {
    // The bank side's file has to exist before `open`, because opening the account is what loads
    // it.
    write_side(dir, "BA", "1010", {{"101", "Typed earlier", "-99.00"}, {"~~~~~~", "", "500.00"}});
    open({{"CD", "101", 12}});
    ledger::import_checks("CD");
    EXPECT_EQ(bank(), (std::vector<std::string>{"~~~~~~ 500.00", "101 -12.00"}));
    // 500.00 - 12.00 = 488.00. Had the earlier -99.00 stayed beside the new entry, the balance
    // would be 389.00.
    EXPECT_EQ(headless::text(controls::bank_balance), "488.00");
}

// What a caller names is left out and counted; a check the side holds at its
// amount is entered again and counted as there already; another amount is no such check.
TEST_F(ImportTest, CountsTheChecksLeftOutAndThoseThereAlready) {
    write_side(dir, "BA", "1010", {{"~~~~~~", "", "500.00"}, {"101", "Paid 101", "-12.00"}, {"102", "Typed earlier", "-99.00"}});
    open({{"CD", "101", 12}, {"CD", "102", 15}, {"CD", "103", 7}, {"CD", "104", 9}});
    // The caller's test sees the total as it would be entered, negated and in cents: 7.00 in the
    // journal arrives as -700.
    const ledger::ImportResult result =
        ledger::import_checks("CD", [](std::string_view key, common::Cents cents) { return key == "103" && cents == -700; });
    // The counts overlap. Checks 101, 102 and 104 are entered; 101 already stood at -12.00 and is
    // counted in `already` too, while 102 stood at -99.00 and is not. 103 is counted in `left_out`
    // alone.
    EXPECT_EQ(result.entered, 3);
    EXPECT_EQ(result.already, 1);
    EXPECT_EQ(result.left_out, 1);
    EXPECT_EQ(bank(), (std::vector<std::string>{"~~~~~~ 500.00", "101 -12.00", "102 -15.00", "104 -9.00"}));
}

TEST_F(ImportTest, ScansOnlyAsFarAsTheTransactionCount) {
    open({{"CD", "101", 10}, {"CD", "102", 20}, {"CD", "103", 30}}, 2);
    ledger::import_checks("CD");
    EXPECT_EQ(bank(), (std::vector<std::string>{"101 -10.00", "102 -20.00"}));

    SetUp();
    open({{"CD", "101", 10}}, 500);  // beyond the file: zero records match nothing
    ledger::import_checks("CD");
    EXPECT_EQ(bank(), std::vector<std::string>{"101 -10.00"});

    SetUp();
    // A negative count means no lines to scan, not a count taken as a large unsigned number.
    open({{"CD", "101", 10}}, -3);
    ledger::import_checks("CD");
    EXPECT_TRUE(bank().empty());
}

// A count far beyond the journal still sees the lines past its end as zeros:
// a partial last line, then one line of zero bytes, can each close a check.
// Check 101 totals 0, so closing it shows only in the edit buffers.
TEST_F(ImportTest, LinesPastTheJournalsEndStillCloseTheCheck) {
    struct Case {
        const char* name;
        std::string journal;      // code of the two lines of check 101
        std::size_t journal_size; // the journal file cut to this size
        std::string answer;
    };
    const Case cases[] = {
        // 2.37 lines count as 2; line 3 holds its code and check number, not its amount.
        {"a partial last line", "CD", 2 * 54 + 20, "CD"},
        // Line 3 is another journal's; line 4, all zeros, begins with the answer.
        {"the first line of zeros after it", std::string("\0", 1), 2 * 54 + 20, std::string("\0", 1)},
    };
    for (const auto& c : cases) {
        SetUp();
        demo::Ledger l{{{"1010", "Cash in bank"}, {"5000", "Supplies"}},
                       {{c.journal, "101", "Paid 101", "5000", 10}, {c.journal, "101", "Paid 101", "5000", -10},
                        {"CD", "102", "Paid 102", "5000", 7}},
                       32767};
        ASSERT_TRUE(demo::write_ledger(dir.path(), l));
        // Written out here instead of through `open`, because the journal must be cut after it is
        // written and before the account is opened.
        auto journal = dir.read("gltran");
        journal.resize(c.journal_size);
        dir.write("gltran", journal);
        ASSERT_EQ(open_account_in(dir.path(), "1010"), worksheet::OpenResult::opened) << c.name;

        const ledger::ImportResult result = ledger::import_checks(c.answer);
        EXPECT_EQ(result.entered + result.refused, 0) << c.name;
        EXPECT_EQ(worksheet::edit_buffer(bank_key_box), "") << c.name;
        EXPECT_EQ(worksheet::edit_buffer(bank_amount_box), "0.00") << c.name;
        common::close_all_files();
    }
}

TEST_F(ImportTest, TotalsALineCannotShowAreRefusedWithABeep) {
    // The limit applies to the total: 102 is refused for 5e6 + 6e6 = 11,000,000.00. The 1e300 of
    // check 104 counts as zero when the line is decoded, so it is neither entered nor refused and
    // gives no beep.
    open({{"CD", "101", 2e7}, {"CD", "102", 5e6}, {"CD", "102", 6e6}, {"CD", "103", 1}, {"CD", "104", 1e300}});
    const ledger::ImportResult result = ledger::import_checks("CD");
    EXPECT_EQ(bank(), std::vector<std::string>{"103 -1.00"});
    EXPECT_EQ(headless::beeps(), 2);
    EXPECT_EQ(result.entered, 1);
    EXPECT_EQ(result.refused, 2);
}

// A check's total is the exact sum of its lines, also where a running sum
// passes the 64-bit range and comes back.
TEST_F(ImportTest, TotalsBeyond64BitsAreExact) {
    const double big = 46116860184273879.04;  // 2^62 cents
    // In units of 2^62 cents the running sum goes 1, 2, 3, 2, 1. At 2 it already passes the signed
    // 64-bit maximum of 2^63 - 1, so a 64-bit sum would overflow on the way. Each case continues
    // from 1: another -big gives exactly zero, and 10.00 after that leaves -10.00 to enter.
    const std::vector<Line> past_the_range = {{"CD", "101", big}, {"CD", "101", big}, {"CD", "101", big},
                                              {"CD", "101", -big}, {"CD", "101", -big}};
    struct Case {
        const char* name;
        std::vector<Line> then;
        std::vector<std::string> bank;
        int refused;
    };
    const Case cases[] = {
        {"still beyond: refused", {{"CD", "101", -1}}, {}, 1},
        {"back to zero: nothing written", {{"CD", "101", -big}}, {}, 0},
        {"back within a line", {{"CD", "101", -big}, {"CD", "101", 10}}, {"101 -10.00"}, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        std::vector<Line> journal = past_the_range;
        journal.insert(journal.end(), c.then.begin(), c.then.end());
        open(journal);
        const ledger::ImportResult result = ledger::import_checks("CD");
        EXPECT_EQ(bank(), c.bank) << c.name;
        EXPECT_EQ(result.refused, c.refused) << c.name;
        // One beep for each refused check. The first case beeps and the next expects none, so
        // SetUp must also clear the counter.
        EXPECT_EQ(headless::beeps(), c.refused) << c.name;
        common::close_all_files();
    }
}

}  // namespace
