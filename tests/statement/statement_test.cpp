// The bank's statement files as ledgpair match reads them, in this process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement/statement.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace testing_support;
using statement::Date;
using statement::StatementRead;

// What a reader made of a file: each line as "line date amount check type|description|memo".
struct Shown {
    std::vector<std::string> lines;
    std::string closing;  // "amount date line", or empty
    std::string error;    // "line: reason", or empty
};

Shown show(const StatementRead& r) {
    Shown s;
    if (r.error) {
        s.error = std::to_string(r.error->line) + ": " + r.error->reason;
        return s;
    }
    for (const auto& l : r.statement.lines) {
        s.lines.push_back(std::to_string(l.line) + " " + statement::iso_text(l.date) + " " + std::to_string(l.amount) + " " + l.check + " " +
                          l.type + "|" + l.description + "|" + l.memo);
    }
    if (r.statement.closing) {
        s.closing = std::to_string(r.statement.closing->amount) + " " + statement::iso_text(r.statement.closing->date) + " " +
                    std::to_string(r.statement.closing->line);
    }
    return s;
}

// A statement file in a folder of its own, read back.
StatementRead read_text(const std::string& text, const std::string& name = "statement") {
    TempDir dir;
    dir.write(name, bytes_of(text));
    return statement::read_statement(dir.file(name), text);
}

// An OFX 1 file up to its first transaction: the header, the sign-on, the
// statement's opening; 13 lines, each ended by `eol`.
std::string ofx1_opening(const std::string& eol) {
    std::string text;
    for (const char* line : {"OFXHEADER:100", "DATA:OFXSGML", "VERSION:102", "SECURITY:NONE", "ENCODING:USASCII", "CHARSET:1252",
                             "COMPRESSION:NONE", "OLDFILEUID:NONE", "NEWFILEUID:NONE", "",
                             "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20261201<LANGUAGE>ENG"
                             "</SONRS></SIGNONMSGSRSV1>",
                             "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>USD",
                             "<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20261101"
                             "<DTEND>20261130"}) {
        text += line + eol;
    }
    return text;
}

TEST(StatementAmount, ReadsTheUsualFormsExactly) {
    const std::pair<const char*, std::optional<common::Cents>> cases[] = {
        {"1,234.56", 123456},  {"-12.50", -1250},   {"(12.50)", -1250},  {"$12.50", 1250},        {"-$1,000", -100000},
        {"$-3.5", -350},       {"+7", 700},         {" 0.07 ", 7},       {"($1,234,567.89)", -123456789},
        {"92233720368547758.07", 9223372036854775807},  // the most cents there are
        {"92233720368547758.08", std::nullopt},          // one more does not fit
        {"0.1", 10},           {"12.345", std::nullopt}, {"1,23.45", std::nullopt}, {"1234,567", std::nullopt},
        {",123", std::nullopt}, {"12.", std::nullopt},  {".5", std::nullopt},  {"1e3", std::nullopt},  {"12.50-", std::nullopt},
        {"--5", std::nullopt},  {"(-5)", std::nullopt}, {"$", std::nullopt},   {"", std::nullopt},      {"12 50", std::nullopt},
    };
    for (const auto& [text, cents] : cases) EXPECT_EQ(statement::read_statement_amount(text), cents) << text;
}

TEST(StatementDate, ReadsTheUsualFormsAndOnlyRealDays) {
    const std::pair<const char*, std::optional<Date>> cases[] = {
        {"2026-11-30", Date{2026, 11, 30}}, {"11/30/2026", Date{2026, 11, 30}}, {"11-30-2026", Date{2026, 11, 30}},
        {"30.11.2026", Date{2026, 11, 30}}, {"1/5/2026", Date{2026, 1, 5}},     {"2024-02-29", Date{2024, 2, 29}},
        {"2026-02-29", std::nullopt},       {"11/31/2026", std::nullopt},       {"30/11/2026", std::nullopt},
        {"11.30.2026", std::nullopt},       {"11/30/26", std::nullopt},         {"2026/11/30", std::nullopt},
        {"11/30-2026", std::nullopt},       {"Nov 30 2026", std::nullopt},      {"", std::nullopt},
    };
    for (const auto& [text, date] : cases) EXPECT_EQ(statement::read_statement_date(text), date) << text;
}

TEST(StatementCsv, ReadsQuotesCrLfAByteOrderMarkAndTheColumnsByName) {
    const Shown s = show(read_text("\xEF\xBB\xBF"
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
    EXPECT_EQ(show(read_text("Date,Amount\r\n2026-11-29,1\r2026-11-30,2\r\n2026-12-01,\"3\"\n")).lines,
              (std::vector<std::string>{"2 2026-11-29 100  ||", "2 2026-11-30 200  ||", "3 2026-12-01 300  ||"}));
    EXPECT_EQ(show(read_text("Date,Amount\r2026-11-29,1\r2026-11-30,x\r")).error,
              "1: Amount \"x\" is not an amount (like -1,234.56, (12.50) or $12.50)");
}

TEST(StatementCsv, TakesTheClosingBalanceOfTheLastDayWhicheverWayTheFileRuns) {
    const std::string header = "Date,Description,Amount,Balance\n";
    EXPECT_EQ(show(read_text(header + "2026-11-29,a,1,10.00\n2026-11-30,b,1,11.00\n2026-11-30,c,1,12.00\n")).closing, "1200 2026-11-30 4");
    EXPECT_EQ(show(read_text(header + "2026-11-30,c,1,12.00\n2026-11-30,b,1,11.00\n2026-11-29,a,1,10.00\n")).closing, "1200 2026-11-30 2");
    EXPECT_EQ(show(read_text(header + "2026-11-30,c,1,\n")).closing, "");
}

TEST(StatementCsv, AReferenceColumnGivesACheckNumberOnlyInFigures) {
    const Shown s = show(read_text("Date,Ref,Details,Amount\n2026-11-30,0104,Check,-5\n2026-11-30,POS 77,Card,-6\n"));
    EXPECT_EQ(s.lines, (std::vector<std::string>{"2 2026-11-30 -500 0104 |Check|", "3 2026-11-30 -600  |Card|POS 77"}));
}

TEST(StatementQif, ReadsTheFieldsOfABankList) {
    const Shown s = show(read_text("!Type:Bank\n"
                                   "D11/30'26\nT-1,241.77\nN1044\nPMetro Electric\nMNovember\nCX\nLUtilities\n^\n"
                                   "D 1/ 5/27\nU12.50\nT12.50\nNDEP\nPDeposit\n^\n"
                                   "D12/31/99\nT-3.00\nMBank fee\n"));  // the last "^" left out
    EXPECT_EQ(s.error, "");
    EXPECT_EQ(s.lines, (std::vector<std::string>{"2 2026-11-30 -124177 1044 |Metro Electric|November",
                                                 "10 2027-01-05 1250  |Deposit|DEP", "16 1999-12-31 -300  |Bank fee|"}));
    EXPECT_EQ(s.closing, "");
}

// libofx reads the OFX; the amounts and dates come from the text, exactly.
TEST(StatementOfx, ReadsOfx1AndOfx2) {
    const std::string sgml =
        ofx1_opening("\r\n") +
        "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20261130235959.000[-5:EST]<TRNAMT>-241,77<FITID>1<REFNUM>01044<NAME>Caf\xE9  M\xFCller</STMTTRN>\r\n"
        "<STMTTRN>\r\n<TRNTYPE>INT\r\n<DTPOSTED>20261130\r\n<TRNAMT>0.0700\r\n<FITID>2\r\n<MEMO>Interest paid\r\n</STMTTRN>\r\n"
        "</BANKTRANLIST><LEDGERBAL><BALAMT>22625.34<DTASOF>20261130</LEDGERBAL><AVAILBAL><BALAMT>1.00<DTASOF>20261201</AVAILBAL>\r\n"
        "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
    const Shown s1 = show(read_text(sgml));
    EXPECT_EQ(s1.error, "");
    EXPECT_EQ(s1.lines, (std::vector<std::string>{"14 2026-11-30 -24177 01044 CHECK|Café Müller|", "15 2026-11-30 7  INT|Interest paid|"}));
    EXPECT_EQ(s1.closing, "2262534 2026-11-30 22");

    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n<OFX>\n"
        "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS><DTSERVER>20261201</DTSERVER>"
        "<LANGUAGE>ENG</LANGUAGE></SONRS></SIGNONMSGSRSV1>\n"
        "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>\n"
        "<STMTRS><CURDEF>USD</CURDEF><BANKACCTFROM><BANKID>1</BANKID><ACCTID>2</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM>\n"
        "<BANKTRANLIST><DTSTART>20261101</DTSTART><DTEND>20261130</DTEND>\n"
        "<STMTTRN><TRNTYPE>SRVCHG</TRNTYPE><DTPOSTED>20261130</DTPOSTED><TRNAMT>-18.50</TRNAMT><FITID>1</FITID>"
        "<NAME>Fee &amp; charge — Zoë</NAME><MEMO>November</MEMO></STMTTRN>\n"
        "</BANKTRANLIST><LEDGERBAL><BALAMT>-1.50</BALAMT><DTASOF>20261130120000</DTASOF></LEDGERBAL>"
        "</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
    const Shown s2 = show(read_text(xml, "anything.txt"));
    EXPECT_EQ(s2.error, "");
    EXPECT_EQ(s2.lines, (std::vector<std::string>{"8 2026-11-30 -1850  SRVCHG|Fee & charge — Zoë|November"}));
    EXPECT_EQ(s2.closing, "-150 2026-11-30 9");
}

// A statement that cannot be read is refused by its line; nothing of it is taken.
TEST(Statement, RefusesWhatItCannotReadByItsLine) {
    const std::string ofx_head = ofx1_opening("\n");
    const std::string ofx_trn = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261130<TRNAMT>-5.00<FITID>1<NAME>x</STMTTRN>\n";
    const std::string statement_end = "</BANKTRANLIST><LEDGERBAL><BALAMT>1.00<DTASOF>20261130</LEDGERBAL></STMTRS></STMTTRNRS>";
    const std::string ofx_tail = statement_end + "</BANKMSGSRSV1></OFX>\n";
    ASSERT_EQ(show(read_text(ofx_head + ofx_trn + ofx_tail)).lines, std::vector<std::string>{"14 2026-11-30 -500  DEBIT|x|"});
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const std::pair<std::string, std::string> cases[] = {
        {"", "1: the file is empty: no statement in it"},
        {" \r\n\n", "1: the file is empty: no statement in it"},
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
        {"Date,Description,Amount\n2026-11-30,Caf\xE9,1\n", "2: the line is not UTF-8 text"},
        {"Date,Amount,balance\n2026-11-30,1,n/a\n", "2: balance \"n/a\" is not an amount (like -1,234.56)"},
        {"!Type:Invst\nD11/30/2026\n", "1: \"!Type:Invst\" is not a bank account's list (QIF !Type:Bank)"},
        {"!Type:Bank\nD11/30/2026\nT1.234\n^\n", "3: amount \"1.234\" is not an amount (like -1,234.56)"},
        {"!Type:Bank\nD11/31/2026\nT1\n^\n", "2: date \"11/31/2026\" is not a date (11/30/2026, 11/30'26, 2026-11-30, 30.11.2026)"},
        {"!Type:Bank\nD11/30/20261130113011\nT1\n^\n",
         "2: date \"11/30/20261130113011\" is not a date (11/30/2026, 11/30'26, 2026-11-30, 30.11.2026)"},
        {"!Type:Bank\nD11/30/2026\nT1\n^\nPno date\nT2\n^\n", "5: a transaction without its date (a D line)"},
        {"!Type:Bank\nD11/30/2026\nPno amount\n^\n", "2: a transaction without its amount (a T line)"},
        {"!Type:Bank\nD11/30/2026\nT1\nU2\n^\n", "4: the T and U amounts of one transaction differ"},
        {"!Type:Bank\n^\n!Account\n", "3: \"!Account\": a second list in the file (match reads one bank account's !Type:Bank)"},
        {ofx_head + ofx_trn, "14: the OFX ends before its </OFX>: the file is cut short"},
        {ofx_head + ofx_trn.substr(0, 40), "14: the OFX ends before its </OFX>: the file is cut short"},
        {ofx_head + replaced(ofx_trn, "-5.00", "-5x.00") + ofx_tail, "14: TRNAMT \"-5x.00\" is not an amount in cents (like -1234.56)"},
        {ofx_head + replaced(ofx_trn, "-5.00", "-5.001") + ofx_tail, "14: TRNAMT \"-5.001\" is not an amount in cents (like -1234.56)"},
        {ofx_head + replaced(ofx_trn, "20261130", "20261131") + ofx_tail, "14: DTPOSTED \"20261131\" is not a date (YYYYMMDD)"},
        {ofx_head + replaced(ofx_trn, "<TRNAMT>-5.00", "") + ofx_tail, "14: a transaction without its amount (TRNAMT)"},
        {ofx_head + replaced(ofx_trn, "<NAME>x", "<NAME>x<BOGUS>y") + ofx_tail, "0: libofx cannot read the OFX: element \"BOGUS\" undefined"},
        {ofx_head + ofx_trn + statement_end + ofx_head.substr(ofx_head.find("<STMTTRNRS>")) + ofx_trn + ofx_tail,
         "0: the OFX holds 2 bank statements; match reads one"},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(show(read_text(text)).error, error) << text;
}

}  // namespace
