// CSV statements as banks export them, read in this process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement/statement.h"
#include "tests/statement/read_support.h"

namespace {

using namespace statement_testing;

TEST(StatementCsv, ReadsQuotesCrLfAByteOrderMarkAndTheColumnsByName) {
    const Shown s = (read_text("\xEF\xBB\xBF"
                                   "Posting Date,CHECK NO.,Payee,Memo,Debit,Credit,Balance\r\n"
                                   "11/02/2026,1044,\"Metro, \"\"Electric\"\"\",paid,\"1,241.77\",,\"9,000.00\"\r\n"
                                   "\r\n"
                                   "11/03/2026,,\"Two\r\nlines\",,,(3.00),8997.00\r\n"
                                   "11/04/2026,,Deposit,,,12.50,\"9,009.50\",,\r\n"
                                   ",,,,,,\r\n"));
    EXPECT_EQ(s.error, "");
    EXPECT_EQ(s.lines, (std::vector<std::string>{"2 2026-11-02 -124177 1044 |Metro, \"Electric\"|paid",
                                                 "4 2026-11-03 -300  |Two lines|", "6 2026-11-04 1250  |Deposit|"}));
    EXPECT_EQ(s.closing, "900950 2026-11-04 6");
}

// A CR alone ends a record as a line end does; the record after it starts
// on the same line, and is refused by that line.
TEST(StatementCsv, ARecordAfterALoneCarriageReturnIsOnThatLine) {
    EXPECT_EQ((read_text("Date,Amount\r\n2026-11-29,1\r2026-11-30,2\r\n2026-12-01,\"3\"\n")).lines,
              (std::vector<std::string>{"2 2026-11-29 100  ||", "2 2026-11-30 200  ||", "3 2026-12-01 300  ||"}));
    EXPECT_EQ((read_text("Date,Amount\r2026-11-29,1\r2026-11-30,x\r")).error,
              "1: Amount \"x\" is not an amount (like -1,234.56, (12.50) or $12.50)");
}

TEST(StatementCsv, TakesTheClosingBalanceOfTheLastDayWhicheverWayTheFileRuns) {
    const std::string header = "Date,Description,Amount,Balance\n";
    EXPECT_EQ((read_text(header + "2026-11-29,a,1,10.00\n2026-11-30,b,1,11.00\n2026-11-30,c,1,12.00\n")).closing, "1200 2026-11-30 4");
    EXPECT_EQ((read_text(header + "2026-11-30,c,1,12.00\n2026-11-30,b,1,11.00\n2026-11-29,a,1,10.00\n")).closing, "1200 2026-11-30 2");
    EXPECT_EQ((read_text(header + "2026-11-30,c,1,\n")).closing, "");
}

TEST(StatementCsv, AReferenceColumnGivesACheckNumberOnlyInFigures) {
    const Shown s = (read_text("Date,Ref,Details,Amount\n2026-11-30,0104,Check,-5\n2026-11-30,POS 77,Card,-6\n"));
    EXPECT_EQ(s.lines, (std::vector<std::string>{"2 2026-11-30 -500 0104 |Check|", "3 2026-11-30 -600  |Card|POS 77"}));
}

TEST(StatementCsv, RefusesWhatItCannotReadByItsLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"hello\n", "1: not a statement this reads: OFX, QIF (!Type:Bank), or CSV with a header row"},
        {"Date,Desc\n2026-11-30,x\n", "1: no amount column in the header row (amount, or debit and credit)"},
        {"Day,Amount\n2026-11-30,1\n", "1: no date column in the header row (date)"},
        {"Date,Amount\n2026-11-30,1\n2026-11-31,1\n", "3: date \"2026-11-31\" is not a date (2026-11-30, 11/30/2026, 11-30-2026, 30.11.2026)"},
        {"Date,Amount\n2026-11-30,1O.00\n", "2: Amount \"1O.00\" is not an amount (like -1,234.56, (12.50) or $12.50)"},
        {"Date,Amount\n2026-11-30,\n", "2: the line has no amount"},
        {"Date,Debit,Credit\n2026-11-30,1,2\n", "2: the line has both a debit and a credit"},
        {"Date,Amount\n2026-11-30,1,2\n", "2: the line has 3 fields, the header row 2"},
        {"Date,Amount\n2026-11-30,\"1\n\n2026-12-01,2\n", "2: not CSV as it should be: a quote inside a field that is not quoted, or a quoted field not closed"},
        {"Date,Amount\n2026-11-30,1\"2\n", "2: not CSV as it should be: a quote inside a field that is not quoted, or a quoted field not closed"},
        {"Date,Amount,balance\n2026-11-30,1,n/a\n", "2: balance \"n/a\" is not an amount (like -1,234.56)"},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(read_text(text).error, error) << text;
}

}  // namespace
