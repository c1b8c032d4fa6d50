// OFX statements (OFX 1 in SGML, OFX 2 in XML, QFX, QBO), read in this process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement/statement.h"
#include "tests/statement/read_support.h"

namespace {

using namespace statement_testing;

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

// OFX 1 and 2 alike: amounts exactly in cents, text as UTF-8 whatever the header's CHARSET says.
TEST(StatementOfx, ReadsOfx1AndOfx2) {
    const std::string sgml =
        ofx1_opening("\r\n") +
        "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20261130235959.000[-5:EST]<TRNAMT>-241,77<FITID>1<REFNUM>01044<NAME>Caf\xE9  M\xFCller</STMTTRN>\r\n"
        "<STMTTRN>\r\n<TRNTYPE>INT\r\n<DTPOSTED>20261130\r\n<TRNAMT>0.0700\r\n<FITID>2\r\n<MEMO>Interest paid\r\n</STMTTRN>\r\n"
        "</BANKTRANLIST><LEDGERBAL><BALAMT>22625.34<DTASOF>20261130</LEDGERBAL><AVAILBAL><BALAMT>1.00<DTASOF>20261201</AVAILBAL>\r\n"
        "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
    const Shown s1 = read_text(sgml);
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
    const Shown s2 = read_text(xml);
    EXPECT_EQ(s2.error, "");
    EXPECT_EQ(s2.lines, (std::vector<std::string>{"8 2026-11-30 -1850  SRVCHG|Fee & charge — Zoë|November"}));
    EXPECT_EQ(s2.closing, "-150 2026-11-30 9");
}

TEST(StatementOfx, RefusesWhatItCannotReadByItsLine) {
    const std::string ofx_head = ofx1_opening("\n");
    const std::string ofx_trn = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261130<TRNAMT>-5.00<FITID>1<NAME>x</STMTTRN>\n";
    const std::string statement_end = "</BANKTRANLIST><LEDGERBAL><BALAMT>1.00<DTASOF>20261130</LEDGERBAL></STMTRS></STMTTRNRS>";
    const std::string ofx_tail = statement_end + "</BANKMSGSRSV1></OFX>\n";
    ASSERT_EQ(read_text(ofx_head + ofx_trn + ofx_tail).lines, std::vector<std::string>{"14 2026-11-30 -500  DEBIT|x|"});
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const std::pair<std::string, std::string> cases[] = {
        {ofx_head + ofx_trn, "14: the OFX ends before its </OFX>: the file is cut short"},
        {ofx_head + ofx_trn.substr(0, 40), "14: the OFX ends before its </OFX>: the file is cut short"},
        {ofx_head + replaced(ofx_trn, "-5.00", "-5x.00") + ofx_tail, "14: TRNAMT \"-5x.00\" is not an amount in cents (like -1234.56)"},
        {ofx_head + replaced(ofx_trn, "-5.00", "-5.001") + ofx_tail, "14: TRNAMT \"-5.001\" is not an amount in cents (like -1234.56)"},
        {ofx_head + replaced(ofx_trn, "20261130", "20261131") + ofx_tail, "14: DTPOSTED \"20261131\" is not a date (YYYYMMDD)"},
        {ofx_head + replaced(ofx_trn, "<TRNAMT>-5.00", "") + ofx_tail, "14: a transaction without its amount (TRNAMT)"},
        {ofx_head + ofx_trn + statement_end + replaced(ofx_head.substr(ofx_head.find("<STMTTRNRS>")), "<ACCTID>2", "<ACCTID>3") + ofx_trn +
             ofx_tail,
         "0: the OFX holds statements of 2 bank accounts (1 2, 1 3): --bank-account ID says which"},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(read_text(text).error, error) << text;
}

}  // namespace
