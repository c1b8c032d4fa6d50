// The plan of a statement against a worksheet in memory, each rule a row:
// the decision each statement line gets, the changes the plan makes, and
// the worksheet once they are carried out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/ledger_files.h"
#include "matching/plan.h"
#include "platform/headless/headless.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/balances.h"
#include "worksheet/lines.h"
#include "worksheet/side_order.h"
#include "worksheet/state.h"

namespace {

using namespace testing_support;
using matching::Action;

struct Row {
    std::string date;  // 2026-11-30
    std::string check;
    std::string description;
    common::Cents cents;
    std::string type = "";
};

statement::Statement statement_of(const std::vector<Row>& rows) {
    statement::Statement s;
    s.format = "CSV";
    int line = 2;
    for (const Row& r : rows) {
        const auto date = statement::read_statement_date(r.date, statement::DateOrder::year_first);
        s.lines.push_back({line++, *date, r.cents, r.check, r.description, "", r.type, ""});
    }
    return s;
}

// Bank: an ending balance, checks 1001 and 01002, a check keyed by letters,
// deposits in transit of one amount dated apart, a credit keyed by a number;
// book: an ending balance and an adjustment of the 30th.
class PlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_module();
        put(worksheet::state().bank, {{"~~~~~~", "Ending Balance", "1000.00"},
                                       {"01002", "Phone", "-40.00"},
                                       {"1001", "Rent", "-125.00"},
                                       {"1005", "Refund", "200.00"},
                                       {"ABC", "Wire", "-10.00"},
                                       {"DEP1", "Deposit", "200.00"},
                                       {"DP1128", "Deposit", "200.00"},
                                       {"DP1201", "Deposit", "200.00"}});
        put(worksheet::state().book, {{"~~~~~~", "Ending Balance", "875.00"}, {"S1130A", "Other fee", "-5.00"}});
    }
    void TearDown() override { reset_module(); }

    static void put(worksheet::Side& side, const std::vector<Rec>& records) {
        for (const Rec& r : records) worksheet::insert_in_line_order(side, line(r.key, r.description, r.amount));
        worksheet::recount_lines_sum(side);
        worksheet::refresh_balances();
    }

    static std::vector<std::string> keys(const worksheet::Side& side) {
        std::vector<std::string> out;
        for (const auto& l : side.lines) out.push_back(std::string(worksheet::cleaned_key(worksheet::line_key(l))));
        return out;
    }
};

TEST_F(PlanTest, EachLineItsDecisionOnTheWorksheetAsTheLinesBeforeLeaveIt) {
    struct Case {
        const char* name;
        Row row;
        Action action;
        std::string key;
        common::Cents entered = 0;
    };
    const std::vector<ledger::JournalLine> journal = {{"CD  ", "1007 ", "Supplies", "1010  ", -3300}};
    const Case cases[] = {
        {"a check at the amount entered", {"2026-11-05", "1001", "CHECK 1001", -12500}, Action::clear_check, "1001", -12500},
        {"the same check again", {"2026-11-06", "1001", "CHECK 1001", -12500}, Action::not_outstanding, ""},
        {"a check at another amount; 1002 is 01002", {"2026-11-07", "1002", "CHECK 1002", -4200}, Action::clear_check, "01002", -4000},
        {"a check keyed by letters", {"2026-11-08", "ABC", "WIRE OUT", -1000}, Action::clear_check, "ABC", -1000},
        {"a check the journal holds", {"2026-11-09", "1007", "CHECK 1007", -3300}, Action::not_outstanding, ""},
        {"money in of deposits in transit: the one dated not after it", {"2026-11-29", "", "DEPOSIT", 20000}, Action::deposit_arrived, "DP1128"},
        {"the next of that amount: the first in line order", {"2026-11-30", "", "DEPOSIT", 20000}, Action::deposit_arrived, "DEP1"},
        {"a charge by its words", {"2026-11-30", "", "MONTHLY FEE", -1500}, Action::book_adjustment, "S1130B"},
        {"the charge an earlier run entered", {"2026-11-30", "", "Other fee", -500, "FEE"}, Action::entered_before, "S1130A"},
        {"a credit by its OFX type", {"2026-11-30", "", "Credit", 231, "INT"}, Action::book_adjustment, "S1130C"},
        {"NSF in TRANSFER is no word", {"2026-11-30", "", "TRANSFER FROM SAVINGS", 5000}, Action::not_in_books, ""},
        {"a check number on money in is no check", {"2026-11-30", "1005", "REFUND", 7700}, Action::not_in_books, ""},
        {"nothing", {"2026-11-30", "", "INFO", 0}, Action::nothing, ""},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) rows.push_back(c.row);
    const statement::Statement s = statement_of(rows);
    const matching::Plan plan = matching::plan(s, journal, {});
    ASSERT_FALSE(plan.refusal);
    ASSERT_EQ(plan.decisions.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(plan.decisions[i].action, c.action) << c.name << ": " << matching::action_name(plan.decisions[i].action);
        EXPECT_EQ(plan.decisions[i].key, c.key) << c.name;
        if (c.action == Action::clear_check) {
            EXPECT_EQ(plan.decisions[i].entered, c.entered) << c.name;
        }
    }
    EXPECT_EQ(plan.decisions[4].journals, std::vector<std::string>{"CD"});
    EXPECT_TRUE(plan.decisions[1].journals.empty());
    // Planning changed nothing.
    EXPECT_EQ(keys(worksheet::state().bank), (std::vector<std::string>{"~~~~~~", "01002", "1001", "1005", "ABC", "DEP1", "DP1128", "DP1201"}));

    EXPECT_EQ(plan.changes.size(), 7u);
    // What the plan says it leaves, and then what carrying it out leaves.
    // The bank side's 1625.00 less the three checks' -175.00 and two deposits of 200.00.
    EXPECT_EQ(plan.bank_balance, 162500 + 17500 - 40000);
    ASSERT_FALSE(matching::carry_out(plan));
    EXPECT_EQ(worksheet::state().bank.balance, plan.bank_balance);
    EXPECT_EQ(worksheet::state().book.balance, plan.book_balance);
    EXPECT_EQ(keys(worksheet::state().bank), (std::vector<std::string>{"~~~~~~", "1005", "DP1201"}));
    EXPECT_EQ(keys(worksheet::state().book), (std::vector<std::string>{"~~~~~~", "01002", "S1130A", "S1130B", "S1130C"}));
    // The check's difference, the charge and the credit.
    EXPECT_EQ(worksheet::state().book.balance, 87500 - 500 - 200 - 1500 + 231);
}

TEST_F(PlanTest, TheEndingBalancePerBank) {
    struct Case {
        const char* name;
        std::optional<common::Cents> closing;
        std::optional<common::Cents> option;
        matching::EndingDecision::Kind kind;
        bool changed;
    };
    const Case cases[] = {
        {"the statement's closing balance", 98765, std::nullopt, matching::EndingDecision::enter, true},
        {"--ending over the statement's", 98765, 55500, matching::EndingDecision::enter, true},
        {"the same as entered", 100000, std::nullopt, matching::EndingDecision::unchanged, false},
        {"none given", std::nullopt, std::nullopt, matching::EndingDecision::none, false},
    };
    for (const Case& c : cases) {
        statement::Statement s = statement_of({});
        if (c.closing) s.closing = statement::ClosingBalance{*c.closing, {2026, 11, 30}, 9};
        matching::Options options;
        options.ending = c.option;
        const matching::Plan plan = matching::plan(s, {}, options);
        EXPECT_EQ(plan.ending.kind, c.kind) << c.name;
        EXPECT_EQ(plan.ending.was, std::optional<common::Cents>(100000)) << c.name;
        EXPECT_EQ(plan.ending.from_option, c.option.has_value()) << c.name;
        EXPECT_EQ(plan.changes.size(), c.changed ? 1u : 0u) << c.name;
        const common::Cents bank_before = worksheet::state().bank.balance;
        ASSERT_FALSE(matching::carry_out(plan)) << c.name;
        EXPECT_EQ(plan.bank_balance, worksheet::state().bank.balance) << c.name;
        EXPECT_EQ(plan.bank_balance, bank_before - 100000 + (c.changed ? plan.ending.amount : 100000)) << c.name;
        SetUp();
    }
}

// Deleting an entry goes by its key, which takes the first entry of it: of
// two deposits in transit of one key (as only hand-made files hold them),
// money in of the second one's amount finds neither to delete.
TEST_F(PlanTest, ADepositBehindAnotherOfItsKeyIsNotDeleted) {
    reset_module();
    put(worksheet::state().bank, {{"DEP", "First", "100.00"}, {"DEP", "Second", "200.00"}});
    const matching::Plan plan = matching::plan(statement_of({{"2026-11-30", "", "DEPOSIT", 20000}, {"2026-11-30", "", "DEPOSIT", 10000}}), {}, {});
    ASSERT_FALSE(plan.refusal);
    EXPECT_EQ(plan.decisions[0].action, Action::in_both);
    EXPECT_EQ(plan.decisions[1].action, Action::deposit_arrived);
    ASSERT_FALSE(matching::carry_out(plan));
    ASSERT_EQ(worksheet::state().bank.lines.size(), 1u);
    EXPECT_EQ(worksheet::line_description(worksheet::state().bank.lines[0]).substr(0, 6), "Second");
    EXPECT_EQ(worksheet::state().bank.balance, plan.bank_balance);
}

TEST_F(PlanTest, WhatTheWorksheetCannotTakeRefusesThePlanAtItsLine) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        matching::Refusal::Kind kind;
        int line;
    };
    std::vector<Row> fees;
    for (int i = 0; i < 26; ++i) fees.push_back({"2026-11-30", "", "FEE " + std::to_string(i) + " SERVICE CHARGE", -100});
    const Case cases[] = {
        {"a description the code page lacks", {{"2026-11-30", "", "日本 SERVICE CHARGE", -100}}, matching::Refusal::text_not_in_code_page, 2},
        {"an adjustment no line shows", {{"2026-11-30", "", "INTEREST", 1234567800}}, matching::Refusal::amount_too_wide, 2},
        {"a check cleared at the most cents there are", {{"2026-11-30", "1001", "CHECK", INT64_MIN + 1}}, matching::Refusal::difference_too_wide, 2},
        {"no letter left for an adjustment (one taken already)", fees, matching::Refusal::no_free_key, 27},
    };
    for (const Case& c : cases) {
        const matching::Plan plan = matching::plan(statement_of(c.rows), {}, {});
        ASSERT_TRUE(plan.refusal) << c.name;
        EXPECT_EQ(plan.refusal->kind, c.kind) << c.name;
        EXPECT_EQ(plan.refusal->line, c.line) << c.name;
    }
}

}  // namespace

namespace {

// What was applied before plans as such, whatever the worksheet would make
// of it; a bank id twice in one file is one transaction; a statement older
// than the last one applied leaves the ending balance as it is.
TEST_F(PlanTest, LinesAppliedBeforeAndRepeatedIdsChangeNothing) {
    statement::Statement s = statement_of({{"2026-11-30", "1001", "CHECK 1001", -12500}, {"2026-11-30", "", "DEPOSIT", 20000},
                                           {"2026-11-30", "", "DEPOSIT", 20000}});
    s.lines[1].bank_id = "F2";
    s.lines[2].bank_id = "F2";
    s.closing = statement::Balance{90000, *statement::make_date(2026, 11, 30), 9};
    matching::AppliedLines applied;
    applied.add(matching::line_identities(s)[0], {"2026-12-01", "november.ofx"});
    matching::Options options;
    options.applied = &applied;
    options.last_closing = *statement::make_date(2026, 12, 31);
    const matching::Plan plan = matching::plan(s, {}, options);
    ASSERT_FALSE(plan.refusal);
    ASSERT_EQ(plan.decisions.size(), 3u);
    EXPECT_EQ(plan.decisions[0].action, Action::applied_before);
    EXPECT_EQ(plan.decisions[0].applied->file, "november.ofx");
    EXPECT_EQ(plan.decisions[1].action, Action::deposit_arrived);
    EXPECT_EQ(plan.decisions[2].action, Action::same_bank_id);
    EXPECT_EQ(plan.decisions[2].same_as_line, s.lines[1].line);
    EXPECT_EQ(plan.ending.kind, matching::EndingDecision::older);
    // One change: the deposit that arrived; check 1001 stays, and so does the ending balance.
    ASSERT_EQ(plan.changes.size(), 1u);
    EXPECT_EQ(plan.changes[0].kind, matching::Change::delete_deposit);
}

}  // namespace

namespace {

std::string decided(const matching::Decision& d) {
    std::string out = matching::action_name(d.action);
    if (!d.key.empty()) out += " " + d.key;
    for (const auto& k : d.keys) out += " " + k;
    return out;
}

// Money in that is deposits in transit the bank combined, and deposits it
// credited in parts within days; an exact deposit goes first, and nothing
// is paired across the days the rules allow.
TEST_F(PlanTest, DepositsTheBankCombinedOrSplit) {
    struct Case {
        const char* name;
        std::vector<Rec> bank;
        std::vector<Row> rows;
        std::vector<std::string> decisions;
        std::vector<std::string> bank_left;
    };
    const Case cases[] = {
        {"two deposits banked as one",
         {{"DP1127", "Deposit", "1200.00"}, {"DP1128", "Deposit", "1115.60"}},
         {{"2026-11-30", "", "DEPOSIT", 231560}},
         {"deposits_combined DP1127 DP1128"},
         {}},
        {"three, the one dated after the credit left out",
         {{"DP1125", "Deposit", "100.00"}, {"DP1126", "Deposit", "200.00"}, {"DP1127", "Deposit", "400.00"}, {"DP1201", "Deposit", "300.00"}},
         {{"2026-11-30", "", "DEPOSIT", 70000}},
         {"deposits_combined DP1125 DP1126 DP1127"},
         {"DP1201"}},
        {"a deposit dated after the credit is no part of it",
         {{"DP1128", "Deposit", "1115.60"}, {"DP1201", "Deposit", "1200.00"}},
         {{"2026-11-30", "", "DEPOSIT", 231560}},
         {"in_both"},
         {"DP1128", "DP1201"}},
        {"one deposit credited in two parts",
         {{"DP1130", "Deposit", "2315.60"}},
         {{"2026-12-01", "", "DEPOSIT", 150000}, {"2026-12-03", "", "DEPOSIT", 81560}},
         {"deposit_split DP1130", "deposit_split DP1130"},
         {}},
        {"parts too far apart are not one deposit",
         {{"DP1130", "Deposit", "2315.60"}},
         {{"2026-12-01", "", "DEPOSIT", 150000}, {"2026-12-09", "", "DEPOSIT", 81560}},
         {"in_both", "in_both"},
         {"DP1130"}},
        {"an exact deposit before any sum",
         {{"DP1127", "Deposit", "100.00"}, {"DP1128", "Deposit", "200.00"}, {"DP1129", "Deposit", "300.00"}},
         {{"2026-11-30", "", "DEPOSIT", 30000}},
         {"deposit_arrived DP1129"},
         {"DP1127", "DP1128"}},
    };
    for (const Case& c : cases) {
        reset_module();
        put(worksheet::state().bank, c.bank);
        const statement::Statement s = statement_of(c.rows);
        const matching::Plan plan = matching::plan(s, {}, {});
        ASSERT_FALSE(plan.refusal) << c.name;
        std::vector<std::string> got;
        for (const auto& d : plan.decisions) got.push_back(decided(d));
        EXPECT_EQ(got, c.decisions) << c.name;
        ASSERT_FALSE(matching::carry_out(plan)) << c.name;
        EXPECT_EQ(keys(worksheet::state().bank), c.bank_left) << c.name;
        EXPECT_EQ(worksheet::state().bank.balance, plan.bank_balance) << c.name;
    }
    // The parts name each other, and the deposit goes with the last.
    reset_module();
    put(worksheet::state().bank, {{"DP1130", "Deposit", "2315.60"}});
    const statement::Statement s = statement_of({{"2026-12-01", "", "DEPOSIT", 150000}, {"2026-12-03", "", "DEPOSIT", 81560}});
    const matching::Plan plan = matching::plan(s, {}, {});
    EXPECT_EQ(plan.decisions[0].with_lines, (std::vector<int>{2, 3}));
    EXPECT_EQ(plan.decisions[0].deposit, 231560);
    ASSERT_EQ(plan.changes.size(), 1u);
    EXPECT_EQ(plan.changes[0].line, 3);
}

ledger::JournalLine journal_line(const char* journal, const char* check, const char* description, common::Cents cents, const char* mmddyy,
                                 int record) {
    return {journal, check, description, "1010", cents, mmddyy, record};
}

// A line no entry explains is in the books only where a cash line of its
// amount lies within days of it, each journal line standing for one; where
// the file's dates do not reach the day, or it has no line of the account,
// nothing is claimed either way.
TEST_F(PlanTest, WhatTheBooksHold) {
    reset_module();
    put(worksheet::state().bank, {{"1001", "Rent", "-125.00"}});
    const matching::Books books(std::vector<ledger::JournalLine>{
        journal_line("CR", "", "Deposit", 341250, "110326", 1),
        journal_line("CD", "1001", "Rent", -12500, "110226", 2),
        journal_line("GJ", "", "ACH utility", -4500, "112526", 3),
        journal_line("GJ", "", "Refund", 7500, "112826", 4),
        journal_line("GJ", "", "Wire fee", -1500, "113026", 5),
        journal_line("CR", "", "Deposit", 12500, "111826", 6),
    });
    const statement::Statement s = statement_of({
        {"2026-11-04", "", "DEPOSIT", 341250},
        {"2026-11-05", "", "DEPOSIT", 341250},
        {"2026-11-26", "", "ACH UTILITY", -4500},
        {"2026-11-29", "", "WIRE OUT", -7500},
        {"2026-11-30", "", "WIRE FEE", -1500},
        {"2026-11-30", "", "MONTHLY MAINTENANCE FEE", -1200},
        {"2026-12-05", "", "DEPOSIT", 50000},
        {"2026-11-20", "1001", "CHECK 1001", -12500},
        {"2026-11-21", "", "TRANSFER", -12500},
    });
    const matching::Plan plan = matching::plan(s, books, {});
    ASSERT_FALSE(plan.refusal);
    std::vector<std::string> got;
    for (const auto& d : plan.decisions) got.push_back(decided(d) + (d.book ? " @" + std::to_string(d.book->record()) : ""));
    EXPECT_EQ(got, (std::vector<std::string>{"in_books @1", "not_in_books", "in_books @3", "not_in_books @4", "in_books @5",
                                             "book_adjustment S1130A", "in_both", "clear_check 1001", "not_in_books @6"}));
    EXPECT_EQ(plan.decisions[6].in_books, matching::InBooks::not_covered);
    EXPECT_EQ(plan.books_first, statement::make_date(2026, 11, 2));
    EXPECT_EQ(plan.books_last, statement::make_date(2026, 11, 30));
    ASSERT_TRUE(plan.decisions[0].book->date);
    EXPECT_EQ(*plan.decisions[0].book->date, *statement::make_date(2026, 11, 3));
    // The check took its own journal line, so the transfer of that amount found none (only the deposit of the
    // 18th, of its amount reversed); that deposit and the refund no line stood for are left.
    ASSERT_EQ(plan.books_left.size(), 2u);
    EXPECT_EQ(plan.books_left[0].record(), 4);
    EXPECT_EQ(plan.books_left[1].record(), 6);

    // A file with no line of the account says nothing; one without dates goes by the amount alone.
    const statement::Statement one = statement_of({{"2026-11-04", "", "DEPOSIT", 341250}});
    EXPECT_EQ(matching::plan(one, {}, {}).decisions[0].in_books, matching::InBooks::no_lines);
    const matching::Plan undated = matching::plan(one, std::vector<ledger::JournalLine>{journal_line("CR", "", "Deposit", 341250, "", 9)}, {});
    EXPECT_EQ(undated.decisions[0].action, Action::in_books);
    EXPECT_FALSE(undated.decisions[0].book->date);
    EXPECT_FALSE(undated.books_first);
}

// The usual words of the bank's charges and credits, as whole phrases, and
// the kinds OFX and CAMT give.
TEST_F(PlanTest, TheBanksChargesAndCredits) {
    struct Case {
        const char* description;
        const char* type;
        bool adjustment;
    };
    const Case cases[] = {
        {"MONTHLY MAINTENANCE FEE", "", true}, {"RETURNED ITEM", "", true},  {"WIRE FEE", "", true},
        {"DIVIDEND EARNED", "", true},         {"SVC CHG", "", true},        {"ACCOUNT ANALYSIS", "", true},
        {"OVERDRAFT", "", true},               {"COFFEE SHOP", "", false},   {"FEEDBACK MEDIA LLC", "", false},
        {"ITEMS SOLD", "", false},             {"Entgelt", "PMNT/MDOP/CHRG", true}, {"Zinsen", "ACMT/MCOP/INTR", true},
        {"Gutschrift", "PMNT/RCDT/ESCT", false}, {"Payment", "DIV", true},
    };
    for (const Case& c : cases) {
        reset_module();
        const matching::Plan plan = matching::plan(statement_of({{"2026-11-30", "", c.description, -500, c.type}}), {}, {});
        ASSERT_FALSE(plan.refusal) << c.description;
        EXPECT_EQ(plan.decisions[0].action == Action::book_adjustment, c.adjustment) << c.description << " " << c.type;
    }
}

}  // namespace
