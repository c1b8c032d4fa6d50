// The account's memory from month to month on the demo company: November,
// a statement overlapping it into December, December; each statement line
// applied once, the history of it, a change made through the window's own
// operations noticed, undo back to the start byte for byte, and a skipped
// month told by the opening balance.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/run_ledgpair.h"
#include "tests/support/temp_dir.h"
#include "worksheet/balances.h"
#include "worksheet/entries.h"
#include "worksheet/session.h"

namespace {

using namespace testing_support;
using namespace cli_testing;
using json = nlohmann::json;

const std::string demo = DEMO_STATEMENTS;

class MonthByMonth : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("LEDGPAIR_NOW", "2026-12-01T09:00:00+00:00", 1);
        company = dir.file("acme");
        ASSERT_EQ(ledgpair({"demo", company}).status, 0);
        start = worksheet();
    }
    Snapshot worksheet() const {
        Snapshot files;
        for (const char* name : {"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX"}) files.emplace_back(name, dir.read("acme/" + std::string(name)));
        return files;
    }
    Outcome ok(const std::vector<std::string>& args, const std::string& input = "") const {
        Outcome r = ledgpair(args, input);
        EXPECT_EQ(r.status, 0) << r.err;
        return r;
    }
    json plan(const std::string& statement, bool apply) const {
        std::vector<std::string> args{"match", "--json", company, "1010", statement};
        if (apply) args.insert(args.begin() + 1, "--apply");
        return json::parse(ok(args).out);
    }
    static std::string actions(const json& p) {
        std::string out;
        for (const auto& l : p["lines"]) out += (out.empty() ? "" : " ") + l["action"].get<std::string>();
        return out;
    }
    // November as the guide works it: the checks, the statement, the deposit and the books' balance.
    void november() const {
        ok({"apply", company, "1010"}, "import\tCD\n");
        plan(demo + "/november.ofx", true);
        ok({"apply", company, "1010"}, "add\tbank\tDP1130\tDeposit in transit\t2315.60\nending-book\n");
    }

    TempDir dir;
    std::string company;
    Snapshot start;
};

TEST_F(MonthByMonth, EachStatementLineIsAppliedOnceAndUndoStepsBackToTheStart) {
    november();
    // The overlap: its November half was applied from November's file.
    const json overlap = plan(demo + "/mid-november-to-mid-december.ofx", true);
    EXPECT_EQ(actions(overlap), "applied_before applied_before applied_before applied_before applied_before applied_before applied_before "
                                "applied_before applied_before applied_before applied_before deposit_arrived clear_check clear_check clear_check");
    EXPECT_EQ(overlap["lines"][0]["plan"], "applied 2026-12-01 from " + demo + "/november.ofx");
    EXPECT_EQ(overlap["reconciled"], true);
    const json december = plan(demo + "/december.ofx", true);
    EXPECT_EQ(actions(december), "applied_before applied_before applied_before applied_before clear_check clear_check book_adjustment book_adjustment");
    EXPECT_EQ(december["reconciled"], true);

    // A second run of any statement changes nothing at all.
    const Snapshot after = snapshot_of(company);
    for (const char* f : {"/november.ofx", "/mid-november-to-mid-december.ofx", "/december.ofx"}) {
        const Outcome again = ok({"match", "--apply", company, "1010", demo + f});
        EXPECT_NE(again.out.find("nothing to do for account 1010"), std::string::npos) << f << again.out;
    }
    EXPECT_EQ(snapshot_of(company), after);
    // The same month in another of the bank's formats enters nothing twice either.
    const json csv = plan(demo + "/november.csv", false);
    EXPECT_EQ(csv["changes"], 0) << csv.dump();

    // The checks November cleared stay cleared when the journal comes in again.
    const Outcome imported = ok({"apply", "--dry-run", company, "1010"}, "import\tCD\n");
    EXPECT_NE(imported.out.find("brought in 9 checks of journal CD, 9 of them outstanding already; 21 left out, cleared on 2026-12-01"), std::string::npos) << imported.out;

    const Outcome history = ok({"history", company, "1010"});
    EXPECT_NE(history.out.find("history of account 1010: 5 entries"), std::string::npos) << history.out;
    EXPECT_NE(history.out.find("   5  2026-12-01T09:00:00+00:00  match " + demo + "/december.ofx: bank 17810.33 -> 17794.95"), std::string::npos)
        << history.out;
    const json entry = json::parse(ok({"history", "--json", company, "1010", "5"}).out);
    EXPECT_EQ(entry["statement"]["closing_cents"], 2056181);
    EXPECT_EQ(entry["statement"]["period_start"], "2026-12-01");
    EXPECT_EQ(entry["plan"]["lines"].size(), 8u);

    // Its detail report, drawn as the reconciliation report is.
    const std::string pdf = dir.file("december.pdf");
    EXPECT_EQ(ok({"history", company, "1010", "5", "--pdf", pdf}).out, "wrote " + pdf + ": 1 page\n");
    const Outcome text = run("pdftotext", {"-layout", pdf, "-"});
    ASSERT_EQ(text.status, 0) << "pdftotext did not run (scripts/setup.sh installs poppler-utils): " << text.err;
    // Runs of blanks made one: the reader spaces the columns as it sees fit.
    std::string words;
    for (const char c : text.out) {
        if (c != ' ' || words.empty() || words.back() != ' ') words += c;
    }
    for (const char* expected : {"Closing balance 20,561.81 on 2026-12-31", "2026-12-17 1059 Acme Wholesale -1,410.75 check cleared",
                                 "2026-12-31 S1231A MONTHLY SERVICE CHARGE -18.50 book entry added", "1062 Harbor Office Supply -59.99 check",
                                 "ADJUSTED BALANCE PER BANK 17,794.95", "DIFFERENCE 0.00 reconciled"}) {
        EXPECT_NE(words.find(expected), std::string::npos) << expected << "\n" << text.out;
    }

    // Undo, one change at a time, to the worksheet as the company began.
    for (int i = 0; i < 5; ++i) ok({"undo", company, "1010"});
    EXPECT_EQ(worksheet(), start);
    const Outcome none = ledgpair({"undo", company, "1010"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "ledgpair: nothing to undo: account 1010's history records no change that stands\n");
    // Redo takes the last undo back; November's statement then applies again, as nothing of it stands.
    ok({"undo", "--redo", company, "1010"});
    EXPECT_EQ(actions(plan(demo + "/november.ofx", false)).find("applied_before"), std::string::npos);
}

TEST_F(MonthByMonth, AChangeMadeThroughTheWindowsOperationsIsNoticed) {
    november();
    {
        // As typing an entry into the window and leaving it does.
        worksheet::Opening opening;
        worksheet::Session s = worksheet::Session::open(company, "1010", worksheet::Purpose::change, 0, opening);
        ASSERT_TRUE(s.is_open());
        std::string key = "DP1201";
        ASSERT_TRUE(worksheet::add_or_replace_entry(worksheet::bank_side, key, "Counter deposit", "500.00"));
        ASSERT_FALSE(s.commit());
    }
    const Outcome changes = ok({"changes", company, "1010"});
    EXPECT_EQ(changes.out, "account 1010: 1 change since the history's last entry (3, apply, 2026-12-01T09:00:00+00:00):\n"
                           "  bank DP1201 Counter deposit 500.00 added\n");
    const Outcome planned = ok({"match", company, "1010", demo + "/december.ofx"});
    EXPECT_TRUE(planned.out.starts_with("warning: the worksheet was changed since the history's last entry (3, "));
    EXPECT_NE(ok({"history", company, "1010"}).out.find("-- the worksheet was changed here by another program"), std::string::npos);

    // Undo would lose it: refused, naming it.
    const Snapshot before = snapshot_of(company);
    const Outcome undo = ledgpair({"undo", company, "1010"});
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find("  bank DP1201 Counter deposit 500.00 added\n"), std::string::npos) << undo.err;
    EXPECT_EQ(snapshot_of(company), before);
}

TEST_F(MonthByMonth, AStatementThatDoesNotOpenWhereTheLastClosedIsToldFirst) {
    november();
    plan(demo + "/december.ofx", true);
    // A charge of November found late, applied after December: the ending
    // balance stays December's, and so does where the last statement ended.
    const std::string late = dir.file("late.qif");
    std::ofstream(late) << "!Type:Bank\nD11/20/2026\nT-15.00\nPWIRE FEE\n^\n";
    const json fee = plan(late, true);
    EXPECT_EQ(fee["changes"], 1) << fee.dump();
    EXPECT_EQ(fee["ending_balance"]["action"], "none");
    // January never came: February opens at 21500.00, December closed at 20561.81.
    const Outcome february = ok({"match", company, "1010", demo + "/february.csv"});
    EXPECT_TRUE(february.out.starts_with("warning: the statement opens at 21500.00 on 2027-02-02 but the ending balance per bank last recorded "
                                         "is 20561.81 of 2026-12-31 (" + demo + "/december.ofx): 938.19 apart; it may be a statement between "
                                         "them missing (a month skipped?)\n"))
        << february.out;
}

}  // namespace

namespace {

// A history that was damaged is said to be, and nothing is changed over it.
TEST_F(MonthByMonth, ADamagedHistoryIsToldAndChangesNothing) {
    november();
    const std::string log = "acme/ledgpair-history/1010.log";
    const Bytes kept = dir.read(log);
    // A line cut short, and figures no entry can hold (a fraction, past the range).
    for (const char* damaged : {"{\"id\":", "{\"id\":4,\"kind\":\"apply\",\"ending_bank_cents\":1.5e300}",
                                "{\"id\":4,\"kind\":\"undo\",\"target\":99999999999}"}) {
        Bytes broken = kept;
        const std::string line = std::string(damaged) + "\n";
        broken.insert(broken.end(), line.begin(), line.end());
        dir.write(log, broken);
        const Snapshot before = snapshot_of(company);
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"history", company, "1010"}, {"undo", company, "1010"}, {"match", "--apply", company, "1010", demo + "/december.ofx"},
                 {"apply", company, "1010"}}) {
            const Outcome r = ledgpair(args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << damaged;
            EXPECT_NE(r.err.find("1010.log:4: the history cannot be read"), std::string::npos) << r.err;
            EXPECT_EQ(snapshot_of(company), before) << args[0] << " " << damaged;
        }
    }
    // A kept worksheet whose bytes are not what they were named by is never put back.
    dir.write(log, kept);
    const json last = json::parse(ok({"history", "--json", company, "1010", "3"}).out);
    dir.write("acme/ledgpair-history/objects/" + last["before"]["bank_data"].get<std::string>(), bytes_of("damaged"));
    const Outcome undo = ledgpair({"undo", company, "1010"});
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find("is damaged: its bytes are no longer those it was kept with; nothing was changed"), std::string::npos) << undo.err;
}

}  // namespace

namespace {

// What is said of a wrong entry number, and of a log another program holds.
TEST_F(MonthByMonth, AWrongEntryOrAHeldLogIsSaidPlainly) {
    november();
    for (const char* n : {"0", "x", "1.5", "99999999999"}) {
        const Outcome r = ledgpair({"history", company, "1010", n});
        EXPECT_EQ(r.status, 2) << n;
        EXPECT_NE(r.err.find("N is an entry's number: 1 or more"), std::string::npos) << r.err;
    }
    const Outcome missing = ledgpair({"history", company, "1010", "7"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "ledgpair: account 1010's history has no entry 7 (1 to 3)\n");

    const int held = ::open(dir.file("acme/ledgpair-history/1010.log").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const Outcome r = ledgpair({"history", company, "1010"});
    ::close(held);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ledgpair: cannot read " + company + "/ledgpair-history/1010.log: it is in use by another program\n");
}

}  // namespace
