/*
 * Checks the operations on a worksheet's entries (add, replace, clear with a slash, delete, enter
 * the ending balance) through the global worksheet state and the headless window. A test writes
 * the side files of account 1010 into a temporary folder, opens the worksheet, calls operations
 * and compares the lines in the state, the rows of the list boxes and the balance labels. Tables
 * give exact results, and a random run holds the quick forms against Model, a plain version of the
 * same rules. State and open files are shared, so a case closes the files before the next begins.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/controls.h"
#include "common/number_format.h"
#include "common/record_file.h"
#include "common/text.h"
#include "platform/headless/headless.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/balances.h"
#include "worksheet/entries.h"
#include "worksheet/lines.h"
#include "worksheet/rewrite.h"
#include "worksheet/side_order.h"
#include "worksheet/state.h"

namespace {

using namespace testing_support;
using controls::bank_balance;
using controls::bank_list;
using controls::book_balance;
using controls::book_list;
using worksheet::bank_side;
using worksheet::book_side;

// One call of add_or_replace_entry. The amount is text as a user types it; on the bank side a
// leading "/" clears the entry with that key.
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
    // A failed ASSERT leaves a test before its own close_all_files, and the files would then still
    // be open for the next test.
    void TearDown() override { common::close_all_files(); }

    void open(const std::vector<Rec>& bank, const std::vector<Rec>& book) {
        write_side(dir, "BA", "1010", bank);
        write_side(dir, "BO", "1010", book);
        open_worksheet(dir, "1010");
    }

    // The redraw checks catch an operation that suspends a list's drawing and returns, perhaps
    // early on a refusal, without resuming it.
    static void expect_lists_show_lines(const char* name) {
        const auto& ws = worksheet::state();
        EXPECT_EQ(headless::rows(bank_list), ws.bank.lines) << name;
        EXPECT_EQ(headless::rows(book_list), ws.book.lines) << name;
        EXPECT_FALSE(headless::redraw_suspended(bank_list)) << name;
        EXPECT_FALSE(headless::redraw_suspended(book_list)) << name;
    }

    TempDir dir;
};

// Sums to 1000.00 - 100.00 - 5.00 = 895.00, the bank balance expected where nothing may change.
// The first record's empty description is listed as "Ending Balance".
const std::vector<Rec> check_1001 = {{"~~~~~~", "", "1000.00"}, {"1001", "Check", "-100.00"}, {"1002", "Other", "-5.00"}};

TEST_F(EntriesTest, AddsAndReplaces) {
    // The order goes by characters, not numbers: "1000" stands before "999" and "AB12" before
    // "ab12", with the ending balance on top. Clearing books paid minus stored: -100.50 against
    // -100.00 gives the book side -0.50, and 100.00 against -100.00 gives 200.00, while equal
    // amounts book nothing. Halves go to the even cent, so 12.345 becomes 12.34 and 12.355 becomes
    // 12.36; with -0.004, shown as -0.00 and counted as nothing, they add up to 24.70.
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
            // The operation takes the key by reference and rewrites it, so the constant case is
            // copied. Its true result means not refused, not that something changed: side number
            // 603 returns true as well.
            std::string key = a.key;
            EXPECT_TRUE(worksheet::add_or_replace_entry(a.side, key, a.description, a.amount)) << c.name;
        }
        const auto& ws = worksheet::state();
        EXPECT_EQ(ws.bank.lines, c.bank_lines) << c.name;
        EXPECT_EQ(ws.book.lines, c.book_lines) << c.name;
        EXPECT_EQ(headless::text(bank_balance), c.bank_balance) << c.name;
        EXPECT_EQ(headless::text(book_balance), c.book_balance) << c.name;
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
    // A line has ten characters for the amount, enough for 9999999.99 and -999999.99, so
    // 10000000.00 and -1000000.00 are one too long. The last case fits by itself, but clearing
    // 1001 with it would book 9999999.99 + 100.00 = 10000099.99, which does not. 1e999 lies beyond
    // even a double.
    const std::pair<int, std::string> refused[] = {
        {bank_side, "10000000.00"}, {bank_side, "-1000000"}, {book_side, "1e300"},
        {bank_side, "1e999"}, {bank_side, "/1e999"}, {bank_side, "/9999999.99"},
    };
    for (const auto& [side, amount] : refused) {
        open(check_1001, {});
        // A copy, because a reference would compare the state's list with itself.
        const auto before = worksheet::state().bank.lines;
        std::string key = "1001";
        EXPECT_FALSE(worksheet::add_or_replace_entry(side, key, "x", amount)) << amount;
        EXPECT_EQ(worksheet::state().bank.lines, before) << amount;
        EXPECT_TRUE(worksheet::state().book.lines.empty()) << amount;
        EXPECT_EQ(headless::text(bank_balance), "895.00") << amount;
        // One beep for one refusal. As this holds for each amount in turn, it relies on the count
        // starting again between rounds.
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
    EXPECT_EQ(headless::text(bank_balance), "32768.00");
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
    // The ending balance can be deleted like another entry: without it check_1001 leaves -100.00 -
    // 5.00 = -105.00.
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
        // Each case runs on either side with the other one empty, so an operation that looks at
        // the wrong side finds no entry.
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

// A line shows 10 characters of amount: an entry stored as -1000000.00 and
// -612.29 shows -1000612.2 but counts -1000612.29, at loading and after every
// change. Clearing books the difference from the stored amount, replacing or
// deleting takes that away whole, other changes leave it as it is, and
// leaving the account and opening it again shows the same lines and
// balances. Stored amounts at the 64-bit edge (9E16 is 9 x 10^18 cents) pass
// it and come back exactly.
TEST_F(EntriesTest, ACutAmountCountsAtItsStoredValue) {
    struct Step {
        enum { add, remove, ending } what;
        std::string key, amount;
        bool refused = false;
    };
    struct CutCase {
        const char* name;
        std::vector<Rec> bank;
        std::vector<Step> steps;
        std::vector<std::string> book_lines;
        std::string bank_balance, book_balance;
    };
    // The total is 1000.00 - 1000612.29 - 5.00 = -999617.29; counting the shown -1000612.2 would
    // give -999617.20.
    const std::vector<Rec> cut = {{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-1000000.00", "-612.29"}, {"1002", "Other", "-5.00"}};
    // With C gone, A and B make 18 x 10^18 cents, and the label stops at the 64-bit maximum,
    // 92233720368547758.07. Removing A must then give 90000000000000000.00; a sum that had itself
    // been cut off at the maximum would give 2233720368547758.07.
    const std::vector<Rec> edge = {{"A", "", "9E16"}, {"B", "", "9E16"}, {"C", "", "-9E16"}};
    // Clearing with -612.30 books -612.30 + 1000612.29 = 999999.99. Clearing with 8999387.79 must
    // be refused: the stored amount makes the difference 10000000.08, one character too long,
    // where the shown -1000612.20 would make it 9999999.99. In the 64-bit case the stored amount
    // is -92233720360000000.00, and the difference, 92233720369999999.99, lies past the maximum,
    // so it must not wrap into a number that fits.
    const CutCase cases[] = {
        {"as loaded", cut, {}, {}, "-999617.29", "0.00"},
        {"cleared: the difference from the stored amount", cut, {{Step::add, "1001", "/-612.30"}},
         {line("1001", "Rent", "999999.99")}, "995.00", "999999.99"},
        {"cleared where only the cut amount would make the difference fit a line", cut,
         {{Step::add, "1001", "/8999387.79", true}}, {}, "-999617.29", "0.00"},
        {"replaced: the stored amount goes whole", cut, {{Step::add, "1001", "-1.00"}}, {}, "994.00", "0.00"},
        {"deleted: the stored amount goes whole", cut, {{Step::remove, "1001", ""}}, {}, "995.00", "0.00"},
        {"other entries added, replaced and deleted", cut,
         {{Step::add, "1003", "-1.00"}, {Step::add, "1002", "-6.00"}, {Step::remove, "1003", ""}}, {}, "-999618.29", "0.00"},
        {"the ending balance entered", cut, {{Step::ending, "", "2000.00"}}, {}, "-998617.29", "0.00"},
        {"a difference beyond the 64-bit range", {{"1001", "", "-922337203E8", "-60000000"}},
         {{Step::add, "1001", "/9999999.99", true}}, {}, "-92233720360000000.00", "0.00"},
        {"past the edge: the total stops there", edge, {{Step::remove, "C", ""}}, {}, "92233720368547758.07", "0.00"},
        {"past the edge and back", edge, {{Step::remove, "C", ""}, {Step::remove, "A", ""}}, {}, "90000000000000000.00", "0.00"},
        {"past the edge, another entry, and back", edge,
         {{Step::remove, "C", ""}, {Step::add, "D", "1.00"}, {Step::remove, "B", ""}}, {}, "90000000000000001.00", "0.00"},
    };
    for (const auto& c : cases) {
        open(c.bank, {});
        for (const auto& step : c.steps) {
            std::string key = step.key;
            const bool done = step.what == Step::add      ? worksheet::add_or_replace_entry(bank_side, key, "Rent", step.amount)
                              : step.what == Step::remove ? worksheet::delete_entry(bank_side, key)
                                                          : worksheet::enter_ending_balance(bank_side, step.amount);
            EXPECT_EQ(done, !step.refused) << c.name << ": " << step.key << " " << step.amount;
        }
        const auto& ws = worksheet::state();
        EXPECT_EQ(ws.book.lines, c.book_lines) << c.name;
        EXPECT_EQ(headless::text(bank_balance), c.bank_balance) << c.name;
        EXPECT_EQ(headless::text(book_balance), c.book_balance) << c.name;
        expect_lists_show_lines(c.name);
        // The label so far came from the steps' own updates; the refresh must reach the same
        // figure from the kept sums.
        worksheet::refresh_balances();
        EXPECT_EQ(headless::text(bank_balance), c.bank_balance) << c.name << ", refreshed";

        // Copies, because ws refers to the live state, which the opening below fills anew.
        const std::vector<std::string> bank_lines = ws.bank.lines, book_lines = ws.book.lines;
        // The stored amount must reach the files whole. Were the line's ten characters written
        // instead, the "as loaded" case would come back as -999617.20.
        worksheet::rewrite_worksheet();
        open_worksheet(dir, "1010");
        EXPECT_EQ(ws.bank.lines, bank_lines) << c.name << ", opened again";
        EXPECT_EQ(ws.book.lines, book_lines) << c.name << ", opened again";
        EXPECT_EQ(headless::text(bank_balance), c.bank_balance) << c.name << ", opened again";
        EXPECT_EQ(headless::text(book_balance), c.book_balance) << c.name << ", opened again";
        common::close_all_files();
    }
}

// Refresh balances shows the sums the changes of the lines keep: after
// loading, each entry at its own amount (a cut one at what the files held);
// lines changed behind the operations' backs count once counted again.
TEST_F(EntriesTest, RefreshBalancesShowsTheSumsOfTheLines) {
    // 1000.00 - 250.00 + 100.00 + 12345678.55 = 12346528.55. The last amount has eleven
    // characters, so its line shows 12345678.5, and a sum read from the lines would end in .50.
    open({{"~~~~~~", "", "1000.00"}, {"101", "Check", "-250.00"}, {"DP0115", "Deposit", "100.00"}, {"A", "", "12345678.55"}},
         {{"~~~~~~", "", "850.00"}});
    EXPECT_EQ(headless::text(bank_balance), "12346528.55");
    worksheet::refresh_balances();
    EXPECT_EQ(headless::text(bank_balance), "12346528.55");
    EXPECT_EQ(headless::text(book_balance), "850.00");

    auto& ws = worksheet::state();
    ws.book.lines.push_back("");  // a short line adds nothing
    ws.book.lines.push_back("X      short");
    ws.bank.lines = {line("1", "", "-12.05")};
    worksheet::recount_lines_sum(ws.bank);
    worksheet::recount_lines_sum(ws.book);
    worksheet::refresh_balances();
    EXPECT_EQ(headless::text(bank_balance), "-12.05");
    EXPECT_EQ(headless::text(book_balance), "850.00");
}

// The operations as the layout states them, done the slow, plain way: a
// linear search for the first line with the key, a new line appended and
// the whole side sorted, a cleared check removed with no sort, a delete
// followed by a sort. The worksheet's quick forms must give the same lines.
struct Model {
    std::vector<std::string> bank, book;

    // Uses the worksheet's own sort_lines, so the comparison tests where the quick forms put a
    // line, not whether the order itself is right; AddsAndReplaces holds that against fixed lines.
    static void sort(std::vector<std::string>& lines) {
        worksheet::LineList sorted = lines;
        worksheet::sort_lines(sorted);
        lines = sorted;
    }
    // clean_key changes its argument, hence the copy. The key is then brought to the six
    // characters a line holds, so that "A" matches a line keyed "A" and not one keyed "AB".
    static std::optional<std::size_t> first(const std::vector<std::string>& lines, const std::string& key) {
        std::string k = key;
        const std::string key6 = common::fit(worksheet::clean_key(k), 6);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].substr(0, 6) == key6) return i;
        }
        return std::nullopt;
    }
    // Follows add_or_replace_entry for the bank side, without its refusals: the amount must be one
    // that read_line_amount accepts and a line can show, as the test's -300 to 699 are.
    void add(std::string key, const std::string& description, const std::string& amount) {
        const auto at = first(bank, key);
        const std::string cleaned = worksheet::clean_key(key);
        // With no such entry the slash has no meaning: the text goes to the last branch, where
        // "/12" is no number and makes an entry of 0.00.
        if (at && amount[0] == '/') {
            const auto old_amount = worksheet::line_amount(bank[*at]);
            const auto paid = worksheet::read_line_amount(amount.substr(1))->cents;
            bank.erase(bank.begin() + static_cast<std::ptrdiff_t>(*at));
            if (paid != old_amount) {
                // Pushed without looking for the key on the book side, which can therefore hold
                // several lines with one key.
                book.push_back(worksheet::make_list_line(cleaned, description, paid - old_amount));
                sort(book);
            }
        } else if (at) {
            // Replaced where it stands, with no sort; an order this upsets lasts until a step that
            // sorts the bank side.
            bank[*at] = worksheet::make_list_line(cleaned, description, *worksheet::read_line_amount(amount));
        } else {
            bank.push_back(worksheet::make_list_line(cleaned, description, *worksheet::read_line_amount(amount)));
            sort(bank);
        }
    }
    void remove(const std::string& key) {
        if (const auto at = first(bank, key)) {
            bank.erase(bank.begin() + static_cast<std::ptrdiff_t>(*at));
            // Removing a line cannot upset the order, but an earlier replacement may have, and
            // this sort settles that too.
            sort(bank);
        }
    }
};

// Whatever the keys (ending balances, keys above "~", keys held twice), the
// lines are what the plain operations give, the lists show them row for
// row, and the balances are their sums.
TEST_F(EntriesTest, QuickLineOrderGivesWhatThePlainOperationsGive) {
    // Some keys lie next to the ending balance or beyond it in byte value ("~~~~~}", "\x7F", those
    // with 0xE9), others differ in case or are numbers whose text order is not their size. Ten
    // keys over 80 steps make repeats frequent.
    const std::vector<std::string> keys = {"~~~~~~", "1000", "999", "DP01", "\xE9t\xE9", "~~~~~}", "A", "a", "~", "\x7F"};
    // The fixed seed and mt19937's standard sequence make a failure come back at the same round
    // and step.
    std::mt19937 random(20261222);
    for (int round = 0; round < 40; ++round) {
        open({{"~~~~~~", "", "5.00"}, {"\xE9t\xE9", "", "1.00"}, {"A", "", "1.00"}}, {});
        auto& ws = worksheet::state();
        Model model{ws.bank.lines, ws.book.lines};
        for (int step = 0; step < 80; ++step) {
            const std::string key = keys[random() % keys.size()];
            const std::string description(1, static_cast<char>('a' + random() % 26));
            const std::string amount = std::to_string(static_cast<int>(random() % 1000) - 300);
            switch (random() % 6) {
            case 0: {
                std::string k = key;
                worksheet::delete_entry(bank_side, k);
                model.remove(key);
                break;
            }
            case 1:
                if (!ws.bank.lines.empty()) {
                    // A second line with a key already held, as a file can hold.
                    std::string line = ws.bank.lines[random() % ws.bank.lines.size()];
                    // Position 10 lies within the description, so the new line keeps the key and
                    // the amount of the one copied.
                    line[10] = description[0];
                    ws.bank.lines.push_back(line);
                    worksheet::sort_lines(ws.bank.lines);
                    // A line pushed straight into the state bypasses the operations, so the sum,
                    // the order mark, the list box and the label are each brought up to date by
                    // hand; the next quick step builds on them.
                    worksheet::recount_lines_sum(ws.bank);
                    ws.bank.in_line_order = true;
                    worksheet::show_all_lines(ws.bank);
                    worksheet::refresh_balances();
                    // Taken over rather than modelled: this step sets up a key held twice for the
                    // steps that follow.
                    model.bank = ws.bank.lines;
                }
                break;
            case 2: {
                std::string k = key;
                worksheet::add_or_replace_entry(bank_side, k, description, "/" + amount);
                model.add(key, description, "/" + amount);
                break;
            }
            case 3:
                worksheet::enter_ending_balance(bank_side, amount);
                model.add("~~~~~~", "Ending Balance", amount);
                break;
            default: {
                std::string k = key;
                worksheet::add_or_replace_entry(bank_side, k, description, amount);
                model.add(key, description, amount);
                break;
            }
            }
            const std::string where = "round " + std::to_string(round) + " step " + std::to_string(step);
            ASSERT_EQ(ws.bank.lines, model.bank) << where;
            ASSERT_EQ(ws.book.lines, model.book) << where;
            ASSERT_EQ(headless::rows(bank_list), ws.bank.lines) << where;
            ASSERT_EQ(headless::rows(book_list), ws.book.lines) << where;
            // Counts the lines again from nothing, so a kept sum that drifts shows at the step
            // that caused it.
            ASSERT_EQ(ws.bank.lines_sum, worksheet::sum_of_lines(ws.bank)) << where;
            ASSERT_EQ(ws.book.lines_sum, worksheet::sum_of_lines(ws.book)) << where;
            // Compared before the refresh below, so the operations themselves must have kept the
            // balance current.
            ASSERT_EQ(ws.bank.balance, ws.bank.lines_sum.total()) << where;
            worksheet::refresh_balances();
            ASSERT_EQ(headless::text(bank_balance), common::format_cents(worksheet::sum_of_lines(ws.bank).total(), common::amount_mask))
                << where;
            ASSERT_EQ(headless::text(book_balance), common::format_cents(worksheet::sum_of_lines(ws.book).total(), common::amount_mask))
                << where;
        }
        common::close_all_files();
    }
}

}  // namespace
