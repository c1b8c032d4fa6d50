// ledgpair match: a bank's statement file worked into the worksheet, each
// rule on a small statement, the demo company's month from its three files.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/cli/run_ledgpair.h"
#include "tests/support/worksheet_files.h"

namespace {

using namespace testing_support;
using namespace cli_testing;
using nlohmann::json;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A side's lines as "KEY description amount", from show --json.
std::vector<std::string> side_lines(const std::string& folder, const char* side) {
    const json shown = json::parse(ledgpair({"show", "--json", folder, "1010"}).out);
    std::vector<std::string> lines;
    for (const auto& l : shown[side]["lines"]) {
        lines.push_back(l["key"].get<std::string>() + " " + l["description"].get<std::string>() + " " + l["amount"].get<std::string>());
    }
    return lines;
}

// Bank: an ending balance, checks 1001 and 01002, a check keyed by letters,
// deposits in transit, a credit keyed by a number; book: an ending balance
// and an adjustment of the 30th.
class MatchTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        write_side(dir, "BA", "1010",
                   {{"~~~~~~", "Ending Balance", "1000.00"},
                    {"01002", "Phone", "-40.00"},
                    {"1001", "Rent", "-125.00"},
                    {"1005", "Refund", "200.00"},
                    {"ABC", "Wire", "-10.00"},
                    {"ADJ1", "Transfer in", "50.00"},
                    {"DEP1", "Deposit", "200.00"},
                    {"DP1128", "Deposit", "200.00"},
                    {"DP1201", "Deposit", "200.00"},
                    {"DP1230", "Deposit", "75.00"}});
        write_side(dir, "BO", "1010", {{"~~~~~~", "Ending Balance", "875.00"}, {"S1130A", "Other fee", "-5.00"}});
    }

    std::string statement(const std::string& name, const std::string& text) const {
        dir.write(name, bytes_of(text));
        return dir.file(name);
    }
};

struct RuleCase {
    const char* name;
    std::string rows;  // after the header Date,Check,Description,Amount
    std::vector<std::string> extra;
    std::string actions;                 // each line's "action key", joined by "; "
    std::set<std::string> bank_gone;     // keys that left the bank side
    std::vector<std::string> book_added;  // book lines that came in
};

TEST_F(MatchTest, EachRuleOnASmallStatement) {
    const RuleCase cases[] = {
        {"a check cleared at its amount", "2026-11-30,1001,CHECK,-125.00\n", {}, "clear_check 1001", {"1001"}, {}},
        {"a check the bank paid differently: the difference to the book side", "2026-11-30,1001,CHECK,-125.50\n", {},
         "clear_check 1001", {"1001"}, {"1001 Rent -0.50"}},
        {"check numbers read as numbers", "2026-11-30,0001001,CHECK,-125.00\n2026-11-30,1002,CHECK,-40.00\n", {},
         "clear_check 1001; clear_check 01002", {"1001", "01002"}, {}},
        {"a check keyed by letters by its equal key only", "2026-11-30,abc,x,-10.00\n2026-11-30,ABC,x,-10.00\n", {},
         "not_outstanding ; clear_check ABC", {"ABC"}, {}},
        {"a check twice: the second is no longer outstanding", "2026-11-30,1001,x,-125.00\n2026-11-30,1001,x,-125.00\n", {},
         "clear_check 1001; not_outstanding ", {"1001"}, {}},
        {"a check number with money in is no check", "2026-11-30,1001,x,125.00\n", {}, "not_in_books ", {}, {}},
        {"a check the journal holds for this account, and one it does not", "2026-11-30,1004,x,-19.99\n2026-11-30,1003,x,-80.00\n", {},
         "not_outstanding ; not_outstanding ", {}, {}},
        {"money in of an other bank entry: it has arrived", "2026-11-30,,DEPOSIT,50.00\n", {}, "deposit_arrived ADJ1", {"ADJ1"}, {}},
        {"of several, the earliest DPmmdd on or before the day", "2026-11-30,,DEPOSIT,200.00\n", {}, "deposit_arrived DP1128",
         {"DP1128"}, {}},
        {"none dated on or before the day: the first in line order", "2026-11-27,,DEPOSIT,200.00\n", {}, "deposit_arrived DEP1",
         {"DEP1"}, {}},
        {"a December key before a January day", "2027-01-04,,DEPOSIT,75.00\n", {}, "deposit_arrived DP1230", {"DP1230"}, {}},
        {"a numeric key is a check, never a deposit",
         "2026-11-30,,DEPOSIT,200.00\n2026-11-30,,DEPOSIT,200.00\n2026-11-30,,DEPOSIT,200.00\n2026-11-30,,DEPOSIT,200.00\n", {},
         "deposit_arrived DP1128; deposit_arrived DEP1; deposit_arrived DP1201; not_in_books ", {"DP1128", "DEP1", "DP1201"}, {}},
        {"a service charge: S, the day, the first free letter", "2026-11-30,,MONTHLY SERVICE CHARGE,-18.50\n", {},
         "book_adjustment S1130B", {}, {"S1130B MONTHLY SERVICE CHARGE -18.50"}},
        {"interest, its description cut to 22", "2026-11-02,,Interest paid on the average balance,0.07\n", {},
         "book_adjustment S1102A", {}, {"S1102A Interest paid on the a 0.07"}},
        {"two charges alike on one day: one entry each", "2026-11-02,,NSF FEE,-35.00\n2026-11-02,,nsf fee,-35.00\n", {},
         "book_adjustment S1102A; book_adjustment S1102B", {}, {"S1102A NSF FEE -35.00", "S1102B nsf fee -35.00"}},
        {"an adjustment entered before", "2026-11-30,,OTHER FEE (SERVICE CHARGE),-5.00\n2026-11-30,,Other fee,-5.00\n",
         {"--adjust", "other fee"}, "book_adjustment S1130B; entered_before S1130A", {}, {"S1130B OTHER FEE (SERVICE CHA -5.00"}},
        {"whole words only: NSF is not in TRANSFER", "2026-11-30,,TRANSFER TO SAVINGS,-100.00\n", {}, "not_in_books ", {}, {}},
        {"--adjust adds to the usual texts", "2026-11-30,,WIRE OUT,-15.00\n2026-11-30,,SERVICE CHARGE,-1.00\n",
         {"--adjust", "wire out", "--adjust", "courier"}, "book_adjustment S1130B; book_adjustment S1130C", {},
         {"S1130B WIRE OUT -15.00", "S1130C SERVICE CHARGE -1.00"}},
        {"--no-default-adjust drops them", "2026-11-30,,WIRE OUT,-15.00\n2026-11-30,,SERVICE CHARGE,-1.00\n",
         {"--adjust", "wire out", "--no-default-adjust"}, "book_adjustment S1130B; not_in_books ", {}, {"S1130B WIRE OUT -15.00"}},
        {"FEE is a usual word", "2026-11-30,,WIRE FEE,-15.00\n", {}, "book_adjustment S1130B", {}, {"S1130B WIRE FEE -15.00"}},
        {"anything else the books lack", "2026-11-30,,ACH PAYROLL,-900.00\n2026-11-30,,DEPOSIT,999.00\n", {}, "not_in_books ; not_in_books ", {}, {}},
        {"an amount of 0.00", "2026-11-30,1001,CHECK,0.00\n", {}, "nothing ", {}, {}},
    };
    const std::vector<std::string> bank_before = side_lines(dir.path(), "bank");
    const std::vector<std::string> book_before = side_lines(dir.path(), "book");
    for (const auto& c : cases) {
        SetUp();
        // Each case on its own: what an --apply remembers goes with it.
        std::remove(dir.file("ledgpair-1010.ini").c_str());
        std::filesystem::remove_all(dir.file("ledgpair-history"));
        const std::string file = statement("s.csv", "Date,Check,Description,Amount\n" + c.rows);
        std::vector<std::string> args{"match", "--apply", "--json", dir.path(), "1010", file};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Outcome r = ledgpair(args);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.name;
        const json plan = json::parse(r.out);
        std::string actions;
        for (const auto& l : plan["lines"]) {
            actions += (actions.empty() ? "" : "; ") + l["action"].get<std::string>() + " " + l["key"].get<std::string>();
        }
        EXPECT_EQ(actions, c.actions) << c.name;

        std::vector<std::string> bank_expected;
        for (const auto& l : bank_before) {
            if (!c.bank_gone.contains(l.substr(0, l.find(' ')))) bank_expected.push_back(l);
        }
        EXPECT_EQ(side_lines(dir.path(), "bank"), bank_expected) << c.name;
        std::vector<std::string> book = side_lines(dir.path(), "book");
        std::vector<std::string> book_expected = book_before;
        book_expected.insert(book_expected.end(), c.book_added.begin(), c.book_added.end());
        std::sort(book.begin() + 1, book.end());
        std::sort(book_expected.begin() + 1, book_expected.end());
        EXPECT_EQ(book, book_expected) << c.name;
    }
}

TEST_F(MatchTest, TheImportIsAdvisedForAChequeTheJournalHolds) {
    const std::string file = statement("s.csv", "Date,Check,Description,Amount\n2026-11-30,1004,CHECK,-19.99\n2026-11-30,1003,CHECK,-80.00\n");
    const Outcome r = ledgpair({"match", dir.path(), "1010", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("2026-11-30  1004         -19.99  CHECK                   not outstanding here: journal CD has it\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("2026-11-30  1003         -80.00  CHECK                   not outstanding here: cleared before, or never entered\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("1 check not outstanding here is in journal CD: unless cleared before, import CD first: "
                         "printf 'import\\tCD\\n' | ledgpair apply " + dir.path() + " 1010\n"),
              std::string::npos)
        << r.out;
}

// The ending balance per bank: the statement's closing balance, --ending, or left as it is.
TEST_F(MatchTest, TheEndingBalancePerBank) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> extra;
        std::string line;  // the plan's ending-balance line
        std::string bank_ending;
    };
    const std::string header = "Date,Description,Amount,Balance\n";
    const Case cases[] = {
        {"the balance of the last-dated line", header + "2026-11-30,ACH,-1.00,1234.50\n2026-11-29,ACH,-1.00,1235.50\n", {},
         "ending balance per bank: enter 1234.50, the statement's closing balance of 2026-11-30 (was 1000.00)", "1234.50"},
        {"--ending over the statement's", header + "2026-11-30,ACH,-1.00,1234.50\n", {"--ending", "1,111.11"},
         "ending balance per bank: enter 1111.11, as --ending gives (was 1000.00)", "1111.11"},
        {"the same already", header + "2026-11-30,ACH,-1.00,\"1,000.00\"\n", {},
         "ending balance per bank: 1000.00 already, nothing to enter", "1000.00"},
        {"none given", "!Type:Bank\nD11/30/2026\nT-1.00\n^\n", {},
         "ending balance per bank: left as it is (1000.00): the statement gives no closing balance; --ending AMOUNT gives one", "1000.00"},
    };
    for (const auto& c : cases) {
        SetUp();
        std::vector<std::string> args{"match", "--apply", dir.path(), "1010", statement("s", c.text)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Outcome r = ledgpair(args);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_NE(r.out.find("\n" + c.line + "\n"), std::string::npos) << c.name << ": " << r.out;
        EXPECT_EQ(side_lines(dir.path(), "bank").front(), "~~~~~~ Ending Balance " + c.bank_ending) << c.name;
    }
}

// Without --apply the plan is worked in memory only; a second run after
// --apply finds nothing to do and writes nothing.
TEST_F(MatchTest, APlanWritesNothingAndASecondRunDoesNothing) {
    const std::string file = statement("s.csv", "Date,Check,Description,Amount,Balance\n2026-11-28,1001,CHECK,-125.50,900\n"
                                                "2026-11-29,,DEPOSIT,50.00,1100\n2026-11-30,,SERVICE CHARGE,-2.00,1098.00\n");
    const auto before = snapshot();
    const Outcome plan = ledgpair({"match", dir.path(), "1010", file});
    ASSERT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(snapshot(), before);
    // Not reconciled: the summary, then why.
    const std::string planned = "\nplan of 4 changes to account 1010 (nothing written; --apply makes them): bank 1923.00, book 867.50, "
                                "difference 1055.50, not reconciled\nthe difference 1055.50: ";
    EXPECT_NE(plan.out.find(planned), std::string::npos) << plan.out;

    const Outcome applied = ledgpair({"match", "--apply", dir.path(), "1010", file});
    ASSERT_EQ(applied.status, 0) << applied.err;
    const std::string done_summary = "\napplied 4 changes to account 1010: bank 1923.00, book 867.50, difference 1055.50, not reconciled\n";
    const auto summary_at = applied.out.find(done_summary);
    ASSERT_NE(summary_at, std::string::npos) << applied.out;
    // The same plan, as done, and the same causes after it.
    const auto plan_at = plan.out.find(planned);
    EXPECT_EQ(applied.out.substr(0, summary_at), plan.out.substr(0, plan_at));
    EXPECT_EQ(applied.out.substr(summary_at + done_summary.size()), plan.out.substr(plan.out.find('\n', plan_at + 1) + 1));

    const auto done = snapshot();
    const Outcome again = ledgpair({"match", "--apply", "--json", dir.path(), "1010", file});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(snapshot(), done);
    const json j = json::parse(again.out);
    EXPECT_EQ(j["changes"], 0);
    EXPECT_EQ(j["applied"], false);
    EXPECT_EQ(j["ending_balance"]["action"], "unchanged");
    EXPECT_EQ(j["summary"], "nothing to do for account 1010: bank 1923.00, book 867.50, difference 1055.50, not reconciled");
}

TEST_F(MatchTest, JsonCarriesEachLineItsPlanAndTheBalances) {
    const std::string file = statement("s.csv", "Date,Check,Description,Amount,Balance\n2026-11-28,01001,CHECK 1001,-125.50,900\n");
    const Outcome r = ledgpair({"match", "--json", dir.path(), "1010", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["account"], "1010");
    EXPECT_EQ(j["statement"]["file"], file);
    EXPECT_EQ(j["statement"]["format"], "CSV");
    EXPECT_EQ(j["statement"]["transactions"], 1);
    EXPECT_EQ(j["statement"]["closing_balance"]["cents"], 90000);
    EXPECT_EQ(j["statement"]["closing_balance"]["date"], "2026-11-28");
    ASSERT_EQ(j["lines"].size(), 1u);
    const json& l = j["lines"][0];
    EXPECT_EQ(l["line"], 2);
    EXPECT_EQ(l["date"], "2026-11-28");
    EXPECT_EQ(l["amount"], "-125.50");
    EXPECT_EQ(l["cents"], -12550);
    EXPECT_EQ(l["check"], "01001");
    EXPECT_EQ(l["description"], "CHECK 1001");
    EXPECT_EQ(l["action"], "clear_check");
    EXPECT_EQ(l["key"], "1001");
    EXPECT_EQ(l["entered_cents"], -12500);
    EXPECT_EQ(l["difference_cents"], -50);
    EXPECT_EQ(l["plan"], "clear check 1001, entered -125.00: -0.50 to the book side");
    EXPECT_EQ(j["ending_balance"]["action"], "enter");
    EXPECT_EQ(j["ending_balance"]["cents"], 90000);
    EXPECT_EQ(j["ending_balance"]["was_cents"], 100000);
    EXPECT_EQ(j["changes"], 2);
    EXPECT_EQ(j["applied"], false);
    EXPECT_EQ(j["bank"]["adjusted_balance_cents"], 90000 - 4000 + 20000 - 1000 + 5000 + 3 * 20000 + 7500);
    EXPECT_EQ(j["book"]["adjusted_balance"], "869.50");
    EXPECT_EQ(j["difference_cents"], 177500 - 86950);
    EXPECT_EQ(j["reconciled"], false);
}

// A statement that cannot be read is refused by its file and line, and
// nothing changes, --apply or not.
TEST_F(MatchTest, MalformedStatementsChangeNothing) {
    struct Case {
        const char* name;
        std::string file;
        std::string text;
        std::string message;  // after "ledgpair: FILE"
    };
    const std::string ofx =
        "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\nCOMPRESSION:NONE\n"
        "OLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>\n";
    const Case cases[] = {
        {"a bad amount", "s.csv", "Date,Amount\n2026-11-30,-1.00\n2026-11-30,12.5O\n", ":3: Amount \"12.5O\" is not an amount (like -1,234.56, (12.50) or $12.50)"},
        {"a bad date", "s.qif", "!Type:Bank\nD11/30/2026\nT1\n^\nD11/31/2026\nT1\n^\n",
         ":5: date \"11/31/2026\" is not a date in the order mdy (11/30/2026, 11/30'26, 2026-11-30, 30.11.2026)"},
        {"dates of no one order", "s.qif", "!Type:Bank\nD11/30/2026\nT1\n^\nD13/01/2026\nT1\n^\n",
         ":5: the dates are of no one order: this one and the lines before cannot all be real days (--date-order dmy or mdy says which is meant)"},
        {"missing columns", "s.csv", "When,Amount\n2026-11-30,1\n", ":1: no date column in the header row (date)"},
        {"a truncated OFX", "s.ofx", ofx, ":12: the OFX ends before its </OFX>: the file is cut short"},
        {"an empty file", "s.ofx", "", ": the file is empty: no statement in it"},
        {"no statement at all", "s.ofx", "%PDF-1.7\n", ": the file is a PDF document, not a bank statement"},
    };
    const auto before = snapshot();
    for (const auto& c : cases) {
        const std::string file = statement(c.file, c.text);
        const auto with_statement = snapshot();
        for (const bool apply : {false, true}) {
            std::vector<std::string> args{"match", dir.path(), "1010", file};
            if (apply) args.insert(args.begin() + 1, "--apply");
            const Outcome r = ledgpair(args);
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_EQ(r.out, "") << c.name;
            EXPECT_EQ(r.err, "ledgpair: " + file + c.message + "\n") << c.name;
            EXPECT_EQ(snapshot(), with_statement) << c.name;
        }
        std::remove(file.c_str());
    }
    EXPECT_EQ(snapshot(), before);
}

// What the worksheet refuses refuses the whole plan, as with apply.
TEST_F(MatchTest, ARefusedLineChangesNothing) {
    struct Case {
        const char* name;
        std::string rows;
        std::string message;
    };
    const Case cases[] = {
        {"a description the code page cannot hold", "2026-11-30,1001,CHECK,-125.00\n2026-11-30,,日本 SERVICE CHARGE,-1.00\n",
         ":3: description \"日本 SERVICE CHARGE\" holds a character the files' code page (Windows-1252) does not have"},
        {"an amount no list line shows", "2026-11-30,1001,CHECK,-125.00\n2026-11-30,,INTEREST,\"12,345,678.00\"\n",
         ":3: amount 12345678.00 is more than a list line can show"},
        {"a check cleared at the most cents there are", "2026-11-30,1001,CHECK,\"-92,233,720,368,547,758.07\"\n",
         ":2: clearing check 1001 leaves a difference no list line can show for the book side"},
        {"no letter left for an adjustment", [] {
             std::string rows;
             for (int i = 0; i < 26; ++i) rows += "2026-11-30,,FEE " + std::to_string(i) + " SERVICE CHARGE,-1.00\n";
             return rows;
         }(),
         ":27: no key S1130A to S1130Z is free on the book side for this adjustment"},
    };
    for (const auto& c : cases) {
        const std::string file = statement("s.csv", "Date,Check,Description,Amount\n" + c.rows);
        const auto before = snapshot();
        const Outcome r = ledgpair({"match", "--apply", dir.path(), "1010", file});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, "ledgpair: " + file + c.message + "\nledgpair: nothing was changed\n") << c.name;
        EXPECT_EQ(snapshot(), before) << c.name;
    }
}

// 1020 has no worksheet yet: a refused plan, or one with nothing to write,
// leaves none behind.
TEST_F(MatchTest, ANewAccountGetsNoWorksheetFilesFromAPlanNotWritten) {
    TempDir elsewhere;
    const auto statement_of = [&](const std::string& rows) {
        elsewhere.write("s.csv", bytes_of("Date,Check,Description,Amount\n" + rows));
        return elsewhere.file("s.csv");
    };
    const auto before = snapshot();
    EXPECT_EQ(ledgpair({"match", "--apply", dir.path(), "1020", statement_of("2026-11-30,,INTEREST,\"12,345,678.00\"\n")}).status, 1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ledgpair({"match", "--apply", dir.path(), "1020", statement_of("2026-11-30,,Deposit,5.00\n")}).status, 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MatchTest, UsageAndFiles) {
    const std::string file = statement("s.csv", "Date,Amount\n2026-11-30,1\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"match", dir.path(), "1010", file, "--ending", "1.234"}, 2, "ledgpair: --ending \"1.234\" is not an amount (like 22625.34 or 22,625.34)\n"},
        {{"match", dir.path(), "1010", file, "--adjust", " "}, 2, "ledgpair: --adjust needs a text to look for\n"},
        {{"match", dir.path(), "1010", dir.file("none.ofx")}, 1, "ledgpair: cannot read " + dir.file("none.ofx") + ": No such file or directory\n"},
        {{"match", dir.path(), "1010", dir.path()}, 1, "ledgpair: cannot read " + dir.path() + ": it is a directory\n"},
        {{"match", dir.path(), "9999", file}, 2, "ledgpair: INVALID ACCOUNT: the chart of accounts has no account 9999\n"},
    };
    const auto before = snapshot();
    for (const auto& c : cases) {
        const Outcome r = ledgpair(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(snapshot(), before);
    }
    const Outcome missing = ledgpair({"match", dir.path(), "1010"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("STATEMENT is required\nUsage: ledgpair match"), std::string::npos) << missing.err;
    const Outcome help = ledgpair({"help", "match"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Reconcile from the bank's statement file")) << help.out;
    EXPECT_NE(help.out.find("\"not outstanding here\""), std::string::npos) << help.out;
    EXPECT_NE(ledgpair({"--help"}).out.find("match"), std::string::npos);
}

// The first --apply remembers the bank account a statement is of; one of
// another bank account is refused then, unless --bank-account takes it.
TEST_F(MatchTest, TheBankAccountIsTheStatementsIdentity) {
    const auto of_account = [&](const std::string& name, const std::string& amount) {
        return statement(name + ".qif", "!Account\nN" + name + "\nTBank\n^\n!Type:Bank\nD11/30/2026\nT" + amount + "\nPDEPOSIT\n^\n");
    };
    const std::string operating = of_account("Operating", "1.00");
    const std::string payroll = of_account("Payroll", "2.00");
    const std::string settings = dir.file("ledgpair-1010.ini");

    const Outcome plan = ledgpair({"match", dir.path(), "1010", operating});
    EXPECT_NE(plan.out.find("\nbank account: Operating, new: match --apply remembers it\n"), std::string::npos) << plan.out;
    EXPECT_FALSE(dir.exists("ledgpair-1010.ini"));
    ASSERT_EQ(ledgpair({"match", "--apply", dir.path(), "1010", operating}).status, 0);
    EXPECT_EQ(slurp(settings), "# What ledgpair match remembers of cash account 1010's statements; match --apply writes it.\n"
                               "bank-account = Operating\n");
    EXPECT_NE(ledgpair({"match", dir.path(), "1010", operating}).out.find("\nbank account: Operating, as remembered for account 1010\n"),
              std::string::npos);

    const auto before = snapshot();
    const Outcome other = ledgpair({"match", "--apply", dir.path(), "1010", payroll});
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.err, "ledgpair: " + payroll + " is a statement of bank account Payroll, but account 1010's statements are of bank account "
                         "Operating (" + settings + "); --bank-account Payroll takes this one; nothing was changed\n");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ledgpair({"match", "--bank-account", "Savings", dir.path(), "1010", payroll}).err,
              "ledgpair: " + payroll + " is a statement of bank account Payroll, not Savings (--bank-account)\n");
    const Outcome taken = ledgpair({"match", "--apply", "--bank-account", "Payroll", dir.path(), "1010", payroll});
    EXPECT_EQ(taken.status, 0) << taken.err;
    EXPECT_NE(taken.out.find("\nbank account: Payroll, from now on in place of Operating\n"), std::string::npos) << taken.out;
    EXPECT_NE(slurp(settings).find("bank-account = Payroll\n"), std::string::npos);
}

// What made an account's statements readable is used again, and said.
TEST_F(MatchTest, WhatReadTheStatementsIsRemembered) {
    const std::string day_first = statement("s.qif", "!Type:Bank\nD05/11/2026\nT-125.00\nN1001\n^\nD06/11/2026\nT9.99\nPWIRE IN\n^\n");
    const Outcome unsure = ledgpair({"match", dir.path(), "1010", day_first});
    EXPECT_EQ(unsure.status, 1);
    EXPECT_EQ(unsure.err, "ledgpair: " + day_first + ": every date reads both day first and month first (no day above 12): --date-order dmy or mdy says which\n");
    const Outcome applied = ledgpair({"match", "--apply", "--date-order", "dmy", "--adjust", "wire in", dir.path(), "1010", day_first});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_NE(applied.out.find("     2  2026-11-05  1001"), std::string::npos) << applied.out;
    EXPECT_EQ(slurp(dir.file("ledgpair-1010.ini")),
              "# What ledgpair match remembers of cash account 1010's statements; match --apply writes it.\n"
              "date-order = dmy\nadjust = wire in\n");
    // Again without the options: read as before, and the plan says where from.
    const Outcome again = ledgpair({"match", "--json", dir.path(), "1010", day_first});
    ASSERT_EQ(again.status, 0) << again.err;
    const json plan = json::parse(again.out);
    EXPECT_EQ(plan["settings"]["remembered"], "date order dmy, adjustment words wire in, remembered in " + dir.file("ledgpair-1010.ini"));
    EXPECT_EQ(plan["settings"]["adjust_words"].back(), "wire in");
    // Its lines were applied by the first run: the second enters none again.
    EXPECT_EQ(plan["lines"][1]["action"], "applied_before");
    EXPECT_EQ(plan["statement"]["inferences"][2]["value"], "day first (remembered)");

    const struct {
        const char* text;
        std::string err;
    } broken[] = {
        {"date-order = sometimes\n", ":1: date-order is dmy, mdy or ymd, not \"sometimes\"; nothing was changed"},
        {"# fine\ncolour = blue\n", ":2: no setting \"colour\" (bank-account, date-order, columns, adjust, default-adjust)"},
        {"columns = date,when\n", ":1: \"when\" is no column's role"},
    };
    for (const auto& b : broken) {
        dir.write("ledgpair-1010.ini", bytes_of(b.text));
        const auto before = snapshot();
        const Outcome r = ledgpair({"match", "--apply", dir.path(), "1010", day_first});
        EXPECT_EQ(r.status, 1) << b.text;
        EXPECT_TRUE(r.err.starts_with("ledgpair: " + dir.file("ledgpair-1010.ini") + b.err.substr(0, b.err.find(';')))) << r.err;
        EXPECT_EQ(snapshot(), before) << b.text;
    }
    const std::pair<std::vector<std::string>, std::string> usage[] = {
        {{"--date-order", "dym"}, "ledgpair: --date-order is dmy (day first), mdy (month first) or ymd, not \"dym\"\n"},
        {{"--columns", "date,amount,colour"},
         "ledgpair: --columns: \"colour\" is no column's role (date, description, amount, debit, credit, balance, check, type, memo, skip)\n"},
    };
    for (const auto& [options, err] : usage) {
        std::vector<std::string> args{"match", dir.path(), "1010", day_first};
        args.insert(args.end(), options.begin(), options.end());
        const Outcome r = ledgpair(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, err);
    }
}

// ---- The demo company's November, from each of its statement files.

// The same month as OFX, QIF and CSV, and as a European bank's CSV
// (semicolons, a decimal comma, German names, Windows-1252, its own word for
// the charge) and a CSV without a header row; each with what it needs said.
struct DemoStatement {
    std::string file;
    std::vector<std::string> options;
};
const DemoStatement demo_statements[] = {
    {DEMO_STATEMENTS "/november.ofx", {}},
    {DEMO_STATEMENTS "/november.qif", {"--ending", "22625.34"}},
    {DEMO_STATEMENTS "/november.csv", {}},
    {DEMO_STATEMENTS "/november-eu.csv", {"--adjust", "ENTGELT"}},
    {DEMO_STATEMENTS "/november-bare.csv", {"--columns", "date,description,check,amount,balance"}},
};

// A demo company with November's checks imported.
void make_imported_demo(const std::string& folder) {
    ASSERT_EQ(ledgpair({"demo", folder}).status, 0);
    ASSERT_EQ(ledgpair({"apply", folder, "1010"}, "import\tCD\n").status, 0);
}

TEST(MatchDemo, EachStatementFileGivesOnePlan) {
    std::vector<json> plans;
    for (const auto& [statement, options] : demo_statements) {
        TempDir dir;
        make_imported_demo(dir.file("c"));
        std::vector<std::string> args{"match", "--json", dir.file("c"), "1010", statement};
        args.insert(args.end(), options.begin(), options.end());
        const Outcome r = ledgpair(args);
        ASSERT_EQ(r.status, 0) << statement << ": " << r.err;
        // The same file on standard input, its format known from its text.
        std::vector<std::string> piped = args;
        piped[4] = "-";
        const Outcome from_stdin = ledgpair(piped, slurp(statement));
        ASSERT_EQ(from_stdin.status, 0) << statement << ": " << from_stdin.err;
        json piped_plan = json::parse(from_stdin.out);
        EXPECT_EQ(piped_plan["statement"]["file"], "stdin") << statement;
        json plan = json::parse(r.out);
        for (json* p : {&plan, &piped_plan}) p->erase("statement");
        EXPECT_EQ(piped_plan, plan) << statement;
        // What tells the files apart: their names, formats, line numbers,
        // OFX's types, the bank account only some name, the words said.
        for (auto& l : plan["lines"]) {
            l.erase("line");
            l.erase("type");
        }
        plan["ending_balance"].erase("plan");
        plan.erase("settings");
        plans.push_back(plan);
    }
    EXPECT_EQ(plans[0]["lines"].size(), 22u);
    EXPECT_EQ(plans[0]["changes"], 19);  // 17 checks, the service charge, the ending balance
    for (std::size_t k = 1; k < plans.size(); ++k) {
        json first = plans[0];
        // The European bank's texts are its own.
        if (demo_statements[k].file.ends_with("-eu.csv")) {
            for (json* p : {&plans[k], &first}) {
                for (auto& l : (*p)["lines"]) l.erase("description");
            }
        }
        EXPECT_EQ(plans[k], first) << demo_statements[k].file;
    }
}

// A download of the month's first twelve days, day first: every date reads
// both ways, so the order must be said; said, it is read and remembered.
TEST(MatchDemo, ADayFirstFileWithNoDayAbove12NeedsItsOrderOnce) {
    TempDir dir;
    make_imported_demo(dir.file("c"));
    const std::string file = DEMO_STATEMENTS "/november-1-12.csv";
    const Outcome refused = ledgpair({"match", dir.file("c"), "1010", file});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "ledgpair: " + file + ": every date reads both day first and month first (no day above 12): --date-order dmy or mdy says which\n");
    const Outcome applied = ledgpair({"match", "--apply", "--date-order", "dmy", dir.file("c"), "1010", file});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_NE(applied.out.find("date order: day first (--date-order)"), std::string::npos) << applied.out;
    EXPECT_NE(applied.out.find("2026-11-12  1047       -1602.50  CHEQUE 1047             clear check 1047"), std::string::npos) << applied.out;
    const Outcome again = ledgpair({"match", dir.file("c"), "1010", file});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("settings: date order dmy"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("date order: day first (remembered)"), std::string::npos) << again.out;
}

// The month's routine: import, match, the deposit in transit, the ending
// balance per book: reconciled, with the walk-through's adjusted balances
// and, the service charge's key aside, its very files.
TEST(MatchDemo, TheMonthsRoutineReconcilesAsTheWalkThroughDoes) {
    TempDir walked;
    ASSERT_EQ(ledgpair({"demo", walked.file("c")}).status, 0);
    std::string steps = slurp(WALKTHROUGH);
    const std::string typed_charge = "add\tbook\tSC1130\tBank service charge\t-18.50\n";
    ASSERT_NE(steps.find(typed_charge), std::string::npos);
    const Outcome walkthrough = ledgpair({"apply", walked.file("c"), "1010"}, steps);
    ASSERT_EQ(walkthrough.status, 0) << walkthrough.err;
    const json walked_balances = json::parse(ledgpair({"show", "--json", walked.file("c"), "1010"}).out);

    // The walk-through with the key and description match gives the charge.
    TempDir typed;
    ASSERT_EQ(ledgpair({"demo", typed.file("c")}).status, 0);
    steps.replace(steps.find(typed_charge), typed_charge.size(), "add\tbook\tS1130A\tMONTHLY SERVICE CHARGE\t-18.50\n");
    ASSERT_EQ(ledgpair({"apply", typed.file("c"), "1010"}, steps).status, 0);

    for (const auto& [statement, options] : demo_statements) {
        // Its charge is entered under the European bank's own words.
        if (statement.ends_with("-eu.csv")) continue;
        TempDir dir;
        const std::string c = dir.file("c");
        make_imported_demo(c);
        std::vector<std::string> args{"match", "--apply", c, "1010", statement};
        args.insert(args.end(), options.begin(), options.end());
        const Outcome matched = ledgpair(args);
        ASSERT_EQ(matched.status, 0) << statement << ": " << matched.err;
        // What is left is the book's ending balance and the deposit the statement cannot know, and the plan says so.
        EXPECT_NE(matched.out.find("\napplied 19 changes to account 1010: bank 15494.73, book 16722.22, difference -1227.49, "
                                   "not reconciled\nthe difference -1227.49: the ending balance per book (16767.72) is not the cash "
                                   "account's balance in the ledger (17855.83); ending-book enters it, and then:\nthe difference -2315.60 "
                                   "may come from, most likely first:\n  1. journal CR line 74 (2026-11-30, Deposit week 48, 2315.60) is the difference"),
                  std::string::npos)
            << matched.out;
        const Outcome rest = ledgpair({"apply", c, "1010"}, "add\tbank\tDP1130\tDeposit in transit\t2315.60\nending-book\n");
        ASSERT_EQ(rest.status, 0) << rest.err;
        EXPECT_EQ(rest.out, "applied 2 operations to account 1010: bank 17810.33, book 17810.33, difference 0.00, reconciled\n");
        const json shown = json::parse(ledgpair({"show", "--json", c, "1010"}).out);
        EXPECT_EQ(shown["bank"]["adjusted_balance"], walked_balances["bank"]["adjusted_balance"]) << statement;
        EXPECT_EQ(shown["book"]["adjusted_balance"], walked_balances["book"]["adjusted_balance"]) << statement;
        EXPECT_EQ(shown["reconciled"], true) << statement;
        for (const char* name : {"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX"}) {
            EXPECT_EQ(dir.read(std::string("c/") + name), typed.read(std::string("c/") + name)) << statement << " " << name;
        }

        // A second run finds nothing left to do and writes nothing.
        std::vector<Bytes> files;
        for (const char* name : {"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX"}) files.push_back(dir.read(std::string("c/") + name));
        const Outcome again = ledgpair(args);
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_TRUE(again.out.ends_with("nothing to do for account 1010: bank 17810.33, book 17810.33, difference 0.00, reconciled\n"))
            << again.out;
        std::size_t k = 0;
        for (const char* name : {"BA1010", "BA1010.IDX", "BO1010", "BO1010.IDX"}) {
            EXPECT_EQ(dir.read(std::string("c/") + name), files[k++]) << statement << " " << name;
        }
    }
}

}  // namespace
