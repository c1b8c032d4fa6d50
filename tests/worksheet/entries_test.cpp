#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/record_file.h"
#include "platform/headless/headless.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/balances.h"
#include "worksheet/entries.h"
#include "worksheet/lines.h"
#include "worksheet/side_order.h"
#include "worksheet/state.h"

namespace {

using namespace testing_support;
using worksheet::bank_side;
using worksheet::book_side;

struct Add {
    int side;
    std::string key, description, amount;
};

struct AddCase {
    const char* name;
    std::vector<Rec> bank, book;  // the worksheet as stored
    std::vector<Add> adds;
    std::vector<std::string> bank_lines, book_lines;
    std::string bank_balance, book_balance;
};

class EntriesTest : public ::testing::Test {
protected:
    void TearDown() override { common::close_all_files(); }

    void open(const std::vector<Rec>& bank, const std::vector<Rec>& book) {
        write_side(dir, "BA", "1010", bank);
        write_side(dir, "BO", "1010", book);
        open_worksheet(dir, "1010");
    }

    static void expect_lists_show_lines(const char* name) {
        const auto& ws = worksheet::state();
        EXPECT_EQ(headless::rows(601), ws.bank.lines) << name;
        EXPECT_EQ(headless::rows(602), ws.book.lines) << name;
        EXPECT_FALSE(headless::redraw_suspended(601)) << name;
        EXPECT_FALSE(headless::redraw_suspended(602)) << name;
    }

    TempDir dir;
};

const std::vector<Rec> check_1001 = {{"~~~~~~", "", "1000.00"}, {"1001", "Check", "-100.00"}, {"1002", "Other", "-5.00"}};

TEST_F(EntriesTest, AddsAndReplaces) {
    const AddCase cases[] = {
        {"new entries take their place in line order", {}, {},
         {{bank_side, "999", "x", "-1.00"}, {bank_side, "1000", "y", "-2.00"}, {bank_side, "~~~~~~", "Ending Balance", "500"}},
         {line("~~~~~~", "Ending Balance", "500.00"), line("1000", "y", "-2.00"), line("999", "x", "-1.00")}, {},
         "497.00", "0.00"},
        {"an existing key is replaced in place", check_1001, {},
         {{bank_side, "1001", "Changed", "-90.00"}},
         {line("~~~~~~", "Ending Balance", "1000.00"), line("1001", "Changed", "-90.00"), line("1002", "Other", "-5.00")}, {},
         "905.00", "0.00"},
        {"keys are cleaned and cut to six", {{"123456", "old", "1.00"}}, {},
         {{bank_side, " 12 ", "a", "2.00"}, {bank_side, "1234567", "new", "3.00"}},
         {line("12", "a", "2.00"), line("123456", "new", "3.00")}, {}, "5.00", "0.00"},
        {"keys keep their case", {}, {},
         {{book_side, "ab12", "lower", "1.00"}, {book_side, "AB12", "upper", "2.00"}},
         {}, {line("AB12", "upper", "2.00"), line("ab12", "lower", "1.00")}, "0.00", "3.00"},
        {"amounts rounded to cents, halves to even", {}, {},
         {{bank_side, "A", "", "12.345"}, {bank_side, "B", "", "12.355"}, {bank_side, "C", "", "-0.004"}},
         {line("A", "", "12.34"), line("B", "", "12.36"), "C                                  -0.00"}, {}, "24.70", "0.00"},
        {"text that is no number is 0.00", {}, {}, {{bank_side, "A", "", "abc"}},
         {line("A", "", "0.00")}, {}, "0.00", "0.00"},
        {"description kept untrimmed and cut to 22", {}, {},
         {{bank_side, "A", "  Twenty-three characters", "1"}},
         {"A        Twenty-three charact       1.00"}, {}, "1.00", "0.00"},
        {"cleared for the same amount: removed, book untouched", check_1001, {},
         {{bank_side, "1001", "Cleared", "/-100.00"}},
         {line("~~~~~~", "Ending Balance", "1000.00"), line("1002", "Other", "-5.00")}, {}, "995.00", "0.00"},
        {"cleared for a different amount: difference booked", check_1001, {},
         {{bank_side, "1001", "Bank took more", "/-100.50"}},
         {line("~~~~~~", "Ending Balance", "1000.00"), line("1002", "Other", "-5.00")},
         {line("1001", "Bank took more", "-0.50")}, "995.00", "-0.50"},
        {"cleared with the opposite sign", check_1001, {},
         {{bank_side, "1001", "Sign", "/100.00"}},
         {line("~~~~~~", "Ending Balance", "1000.00"), line("1002", "Other", "-5.00")},
         {line("1001", "Sign", "200.00")}, "995.00", "200.00"},
        {"slash for an unknown key is a new entry of 0.00", check_1001, {},
         {{bank_side, "7777", "New", "/12.50"}},
         {line("~~~~~~", "Ending Balance", "1000.00"), line("1001", "Check", "-100.00"), line("1002", "Other", "-5.00"),
          line("7777", "New", "0.00")}, {}, "895.00", "0.00"},
        {"no slash form on the book side", {}, {{"1001", "Adj", "3.00"}},
         {{book_side, "1001", "Adj", "/12.50"}}, {}, {line("1001", "Adj", "0.00")}, "0.00", "0.00"},
        {"a difference whose key the book side holds is a second line", check_1001, {{"1001", "Earlier", "1.00"}},
         {{bank_side, "1001", "Again", "/-101.00"}},
         {line("~~~~~~", "Ending Balance", "1000.00"), line("1002", "Other", "-5.00")},
         {line("1001", "Again", "-1.00"), line("1001", "Earlier", "1.00")}, "995.00", "0.00"},
        {"another side number does nothing", check_1001, {}, {{603, "1", "x", "1.00"}},
         {line("~~~~~~", "Ending Balance", "1000.00"), line("1001", "Check", "-100.00"), line("1002", "Other", "-5.00")}, {},
         "895.00", "0.00"},
    };
    for (const auto& c : cases) {
        open(c.bank, c.book);
        for (const auto& a : c.adds) {
            std::string key = a.key;
            EXPECT_TRUE(worksheet::add_or_replace_entry(a.side, key, a.description, a.amount)) << c.name;
        }
        const auto& ws = worksheet::state();
        EXPECT_EQ(ws.bank.lines, c.bank_lines) << c.name;
        EXPECT_EQ(ws.book.lines, c.book_lines) << c.name;
        EXPECT_EQ(headless::text(42), c.bank_balance) << c.name;
        EXPECT_EQ(headless::text(43), c.book_balance) << c.name;
        expect_lists_show_lines(c.name);
        EXPECT_EQ(headless::beeps(), 0) << c.name;
        common::close_all_files();
    }
}

TEST_F(EntriesTest, KeyComesBackCleaned) {
    open({}, {});
    std::string key = " 12 ";
    worksheet::add_or_replace_entry(bank_side, key, "", "1");
    EXPECT_EQ(key, "12");
}

TEST_F(EntriesTest, RefusesAmountsALineCannotShow) {
    const std::pair<int, std::string> refused[] = {
        {bank_side, "10000000.00"}, {bank_side, "-1000000"}, {book_side, "1e300"},
        {bank_side, "1e999"}, {bank_side, "/1e999"}, {bank_side, "/9999999.99"},
    };
    for (const auto& [side, amount] : refused) {
        open(check_1001, {});
        const auto before = worksheet::state().bank.lines;
        std::string key = "1001";
        EXPECT_FALSE(worksheet::add_or_replace_entry(side, key, "x", amount)) << amount;
        EXPECT_EQ(worksheet::state().bank.lines, before) << amount;
        EXPECT_TRUE(worksheet::state().book.lines.empty()) << amount;
        EXPECT_EQ(headless::text(42), "895.00") << amount;
        EXPECT_EQ(headless::beeps(), 1) << amount;
        expect_lists_show_lines(amount.c_str());
        common::close_all_files();
    }
}

TEST_F(EntriesTest, AFullSideTakesNoNewEntry) {
    std::vector<Rec> full;
    for (int i = 0; i < worksheet::max_entries; ++i) full.push_back({std::to_string(100000 + i), "", "1.00"});
    open(full, {});
    std::string key = "NEW";
    EXPECT_FALSE(worksheet::add_or_replace_entry(bank_side, key, "", "1.00"));
    EXPECT_EQ(worksheet::state().bank.lines.size(), static_cast<std::size_t>(worksheet::max_entries));
    EXPECT_EQ(headless::beeps(), 1);
    // Replacing in a full side still works.
    key = "100000";
    EXPECT_TRUE(worksheet::add_or_replace_entry(bank_side, key, "", "2.00"));
    EXPECT_EQ(headless::text(42), "32768.00");
}

TEST_F(EntriesTest, DeletesTheEntryWithTheKey) {
    struct DeleteCase {
        const char* name;
        std::vector<Rec> side;
        std::string key;
        bool found;
        std::vector<std::string> lines;
        std::string balance;
    };
    const DeleteCase cases[] = {
        {"the only line", {{"1", "x", "25.00"}}, "1", true, {}, "0.00"},
        {"a check beside the ending balance", check_1001, "1001", true,
         {line("~~~~~~", "Ending Balance", "1000.00"), line("1002", "Other", "-5.00")}, "995.00"},
        {"the ending balance itself", check_1001, "~~~~~~", true,
         {line("1001", "Check", "-100.00"), line("1002", "Other", "-5.00")}, "-105.00"},
        {"balance drops by the amount", {{"1", "", "75.00"}, {"2", "", "25.00"}}, "2", true, {line("1", "", "75.00")}, "75.00"},
        {"key cleaned before the search", {{"12", "", "1.00"}}, " 12 ", true, {}, "0.00"},
        {"a key no line has removes nothing", check_1001, "4444", false,
         {line("~~~~~~", "Ending Balance", "1000.00"), line("1001", "Check", "-100.00"), line("1002", "Other", "-5.00")},
         "895.00"},
    };
    for (const auto& c : cases) {
        for (const int side : {bank_side, book_side}) {
            open(side == bank_side ? c.side : std::vector<Rec>{}, side == book_side ? c.side : std::vector<Rec>{});
            std::string key = c.key;
            EXPECT_EQ(worksheet::delete_entry(side, key), c.found) << c.name;
            const auto& s = *worksheet::side_of(side);
            EXPECT_EQ(s.lines, c.lines) << c.name << " " << side;
            // An unfound key shows no new balance, so the label still holds the loaded one.
            EXPECT_EQ(headless::text(s.balance_label), c.balance) << c.name << " " << side;
            expect_lists_show_lines(c.name);
            common::close_all_files();
        }
    }
}

TEST_F(EntriesTest, RefreshBalancesSumsTheLines) {
    open({{"~~~~~~", "", "1000.00"}, {"101", "Check", "-250.00"}, {"DP0115", "Deposit", "100.00"}},
         {{"~~~~~~", "", "850.00"}});
    auto& ws = worksheet::state();
    ws.book.lines.push_back("");                 // a short line adds nothing
    ws.book.lines.push_back("X      short");
    worksheet::refresh_balances();
    EXPECT_EQ(headless::text(42), "850.00");
    EXPECT_EQ(headless::text(43), "850.00");
    ws.bank.lines = {line("1", "", "-12.05")};
    ws.book.lines.clear();
    worksheet::refresh_balances();
    EXPECT_EQ(headless::text(42), "-12.05");
    EXPECT_EQ(headless::text(43), "0.00");
}

// Adds and deletes must leave exactly what a full sort would, with the list
// showing the lines row for row, whatever the keys: ending balances, keys
// above "~", keys held twice.
TEST_F(EntriesTest, KeepsLineOrderLikeAFullSort) {
    const std::vector<std::string> keys = {"~~~~~~", "1000", "999", "DP01", "\xE9t\xE9", "~~~~~}", "A", "a", "~", "\x7F"};
    std::mt19937 random(20261222);
    for (int round = 0; round < 40; ++round) {
        open({{"~~~~~~", "", "5.00"}, {"\xE9t\xE9", "", "1.00"}, {"A", "", "1.00"}}, {});
        auto& side = worksheet::state().bank;
        for (int step = 0; step < 60; ++step) {
            std::string key = keys[random() % keys.size()];
            const int what = static_cast<int>(random() % 4);
            if (what == 0) {
                if (worksheet::delete_entry(bank_side, key)) {
                    ASSERT_TRUE(side.in_line_order);
                }
            } else if (what == 1 && !side.lines.empty()) {
                // A second line with a key already held (as a file can hold).
                std::string line = side.lines[random() % side.lines.size()];
                line[10] = static_cast<char>('a' + random() % 26);
                side.balance += worksheet::line_amount(line);
                side.lines.push_back(line);
                worksheet::sort_lines(side.lines);
                side.in_line_order = true;
                worksheet::show_all_lines(side);
            } else {
                worksheet::add_or_replace_entry(bank_side, key, std::string(1, static_cast<char>('a' + random() % 26)),
                                                std::to_string(random() % 1000));
            }
            std::vector<std::string> sorted = side.lines;
            worksheet::sort_lines(sorted);
            if (side.in_line_order) {
                ASSERT_EQ(side.lines, sorted) << "round " << round << " step " << step;
            }
            ASSERT_EQ(headless::rows(601), side.lines) << "round " << round << " step " << step;
            ASSERT_EQ(side.balance, worksheet::sum_of_lines(side)) << "round " << round << " step " << step;
        }
        common::close_all_files();
    }
}

}  // namespace
