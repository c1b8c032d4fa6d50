#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "worksheet/lines.h"
#include "worksheet/side_order.h"

namespace {

using worksheet::make_list_line;

TEST(AccountStem, CutsOrPadsToSixAndPutsDollarForTheFirstDot) {
    struct Case {
        std::string account, stem, stored;
    };
    const Case cases[] = {
        {"1010", "1010", "1010  "},     {"10.10", "10$10", "10$10 "},  {"1234567", "123456", "123456"},
        {"1.2.3", "1$2.3", "1$2.3 "},   {"  12", "12", "  12  "},      {"", "", "      "},
        {".5", "$5", "$5    "},
    };
    for (const auto& c : cases) {
        std::string account = c.account;
        EXPECT_EQ(worksheet::account_stem(account), c.stem) << c.account;
        EXPECT_EQ(account, c.stored) << c.account;
    }
}

TEST(WorksheetFileNames, FollowTheDataDirectoryDirectly) {
    const auto names = worksheet::worksheet_file_names("C:\\ACCT ", "10$10");
    EXPECT_EQ(names.bank_data, "C:\\ACCT \\BA10$10.");
    EXPECT_EQ(names.book_data, "C:\\ACCT \\BO10$10.");
    EXPECT_EQ(names.bank_index, "C:\\ACCT \\BA10$10.IDX");
    EXPECT_EQ(names.book_index, "C:\\ACCT \\BO10$10.IDX");
}

TEST(CleanKey, StripsNulsAndBlanksAndStoresTheBlankStrippedForm) {
    struct Case {
        std::string key, stored, result;
    };
    const Case cases[] = {
        {" 12 ", "12", "12"},
        {std::string("\0 12 \0", 6), "12", "12"},
        {std::string(" \0" "12\0 ", 6), std::string("\0" "12\0", 4), "12"},
        {"      ", "", ""},
        {"ab 12", "ab 12", "ab 12"},
    };
    for (const auto& c : cases) {
        std::string key = c.key;
        EXPECT_EQ(worksheet::clean_key(key), c.result);
        EXPECT_EQ(key, c.stored);
    }
}

TEST(MakeListLine, LaysOutKeyDescriptionAndAmount) {
    EXPECT_EQ(make_list_line("1234", "Rent", -15000), "1234   Rent                      -150.00");
    EXPECT_EQ(make_list_line("1234567", "A description that is too long", 5), "123456 A description that is        0.05");
    EXPECT_EQ(make_list_line("~~~~~~", "Ending Balance", 123450), "~~~~~~ Ending Balance            1234.50");
    // A value too long for the column keeps its first 10 characters.
    EXPECT_EQ(make_list_line("X", "", 12345678900), "X                             123456789.");
    EXPECT_EQ(make_list_line("X", "", worksheet::LineAmount{0, true}), "X                                  -0.00");
    EXPECT_EQ(make_list_line("", "", 0).size(), 40u);
}

TEST(LineAmount, ReadsColumnsThirtyOneOn) {
    const std::pair<std::string, common::Cents> cases[] = {
        {make_list_line("1", "", -15000), -15000},
        {make_list_line("1", "", 999999999), 999999999},
        {make_list_line("1", "", -99999999), -99999999},
        {"1234   Rent                      12.50-  ", 1250},
        {"1234   Rent                      /12.50", 0},
        {"1234   Rent                      1,234.00", 100},
        {"1234   Rent                      ", 0},
        {"short", 0},
        {"", 0},
    };
    for (const auto& [line, cents] : cases) EXPECT_EQ(worksheet::line_amount(line), cents) << line;
}

TEST(ReadLineAmount, RefusesWhatALineCannotShow) {
    const std::pair<std::string, bool> cases[] = {
        {"9999999.99", true},  {"9999999.994", true}, {"9999999.996", false}, {"10000000", false},
        {"-999999.99", true},  {"-999999.995", false}, {"-1000000", false},   {"1e300", false},
        {"1e999", false},      {"abc", true},          {"", true},             {"-0.004", true},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(worksheet::read_line_amount(text).has_value(), ok) << text;
    EXPECT_TRUE(worksheet::read_line_amount("-0.004")->negative);
    EXPECT_EQ(worksheet::read_line_amount("12.345")->cents, 1234);
}

TEST(SortLines, OrdersByBytesWithTheEndingBalanceFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::vector<std::string> ordered;
    };
    const Case cases[] = {
        {"text order", {"999", "1000", "DP0115", "ab", "AB"}, {"1000", "999", "AB", "DP0115", "ab"}},
        {"ending balance first", {"2", "~~~~~~", "1"}, {"~~~~~~", "1", "2"}},
        {"only the ending balance", {"~~~~~~"}, {"~~~~~~"}},
        {"a key above the tildes", {"\xE9t\xE9", "~~~~~~", "1"}, {"1", "~~~~~~", "\xE9t\xE9"}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        worksheet::LineList lines;
        for (const auto& k : c.keys) lines.push_back(make_list_line(k, "d", 100));
        worksheet::sort_lines(lines);
        std::vector<std::string> keys;
        for (const auto& l : lines) keys.emplace_back(worksheet::line_key(l).substr(0, worksheet::line_key(l).find(' ')));
        EXPECT_EQ(keys, c.ordered) << c.name;
        EXPECT_TRUE(worksheet::in_line_order(lines)) << c.name;
    }
}

// Against Sort side done the plain way, on sides of keys that tie, ending
// balances (even two), keys above the tildes, in any order: the sort gives
// what it gives, and a side counts as in line order exactly when sorting
// would leave it as it is.
TEST(SortLines, AgreesWithAPlainSortAndItsEndingBalanceMove) {
    const std::vector<std::string> keys = {"~~~~~~", "1000", "999", "DP01", "\xE9t\xE9", "~~~~~}", "A", "a", "~", ""};
    auto plain = [](std::vector<std::string> lines) {
        std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
        });
        if (lines.size() >= 2 && lines.back().starts_with("~~~~~~")) std::rotate(lines.begin(), lines.end() - 1, lines.end());
        return lines;
    };
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> lines;
        const int n = static_cast<int>(random() % 7);
        for (int i = 0; i < n; ++i) {
            lines.push_back(make_list_line(keys[random() % keys.size()], std::string(1, static_cast<char>('a' + random() % 3)),
                                           static_cast<common::Cents>(random() % 3)));
        }
        // Half the time, already in line order.
        if (random() % 2 == 0) lines = plain(lines);
        const std::vector<std::string> expected = plain(lines);
        EXPECT_EQ(worksheet::in_line_order(lines), lines == expected) << round;
        // Sorted where lines were taken out before, so that the texts do not
        // stand in the places their order names.
        worksheet::LineList sorted;
        for (const auto& line : lines) {
            sorted.push_back("taken out");
            sorted.push_back(line);
        }
        for (std::size_t i = 0; i < lines.size(); ++i) sorted.erase(i);
        ASSERT_EQ(sorted, lines) << round;
        worksheet::sort_lines(sorted);
        EXPECT_EQ(sorted, expected) << round;
    }
}

// Laid out afresh in line order, a side keeps its lines, their heads and
// what the cut ones carry, and takes new lines and removals as before.
TEST(LineList, LaidOutInLineOrderItKeepsEveryLineAndWhatItCarries) {
    worksheet::LineList lines;
    lines.push_back(make_list_line("3", "c", 300));
    lines.push_back("gone");
    lines.push_back(make_list_line("1", "a", 100));
    lines.push_back(make_list_line("2", "cut", 100), worksheet::StoredAmount{12345678901, "x", "y"});
    lines.erase(1);
    worksheet::sort_lines(lines);
    const std::vector<std::string> before = lines;
    lines.lay_out_in_line_order();
    EXPECT_EQ(lines, before);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines.head(i), worksheet::line_head(lines[i])) << i;
    EXPECT_EQ(lines.stored_amount(0), nullptr);
    ASSERT_NE(lines.stored_amount(1), nullptr);
    EXPECT_EQ(lines.stored_amount(1)->cents, 12345678901);
    EXPECT_EQ(lines.stored_amount(2), nullptr);
    lines.insert(0, make_list_line("0", "new", 1));
    lines.erase(2);
    EXPECT_EQ(lines, (std::vector<std::string>{make_list_line("0", "new", 1), before[0], before[2]}));
    EXPECT_EQ(lines.stored_amount(1), nullptr);
    EXPECT_EQ(lines.stored_amount(2), nullptr);
}

}  // namespace
