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
        {"NSF in TRANSFER is no word", {"2026-11-30", "", "TRANSFER FROM SAVINGS", 5000}, Action::in_both, ""},
        {"a check number on money in is no check", {"2026-11-30", "1005", "REFUND", 7700}, Action::in_both, ""},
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
