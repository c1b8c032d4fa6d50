// What every reader shares, in this process: amounts, dates and their order,
// check numbers, the file's encoding, files that are no statement; and QIF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement/formats.h"
#include "statement/statement.h"
#include "tests/statement/read_support.h"

namespace {

using namespace statement_testing;
using statement::Date;
using statement::DateOrder;

// Amounts become whole cents with no rounding: three decimals, as in "12.345", are refused. A
// minus, parentheses, a trailing minus or DR makes the amount negative, but two of them at once,
// as in "-12.50 DR" or "(-5)", are refused too. Grouping has to fall in threes, so "1,234.56"
// reads and "1,23.45" does not.
TEST(StatementAmount, ReadsTheFormsBanksWriteExactly) {
    const struct {
        const char* text;
        // The decimal mark decides what the other separator means. With a comma as the mark, the
        // dot in "1.234" groups thousands and gives 123400 cents; with a dot as the mark,
        // "1.234,56" would not fit.
        char mark;
        // No value means the text is refused, which keeps an unreadable amount apart from a real
        // zero. The largest accepted value, 9223372036854775807 cents, is the top of a signed
        // 64-bit integer, and one cent more must be refused instead of wrapping around.
        std::optional<common::Cents> cents;
    } cases[] = {
        {"1,234.56", '.', 123456},     {"-12.50", '.', -1250},         {"(12.50)", '.', -1250},      {"$12.50", '.', 1250},
        {"-$1,000", '.', -100000},     {"$-3.5", '.', -350},           {"+7", '.', 700},             {" 0.07 ", '.', 7},
        {"($1,234,567.89)", '.', -123456789},                           {"12.50-", '.', -1250},       {"12.50 CR", '.', 1250},
        {"45.00 DR", '.', -4500},      {"45.00dr", '.', -4500},        {"USD 12", '.', 1200},        {"12.50 EUR", '.', 1250},
        {"\xC2\xA3" "12.50", '.', 1250},  {"$ 6.05", '.', 605},           {"1'234.56", '.', 123456},    {"1 234.56", '.', 123456},
        {"\xE2\x82\xAC 6,05", ',', 605}, {"1.234,56", ',', 123456},     {"-1.234,56 \xE2\x82\xAC", ',', -123456},
        {"1\xC2\xA0" "234,56", ',', 123456}, {"1.234", ',', 123400},   {".5", '.', 50},
        {"92233720368547758.07", '.', 9223372036854775807},  // the most cents there are
        {"92233720368547758.08", '.', std::nullopt},          // one more does not fit
        {"12.345", '.', std::nullopt}, {"1,23.45", '.', std::nullopt}, {"1234,567", '.', std::nullopt}, {",123", '.', std::nullopt},
        {"12.", '.', std::nullopt},    {"1e3", '.', std::nullopt},     {"--5", '.', std::nullopt},  {"(-5)", '.', std::nullopt},
        {"-12.50 DR", '.', std::nullopt}, {"12-", '.', -1200},         {"$", '.', std::nullopt},    {"", '.', std::nullopt},
        {"12 50", '.', std::nullopt},  {"1,234.56", ',', std::nullopt}, {"1,5.00", ',', std::nullopt}, {"12,50", '.', std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(statement::read_statement_amount(c.text, c.mark), c.cents) << c.text << " " << c.mark;
}

// A date is tested in two steps: date_orders tells which orders the text could be in, then
// read_statement_date reads it under one given order. A text that is no real day, such as
// 2026-02-29, fits no order and reads as nothing.
TEST(StatementDate, ReadsEachFormInTheOrdersItFits) {
    // One bit for each order, so a text that fits several carries their sum: "05/06/2026" gives 1
    // | 2 = 3, and a named month fits all three, 7. Zero means no order fits.
    constexpr unsigned dmy = 1, mdy = 2, ymd = 4, any = 7;
    const struct {
        const char* text;
        unsigned orders;
        // The same text read under each order. "05/06/2026" is 5 June day first and 6 May month
        // first; "30/11/2026" has no month-first reading because there is no month 30. Two-digit
        // years 26 and 70 become 2026 and 1970.
        std::optional<Date> day_first, month_first;
    } cases[] = {
        {"2026-11-30", ymd, std::nullopt, std::nullopt},
        {"30/11/2026", dmy, Date{2026, 11, 30}, std::nullopt},
        {"11/30/2026", mdy, std::nullopt, Date{2026, 11, 30}},
        {"05/06/2026", dmy | mdy, Date{2026, 6, 5}, Date{2026, 5, 6}},
        {"12/02/26", dmy | mdy, Date{2026, 2, 12}, Date{2026, 12, 2}},
        {"12/02/70", dmy | mdy, Date{1970, 2, 12}, Date{1970, 12, 2}},
        {"30.11.2026", dmy, Date{2026, 11, 30}, std::nullopt},
        {"05.06.2026", dmy, Date{2026, 6, 5}, std::nullopt},
        {"30 Nov 2026", any, Date{2026, 11, 30}, Date{2026, 11, 30}},
        {"Nov 30, 2026", any, Date{2026, 11, 30}, Date{2026, 11, 30}},
        {"30-Nov-26", any, Date{2026, 11, 30}, Date{2026, 11, 30}},
        {"8 August 2024", any, Date{2024, 8, 8}, Date{2024, 8, 8}},
        {"11/30'26", mdy, std::nullopt, Date{2026, 11, 30}},
        {"6/ 1' 0", dmy | mdy, Date{2000, 1, 6}, Date{2000, 6, 1}},
        {"11/30/2026 12:00:00 AM", mdy, std::nullopt, Date{2026, 11, 30}},
        {"20261130", ymd, std::nullopt, std::nullopt},
        {"30112026", 0, std::nullopt, std::nullopt},
        {"20261330", 0, std::nullopt, std::nullopt},
        {"2026-02-29", 0, std::nullopt, std::nullopt},
        {"31/11/2026", 0, std::nullopt, std::nullopt},
        {"11/30-2026x", 0, std::nullopt, std::nullopt},
        {"30 Nob 2026", 0, std::nullopt, std::nullopt},
        {"11/30/20261130113011", 0, std::nullopt, std::nullopt},
        {"", 0, std::nullopt, std::nullopt},
    };
    // The bit mask and the two readings have to agree: where an order's bit is missing, reading
    // under that order must give nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(statement::date_orders(c.text), c.orders) << c.text;
        EXPECT_EQ(statement::read_statement_date(c.text, DateOrder::day_first), c.day_first) << c.text;
        EXPECT_EQ(statement::read_statement_date(c.text, DateOrder::month_first), c.month_first) << c.text;
    }
    // The table has no column for year first, so its readings are checked here. Slashes, bare
    // digits and a timestamp with a zone offset all give the plain calendar date.
    EXPECT_EQ(statement::read_statement_date("2026/12/02", DateOrder::year_first), (Date{2026, 12, 2}));
    EXPECT_EQ(statement::read_statement_date("20261130", DateOrder::year_first), (Date{2026, 11, 30}));
    EXPECT_EQ(statement::read_statement_date("2026-11-30T10:00:00+01:00", DateOrder::year_first), (Date{2026, 11, 30}));
}

TEST(StatementDate, AFilesOrderIsTheOneEveryDateFits) {
    const struct {
        const char* name;
        std::vector<const char*> dates;
        std::optional<DateOrder> order;
        // The line whose date decided between the orders, or 0 when no date had to, as with years
        // first or named months.
        int settling = 0;
        // Ambiguous and conflicting files both lack an order, but for opposite reasons: ambiguous
        // means more than one order still fits, a conflict means none does.
        bool ambiguous = false;
        int conflict = 0;
    } cases[] = {
        {"a day above 12 settles it", {"05/06/2026", "13/06/2026", "14/06/2026"}, DateOrder::day_first, 2},
        {"month first likewise", {"05/06/2026", "06/13/2026"}, DateOrder::month_first, 2},
        {"every date reads both ways", {"05/06/2026", "06/05/2026"}, std::nullopt, 0, true},
        {"no one order fits them all", {"13/06/2026", "06/13/2026"}, std::nullopt, 0, false, 2},
        {"years first name their order", {"2026-11-01", "2026-11-02"}, DateOrder::year_first, 0},
        {"dots are day first", {"01.02.2026"}, DateOrder::day_first, 1},
        {"named months need no order", {"01 Feb 2026"}, DateOrder::day_first, 0},
    };
    for (const auto& c : cases) {
        statement::DateOrderFinder finder;
        // Lines are counted from 1, which leaves 0 free to mean no line.
        for (std::size_t i = 0; i < c.dates.size(); ++i) finder.add(c.dates[i], static_cast<int>(i) + 1);
        EXPECT_EQ(finder.order(), c.order) << c.name;
        // The settling line is compared just where an order is expected; in the other cases the 0
        // in the table is a default, not an expectation.
        if (c.order) {
            EXPECT_EQ(finder.settling_line(), c.settling) << c.name;
        }
        EXPECT_EQ(finder.ambiguous(), c.ambiguous) << c.name;
        EXPECT_EQ(finder.conflict_line(), c.conflict) << c.name;
    }
}

// A number counts as a check's when it follows the word for a check, with its leading zeros kept.
// Card purchases and returned-check fees mention checks without being one, and "CHECK 0" and
// "CHECK 12A" hold no usable number.
TEST(StatementCheck, FromAFieldOrADescriptionButNeverFromAFee) {
    const std::pair<const char*, const char*> described[] = {
        {"CHECK 363", "363"},
        {"CHECK # 2392", "2392"},
        {"Check 1785", "1785"},
        {"CHECK #0001044", "0001044"},
        {"CHK NO. 77", "77"},
        {"Chk No 78", "78"},
        {"CHEQUE 000123", "000123"},
        {"POS CHECK CARD 1130 STARBUCKS", ""},
        {"CHECKCARD 1130", ""},
        {"RETURNED CHECK FEE, CHECK # 319", ""},
        {"CHECK 0", ""},
        {"DEPOSIT", ""},
        {"CHECK 12A", ""},
    };
    for (const auto& [description, check] : described) EXPECT_EQ(statement::check_in_description(description), check) << description;
    // Both parts are needed, a fee and an item it refers to: "MONTHLY FEE" names no check, and
    // "CHECK 1044" is the check itself.
    EXPECT_TRUE(statement::is_fee_naming_a_check("RETURNED CHECK FEE, CHECK # 319"));
    EXPECT_TRUE(statement::is_fee_naming_a_check("NSF ITEM 1044"));
    EXPECT_FALSE(statement::is_fee_naming_a_check("MONTHLY FEE"));
    EXPECT_FALSE(statement::is_fee_naming_a_check("CHECK 1044"));
    // Surrounding spaces are dropped and a field of zeros means no check, while the leading zero
    // of "0104" stays, since the number is kept as text.
    EXPECT_EQ(statement::check_number(" 000 "), "");
    EXPECT_EQ(statement::check_number(" 0104 "), "0104");
}

// Whatever the input encoding, the decoded text is UTF-8 without its byte-order mark. A lone E9
// byte is not valid UTF-8, so that case is read as Windows-1252, where 80 is the euro sign.
TEST(StatementFile, TheEncodingIsFoundAndSaid) {
    const struct {
        // The UTF-16 cases pass an explicit length because a string built from a plain literal
        // would stop at the first zero byte. Literals are split after a hex escape where the next
        // letter, such as the C of "Caf", would otherwise be read as another hex digit.
        std::string bytes;
        std::string text;
        std::string encoding;
    } cases[] = {
        {"Caf\xC3\xA9", "Caf\xC3\xA9", "UTF-8"},
        {"\xEF\xBB\xBF" "Caf\xC3\xA9", "Caf\xC3\xA9", "UTF-8 with a byte-order mark"},
        {"Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC", "Windows-1252"},
        {std::string("\xFF\xFE" "C\0a\0f\0\xE9\0", 10), "Caf\xC3\xA9", "UTF-16"},
        {std::string("\xFE\xFF\0C\0a\0f\0\xE9", 10), "Caf\xC3\xA9", "UTF-16"},
        {std::string("D\0a\0t\0e\0,\0A\0m\0t\0", 16), "Date,Amt", "UTF-16 without a byte-order mark"},
    };
    for (const auto& c : cases) {
        const statement::Decoded d = statement::decode(c.bytes);
        EXPECT_EQ(d.text, c.text) << c.encoding;
        EXPECT_EQ(d.encoding, c.encoding);
    }
}

TEST(StatementFile, WhatIsNoStatementIsSaidPlainly) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "0: the file is empty: no statement in it"},
        {" \r\n\n", "0: the file is empty: no statement in it"},
        {"%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", "0: the file is a PDF document, not a bank statement"},
        {"\x89PNG\r\n\x1A\n", "0: the file is a PNG image, not a bank statement"},
        {"\x1F\x8B\x08\x00", "0: the file is a gzip archive, not a bank statement"},
        {"PK\x03\x04\x14\x00", "0: the file is a ZIP archive (a spreadsheet or an archive of files), not a bank statement"},
        {"<!DOCTYPE html>\n<html><body>Session expired</body></html>\n",
         "0: the file is an HTML page (a bank's web page or an error message saved under the statement's name), not a bank statement"},
        {"<?xml version=\"1.0\"?>\n<feed/>\n", "0: the file is XML, but neither OFX nor a CAMT.053 statement"},
    };
    for (const auto& [bytes, error] : cases) EXPECT_EQ(read_text(bytes).error, error) << bytes;
}

// A record's line number is that of its D line. A numeric N becomes the check number, while a word
// such as DEP goes to the memo; with no payee, the memo serves as the description. A check number
// may also come from the payee, as 1045 does, but the returned-check fee gets none even though its
// N field says 1046.
TEST(StatementQif, ReadsTheFieldsOfABankList) {
    const Shown s = read_text("!Type:Bank\n"
                              "D11/30'26\nT-1,241.77\nN1044\nPMetro Electric\nMNovember\nCX\nLUtilities\n^\n"
                              "D 1/ 5/27\nU12.50\nT12.50\nNDEP\nPDeposit\n^\n"
                              "D12/31/99\nT-3.00\nMBank fee\n^\n"
                              "D12/31/99\nT-4.00\nPCHECK # 1045\n^\n"
                              "D12/31/99\nT-25.00\nN1046\nPRETURNED CHECK FEE, CHECK # 1046\n");  // the last "^" left out
    EXPECT_EQ(s.error, "");
    EXPECT_EQ(s.lines, (std::vector<std::string>{"2 2026-11-30 -124177 1044 |Metro Electric|November", "10 2027-01-05 1250  |Deposit|DEP",
                                                 "16 1999-12-31 -300  |Bank fee|", "20 1999-12-31 -400 1045 |CHECK # 1045|",
                                                 "24 1999-12-31 -2500  |RETURNED CHECK FEE, CHECK # 1046|"}));
    EXPECT_EQ(s.inferences, std::vector<std::string>{"date order: month first, as 11/30'26 shows (line 2)"});
    EXPECT_EQ(s.closing, "");
}

TEST(StatementQif, DatesInTheFilesOwnOrderAndDecimalCommas) {
    const std::string day_first = "!Type:Bank\nD05/11/2026\nT-1.241,77\n^\nD13/11/2026\nT12,50\n^\n";
    const Shown s = read_text(day_first);
    EXPECT_EQ(s.lines, (std::vector<std::string>{"2 2026-11-05 -124177  ||", "5 2026-11-13 1250  ||"}));
    EXPECT_EQ(s.inferences, (std::vector<std::string>{"decimal mark: comma (line 3)", "date order: day first, as 13/11/2026 shows (line 5)"}));
    const std::string ambiguous = "!Type:Bank\nD05/11/2026\nT1\n^\nD06/11/2026\nT2\n^\n";
    EXPECT_EQ(read_text(ambiguous).error,
              "0: every date reads both day first and month first (no day above 12): --date-order dmy or mdy says which");
    statement::ReadOptions told;
    // Naming the order lets the same text through that was refused just above.
    told.date_order = DateOrder::day_first;
    EXPECT_EQ(read_text(ambiguous, told).lines, (std::vector<std::string>{"2 2026-11-05 100  ||", "5 2026-11-06 200  ||"}));
    EXPECT_EQ(read_text("!Type:Bank\nD13/11/2026\nT1\n^\nD11/13/2026\nT2\n^\n").error,
              "5: the dates are of no one order: this one and the lines before cannot all be real days (--date-order dmy or mdy says which is meant)");
}

// Quicken's export of several accounts: each named in a block, its lists after it.
TEST(StatementQif, OfSeveralAccountsTheBankListIsTaken) {
    const std::string accounts = "!Option:AutoSwitch\n!Account\nNOperating\nTBank\n^\nNVisa\nTCCard\n^\n!Clear:AutoSwitch\n";
    const std::string operating = "!Account\nNOperating\nTBank\n^\n!Type:Bank\nD11/30/2026\nT-5\nPFee\n^\n";
    const std::string visa = "!Account\nNVisa\nTCCard\n^\n!Type:CCard\nD11/29/2026\nT-9\nPBooks\n^\nD11/30/2026\nT-1\nPTea\n^\n";
    const Shown s = read_text(accounts + operating + visa);
    EXPECT_EQ(s.error, "");
    EXPECT_EQ(s.lines, std::vector<std::string>{"15 2026-11-30 -500  |Fee|"});
    EXPECT_EQ(s.inferences, (std::vector<std::string>{"bank account: \"Operating\" (its !Account block) (line 14)", "date order: month first, as 11/30/2026 shows (line 15)"}));
    // A list left out is reported once, at its header, with its number of transactions, so nothing
    // is dropped silently.
    EXPECT_EQ(s.skipped, std::vector<std::string>{"23: 2 transactions of a credit card's list, not the statement's: !Type:CCard (Visa)"});

    const std::string savings = "!Account\nNSavings\nTBank\n^\n!Type:Bank\nD11/30/2026\nT7\n^\n";
    // Two bank lists are not merged and neither is preferred; the caller has to choose by name.
    EXPECT_EQ(read_text(operating + savings).error,
              "0: the file holds 2 bank accounts' lists: \"Operating\", \"Savings\"; --bank-account NAME picks one");
    statement::ReadOptions pick;
    pick.bank_account = "Savings";
    EXPECT_EQ(read_text(operating + savings, pick).lines, std::vector<std::string>{"15 2026-11-30 700  ||"});
    pick.bank_account = "Payroll";
    EXPECT_EQ(read_text(operating + savings, pick).error, "0: no bank account \"Payroll\" in the file; it holds \"Operating\", \"Savings\"");
    // With no bank list at all the refusal points at the header of the list found. It names the
    // account when a block gave one, and leaves the name out for the investment list below.
    EXPECT_EQ(read_text(visa).error,
              "5: the file holds a credit card's list (!Type:CCard of account \"Visa\"), not a bank account's statement: "
              "match reads a checking or savings account's !Type:Bank");
    EXPECT_EQ(read_text("!Type:Invst\nD11/30/2026\nT1\n^\n").error,
              "1: the file holds an investment account's list (!Type:Invst), not a bank account's statement: "
              "match reads a checking or savings account's !Type:Bank");
}

// A bad field is reported at its own line, a missing one at the record's first line. In the second
// case 11/30/2026 fixes the order as mdy, and 11/31/2026 is then refused as no real day. T and U
// may both be present, but they must agree.
TEST(StatementQif, RefusesWhatItCannotReadByItsLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"!Type:Bank\nD11/30/2026\nT1.234\n^\n", "3: amount \"1.234\" is not an amount (like -1,234.56)"},
        {"!Type:Bank\nD11/31/2026\nT1\n^\nD11/30/2026\nT1\n^\n", "2: date \"11/31/2026\" is not a date in the order mdy (11/30/2026, 11/30'26, 2026-11-30, 30.11.2026)"},
        {"!Type:Bank\nD11/30/2026\nT1\n^\nPno date\nT2\n^\n", "5: a transaction without its date (a D line)"},
        {"!Type:Bank\nD11/30/2026\nPno amount\n^\n", "2: a transaction without its amount (a T line)"},
        {"!Type:Bank\nD11/30/2026\nT1\nU2\n^\n", "3: the T and U amounts of one transaction differ"},
        {"!Type:Bank\nD11/30/2026\nT1\n^\n!Bogus\n", "5: \"!Bogus\" is no QIF header this reads (!Type:, !Account, !Option:, !Clear:)"},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(read_text(text).error, error) << text;
}

}  // namespace
