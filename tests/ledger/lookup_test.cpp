/*
 * Checks how the ledger files are read: decoding amounts and journal lines, finding an account in
 * the index, and adding up its book balance from the chart. The fixture writes a demo ledger to a
 * temporary folder, resets the module's ledger state and opens the files. From there the order of
 * calls matters, since `look_up_account` leaves the account found in the shared `ledger_state()`
 * and `compute_book_balance` works on that account.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/record_file.h"
#include "cli/demo_ledger.h"
#include "ledger/ledger_files.h"
#include "ledger/lookup.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

class LedgerTest : public ::testing::Test {
protected:
    // Files left open by an earlier call are closed before the state that holds their handles is
    // reset, and only then are the new ones opened. After that no account has been looked up yet.
    void open(const demo::Ledger& ledger) {
        ASSERT_TRUE(demo::write_ledger(dir.path(), ledger));
        common::close_all_files();
        ledger::reset_ledger_state();
        ledger::open_ledger_files(dir.path());
    }
    void TearDown() override { common::close_all_files(); }
    TempDir dir;
};

TEST(PackedAmount, AlwaysAddsTheHundredths) {
    struct Case {
        std::int32_t whole;
        std::uint8_t hundredths;
        common::Cents cents;
    };
    // The value is whole * 100 + hundredths, with the hundredths added even to a negative whole:
    // -13 and 66 give -1300 + 66 = -1234. The hundredths byte is not limited to 99, and the
    // largest whole needs more than 32 bits once multiplied.
    const Case cases[] = {{-1, 50, -50}, {-13, 66, -1234}, {12, 0, 1200}, {0, 255, 255}, {0, 0, 0},
                          {2147483647, 99, 214748364799LL}, {-2147483647 - 1, 0, -214748364800LL}};
    for (const auto& c : cases) {
        // The whole part is stored lowest byte first. Going through an unsigned value gives the
        // two's complement bytes of a negative number: -13 becomes F3 FF FF FF.
        const auto w = static_cast<std::uint32_t>(c.whole);
        const std::array<std::uint8_t, 5> bytes{static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                                                static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 24),
                                                c.hundredths};
        EXPECT_EQ(ledger::packed_amount(bytes), c.cents) << c.whole << " and " << int(c.hundredths);
    }
}

TEST_F(LedgerTest, LookupComparesSixBytesUnchanged) {
    open({{{"1000", "Cash in bank"}, {"10.10", "Petty cash"}, {"abc123", "Lower case"}}});
    // The key must be the full six bytes with its padding, so "1000" alone is not found. Case
    // counts, and the `$` form of a number used in file names is not turned back into a dot.
    const std::pair<std::string, bool> cases[] = {
        {"1000  ", true}, {"1000", false}, {" 1000 ", false}, {"10.10 ", true}, {"10$10 ", false},
        {"ABC123", false}, {"abc123", true}, {"", false}, {"2000  ", false},
    };
    for (const auto& [account, found] : cases) EXPECT_EQ(ledger::look_up_account(account), found) << '"' << account << '"';
    EXPECT_EQ(ledger::ledger_state().index_record_count, 3);
}

TEST_F(LedgerTest, CashKeyOnlyChangesOnSuccess) {
    open({{{"1000", "Cash in bank"}}});
    ASSERT_TRUE(ledger::look_up_account("1000  "));
    // The failed lookup must leave the key of the successful one before it in place.
    EXPECT_FALSE(ledger::look_up_account("9999  "));
    EXPECT_EQ(ledger::ledger_state().cash_account_key, "1000  ");
}

TEST_F(LedgerTest, BookBalanceAddsTheFourParts) {
    // The four parts are in cents and may be negative: 1200 + 0 - 525 + 100 = 775.
    open({{{"1000", "Cash", {1200, 0, -525, 100}}, {"1010", "Zero", {0, 0, 0, 0}}, {"1020", "Negative", {-1234, 0, 0, 0}}}});
    const std::pair<std::string, common::Cents> cases[] = {{"1000  ", 775}, {"1010  ", 0}, {"1020  ", -1234}};
    for (const auto& [account, cents] : cases) {
        ASSERT_TRUE(ledger::look_up_account(account));
        EXPECT_EQ(ledger::compute_book_balance(), cents) << account;
        // The result is also kept in the shared state, and each new lookup has to replace the
        // previous account's figure.
        EXPECT_EQ(ledger::ledger_state().book_balance, cents) << account;
    }
}

TEST_F(LedgerTest, TheFirstOfTwoEqualKeysDecides) {
    open({{{"1000", "First", {500, 0, 0, 0}}, {"1000", "Second", {900, 0, 0, 0}}}});
    ASSERT_TRUE(ledger::look_up_account("1000  "));
    EXPECT_EQ(ledger::compute_book_balance(), 500);
}

TEST_F(LedgerTest, BookBalanceWithoutALookupOrAChartRecordIsZero) {
    // The last value is the number of the account's chart record. Neither 0 nor 9 names a record
    // in a chart of two, so the balance is 0 although both accounts are in the index and carry
    // amounts.
    open({{{"1000", "Cash", {500, 0, 0, 0}, 0}, {"2000", "Beyond", {700, 0, 0, 0}, 9}}});
    EXPECT_EQ(ledger::compute_book_balance(), 0);
    ASSERT_TRUE(ledger::look_up_account("1000  "));
    EXPECT_EQ(ledger::compute_book_balance(), 0);
    ASSERT_TRUE(ledger::look_up_account("2000  "));
    EXPECT_EQ(ledger::compute_book_balance(), 0);
}

TEST_F(LedgerTest, MissingFilesAreCreatedEmptyAndCountNothing) {
    // This test never calls the fixture's `open`, so the folder is still empty when the ledger
    // files are opened.
    common::close_all_files();
    ledger::reset_ledger_state();
    ledger::open_ledger_files(dir.path());
    for (const auto* name : {"GLCOA", "COA.NDX", "GLTRAN.CTL", "gltran"}) {
        EXPECT_TRUE(dir.exists(name)) << name;
        EXPECT_EQ(dir.read(name).size(), 0u) << name;
    }
    EXPECT_EQ(ledger::ledger_state().transaction_count, 0);
    EXPECT_FALSE(ledger::look_up_account("1000  "));
}

TEST_F(LedgerTest, IndexOfOddSizeCountsHalvesToEven) {
    open({{{"1000", "Cash"}}});
    // 12 bytes: 1.5 records round to 2; the second reads as "1000" and zeros.
    dir.write("COA.NDX", testing_support::bytes_of(std::string("1000  \x01\x00" "1000", 12)));
    common::close_all_files();
    ledger::open_ledger_files(dir.path());
    // The bytes past the end of the file read as zeros, not blanks, so the key ends in two NULs.
    // The explicit length keeps them in the string.
    EXPECT_TRUE(ledger::look_up_account(std::string("1000\0\0", 6)));
    EXPECT_EQ(ledger::ledger_state().index_record_count, 2);
}

TEST_F(LedgerTest, JournalLinesAreDecodedAndOddAmountsCountZero) {
    open({{}, {{"CD01", "101", "Harbor Supply", "5000", 12.345},
               {"CD01", "102", "Bad", "5000", std::numeric_limits<double>::quiet_NaN()},
               {"CD01", "103", "Inf", "5000", std::numeric_limits<double>::infinity()},
               {"CD01", "104", "Huge", "5000", 1e300}}});
    // Records are numbered from 1, so this reads all four journal lines of 54 bytes each.
    const auto bytes = common::read_records(ledger::ledger_state().journal, 1, 4);
    ASSERT_EQ(bytes.size(), 4u * 54u);
    const auto first = ledger::decode_journal_line(std::span(bytes).first(54));
    EXPECT_EQ(first.journal, "CD01");
    // The text fields keep their stored width, blanks included: 5 characters for the check, 25 for
    // the description and 6 for the account.
    EXPECT_EQ(first.check, "101  ");
    EXPECT_EQ(first.description, "Harbor Supply            ");
    EXPECT_EQ(first.account, "5000  ");
    // 12.345 is 1234.5 cents, and the half goes to the even 1234.
    EXPECT_EQ(first.amount, 1234);
    for (std::size_t r = 1; r < 4; ++r) EXPECT_EQ(ledger::decode_journal_line(std::span(bytes).subspan(r * 54, 54)).amount, 0);
}

}  // namespace
