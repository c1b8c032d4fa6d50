// ledgpair explain: months that do not reconcile, each for one planted
// reason, and the first cause given must be that reason; months whose
// deposits the bank combined or split within days reconcile by the plan.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/number_format.h"
#include "tests/cli/run_ledgpair.h"
#include "tests/support/worksheet_files.h"

namespace {

using namespace testing_support;
using namespace cli_testing;
using nlohmann::json;

struct Expected {
    const char* kind;    // empty: the month reconciles
    const char* source;  // of the cause's first item
    std::string key;     // its key, or its line as text
};

struct Month {
    const char* name;
    std::vector<demo::JournalLine> journal;  // besides December's own
    std::vector<Rec> bank;                   // besides the ending balance and check 2001
    std::vector<std::string> rows;           // besides December's own, as the CSV has them
    common::Cents ending_more;               // the statement's closing balance beyond December's own
    Expected expected;
    const char* plan_action = "";            // a line of the plan that must say so
    const char* check_paid = "-200.00";      // what the bank paid for check 2001
    bool check_outstanding = true;           // check 2001 on the bank side still
};

// December: a deposit and check 2001 that clear, the bank's service
// charge, and a deposit of the 29th in transit.
const std::vector<demo::JournalLine> december = {
    {"CR", "", "Deposit", "1010", 500.00, "120326"},
    {"CD", "2001", "Supplies", "1010", -200.00, "120526"},
    {"CR", "", "Deposit", "1010", 315.60, "122926"},
};
std::string december_rows(const std::string& check_paid) {
    return "2026-12-04,,DEPOSIT,500.00\n2026-12-10,2001,CHECK 2001," + check_paid + "\n2026-12-31,,SERVICE CHARGE,-10.00\n";
}
constexpr common::Cents december_closing = 100000 + 50000 - 20000 - 1000;
const Rec in_transit = {"DP1229", "Deposit", "315.60"};

std::string common_amount(common::Cents cents) { return common::format_cents(cents, common::amount_mask); }

// The month's company in `dir`: its ledger (December's journal and the
// month's own lines, the cash account at their balance), the worksheet and
// the statement file. The statement's name and its closing balance.
std::pair<std::string, std::string> put_month(const TempDir& company_dir, const Month& m) {
    demo::Ledger ledger;
    std::vector<demo::JournalLine> journal = m.journal;
    journal.insert(journal.end(), december.begin(), december.end());
    common::Cents books = 100000;
    for (const auto& l : journal) books += static_cast<common::Cents>(l.amount * 100 + (l.amount < 0 ? -0.5 : 0.5));
    ledger.accounts = {{"1010", "Cash in bank", {books, 0, 0, 0}}};
    ledger.journal = journal;
    EXPECT_TRUE(demo::write_ledger(company_dir.path(), ledger));
    std::vector<Rec> bank = {{"~~~~~~", "Ending Balance", "1000.00"}};
    if (m.check_outstanding) bank.push_back({"2001", "Supplies", "-200.00"});
    bank.insert(bank.end(), m.bank.begin(), m.bank.end());
    write_side(company_dir, "BA", "1010", bank);
    write_side(company_dir, "BO", "1010", {{"~~~~~~", "Ending Balance", common_amount(books)}});
    std::string csv = "Date,Check,Description,Amount\n" + december_rows(m.check_paid);
    for (const auto& r : m.rows) csv += r + "\n";
    company_dir.write("december.csv", bytes_of(csv));
    return {company_dir.file("december.csv"), common_amount(december_closing + m.ending_more)};
}

class ExplainTest : public CliTest {};

TEST_F(ExplainTest, TheFirstCauseIsTheOnePlanted) {
    const demo::JournalLine november_deposit = {"CR", "", "Deposit", "1010", 800.00, "113026"};
    const std::vector<demo::JournalLine> november_two = {{"CR", "", "Deposit", "1010", 450.00, "112926"},
                                                         {"CR", "", "Deposit", "1010", 350.00, "113026"}};
    const Month months[] = {
        {"the month as it should be", {}, {in_transit}, {}, 0, {"", "", ""}},
        {"a deposit in transit with its sign reversed", {}, {{"DP1229", "Deposit", "-315.60"}}, {}, 0, {"reversed_sign", "bank_entry", "DP1229"}},
        {"a deposit in transit with two figures swapped", {}, {{"DP1229", "Deposit", "351.60"}}, {}, 0, {"swapped_digits", "bank_entry", "DP1229"}},
        {"a deposit in transit never entered", {}, {}, {}, 0, {"equal", "journal_line", "3"}},
        {"a check cleared in the window at what the books say, though the bank paid more", {}, {in_transit}, {}, -4500,
         {"equal", "cleared_check", "3"}, "not_outstanding", "-245.00", false},
        {"a deposit in transit credited in two parts",
         {november_deposit}, {in_transit, {"DP1130", "Deposit", "800.00"}}, {"2026-12-01,,DEPOSIT,450.00", "2026-12-02,,DEPOSIT,350.00"}, 80000,
         {"", "", ""}, "deposit_split"},
        {"a deposit in transit credited in parts days apart",
         {november_deposit}, {in_transit, {"DP1130", "Deposit", "800.00"}}, {"2026-12-01,,DEPOSIT,450.00", "2026-12-12,,DEPOSIT,350.00"}, 80000,
         {"split_deposit", "bank_entry", "DP1130"}},
        {"two deposits in transit banked as one",
         november_two, {in_transit, {"DP1129", "Deposit", "450.00"}, {"DP1130", "Deposit", "350.00"}}, {"2026-12-01,,DEPOSIT,800.00"}, 80000,
         {"", "", ""}, "deposits_combined"},
        {"two deposits in transit banked as one a week later",
         november_two, {in_transit, {"DP1129", "Deposit", "450.00"}, {"DP1130", "Deposit", "350.00"}}, {"2026-12-09,,DEPOSIT,800.00"}, 80000,
         {"combined_deposit", "statement_line", "5"}},
        {"a fee the usual words know", {}, {in_transit}, {"2026-12-15,,MONTHLY MAINTENANCE FEE,-12.00"}, -1200, {"", "", ""}, "book_adjustment"},
        {"a fee under a new name", {}, {in_transit}, {"2026-12-15,,PAPER STATEMENT DELIVERY,-3.00"}, -300, {"equal", "statement_line", "5"}},
        {"a receipt the books have", {{"CR", "", "Wire in", "1010", 250.00, "121926"}}, {in_transit}, {"2026-12-20,,WIRE IN ACME CORP,250.00"}, 25000,
         {"", "", ""}, "in_books"},
        {"a receipt the books lack", {}, {in_transit}, {"2026-12-20,,WIRE IN ACME CORP,250.00"}, 25000, {"equal", "statement_line", "5"}},
        {"a line the file's reading left out that holds the difference", {}, {in_transit}, {",,Pending: WIRE IN ACME,250.00"}, 25000,
         {"skipped", "", "5"}},
    };
    for (const Month& m : months) {
        SCOPED_TRACE(m.name);
        TempDir company_dir;
        const auto [statement, ending] = put_month(company_dir, m);

        const Outcome planned = ledgpair({"match", "--json", "--ending", ending, company_dir.path(), "1010", statement});
        ASSERT_EQ(planned.status, 0) << planned.err;
        const json plan = json::parse(planned.out);
        if (*m.plan_action) {
            bool said = false;
            for (const auto& l : plan["lines"]) said = said || l["action"] == m.plan_action;
            EXPECT_TRUE(said) << planned.out;
        }
        const Outcome explained = ledgpair({"explain", "--json", "--ending", ending, company_dir.path(), "1010", statement});
        ASSERT_EQ(explained.status, 0) << explained.err;
        const json why = json::parse(explained.out);
        if (!*m.expected.kind) {
            EXPECT_TRUE(plan["reconciled"].get<bool>()) << planned.out;
            EXPECT_TRUE(why["explain"]["causes"].empty()) << explained.out;
            continue;
        }
        EXPECT_FALSE(plan["reconciled"].get<bool>());
        // The plan ends with the same causes.
        EXPECT_EQ(plan["explain"]["causes"], why["explain"]["causes"]);
        ASSERT_FALSE(why["explain"]["causes"].empty()) << explained.out;
        const json& first = why["explain"]["causes"][0];
        EXPECT_EQ(first["kind"], m.expected.kind) << explained.out;
        if (first["kind"] == "skipped") {
            EXPECT_EQ(std::to_string(first["skipped_line"].get<int>()), m.expected.key) << explained.out;
            continue;
        }
        const json& item = first["items"][0];
        EXPECT_EQ(item["source"], m.expected.source) << explained.out;
        const std::string named = item["source"] == "bank_entry" ? item["key"].get<std::string>() : std::to_string(item["line"].get<int>());
        EXPECT_EQ(named, m.expected.key) << explained.out;
    }
}

// Without a statement the worksheet alone is weighed; an ending balance per
// book that is not the ledger's is said first, and the causes are of what
// is left with the ledger's.
TEST_F(ExplainTest, TheWorksheetAloneAndTheLedgersBalance) {
    TempDir company_dir;
    put_month(company_dir, {"swapped", {}, {{"DP1229", "Deposit", "351.60"}}, {}, 0, {}});
    // As match would leave it: the check cleared, the charge entered, the ending balance the bank's.
    ASSERT_EQ(ledgpair({"apply", company_dir.path(), "1010"}, "add\tbank\t2001\tSupplies\t/-200.00\nending-bank\t1290.00\n"
                                                            "add\tbook\tS1231A\tSERVICE CHARGE\t-10.00\n").status,
              0);
    const Outcome alone = ledgpair({"explain", "--json", company_dir.path(), "1010"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    const json why = json::parse(alone.out);
    EXPECT_TRUE(why["statement"].is_null());
    EXPECT_EQ(why["explain"]["difference_cents"], 3600);
    EXPECT_TRUE(why["explain"]["book_ending"].is_null());
    ASSERT_FALSE(why["explain"]["causes"].empty()) << alone.out;
    EXPECT_EQ(why["explain"]["causes"][0]["kind"], "swapped_digits") << alone.out;
    EXPECT_EQ(why["explain"]["causes"][0]["items"][0]["key"], "DP1229") << alone.out;

    // The book's ending balance 100.00 short of the ledger's: said, and the causes are of the 36.00 left.
    ASSERT_EQ(ledgpair({"apply", company_dir.path(), "1010"}, "ending-book\t1515.60\n").status, 0);
    const json shifted = json::parse(ledgpair({"explain", "--json", company_dir.path(), "1010"}).out);
    EXPECT_EQ(shifted["explain"]["difference_cents"], 13600);
    EXPECT_EQ(shifted["explain"]["explained_cents"], 3600);
    EXPECT_EQ(shifted["explain"]["book_ending"]["was_cents"], 151560);
    EXPECT_EQ(shifted["explain"]["book_ending"]["ledger_cents"], 161560);
    EXPECT_EQ(shifted["explain"]["causes"][0]["kind"], "swapped_digits");
    const Outcome text = ledgpair({"explain", company_dir.path(), "1010"});
    EXPECT_NE(text.out.find("the ending balance per book (1515.60) is not the cash account's balance in the ledger (1615.60); ending-book enters "
                            "it, and then:\nthe difference 36.00 may come from"),
              std::string::npos)
        << text.out;
}

}  // namespace
