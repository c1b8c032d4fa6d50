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
    // A shown line is the line the transaction opens on, its date, its cents, its check number
    // (two spaces in a row when there is none), then type|name|memo. The decimal comma of -241,77
    // gives -24177, and 0.0700 gives 7 because only zeros follow the cents. The date is the day as
    // written: moving 23:59:59 at -5 to UTC would give 1 December. Two spaces in the name become
    // one, and a memo without a name takes the name's place.
    EXPECT_EQ(s1.lines, (std::vector<std::string>{"14 2026-11-30 -24177 01044 CHECK|Café Müller|", "15 2026-11-30 7  INT|Interest paid|"}));
    // Closing is cents, date and line. The available balance of 1.00 comes later in the file and
    // has a later date, yet must not displace the ledger balance.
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
    // An overdrawn balance keeps its sign, and of 20261130120000 only the day counts.
    EXPECT_EQ(s2.closing, "-150 2026-11-30 9");
}

TEST(StatementOfx, RefusesWhatItCannotReadByItsLine) {
    const std::string ofx_head = ofx1_opening("\n");
    const std::string ofx_trn = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261130<TRNAMT>-5.00<FITID>1<NAME>x</STMTTRN>\n";
    const std::string statement_end = "</BANKTRANLIST><LEDGERBAL><BALAMT>1.00<DTASOF>20261130</LEDGERBAL></STMTRS></STMTTRNRS>";
    const std::string ofx_tail = statement_end + "</BANKMSGSRSV1></OFX>\n";
    // The unaltered pieces must read well first; otherwise a refusal below could come from the
    // pieces and not from the one change a case makes. An ASSERT, because the cases mean nothing
    // if this fails.
    ASSERT_EQ(read_text(ofx_head + ofx_trn + ofx_tail).lines, std::vector<std::string>{"14 2026-11-30 -500  DEBIT|x|"});
    // Changes the first occurrence only, in its own copy of the text. `from` must occur in the
    // text: find would otherwise return npos, and replace would throw std::out_of_range.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    // 300 unclosed elements go past the limit of 256 by themselves, however many the opening has
    // left open.
    std::string nested;
    for (int k = 0; k < 300; ++k) nested += "<A>";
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
        {ofx_head + ofx_trn + replaced(ofx_tail, "<BALAMT>1.00", "<BALAMT>1.0.0"), "15: BALAMT \"1.0.0\" is not an amount in cents (like -1234.56)"},
        {ofx_head + ofx_trn + replaced(ofx_tail, "<DTASOF>20261130", ""), "15: the ledger balance has no date (DTASOF)"},
        {replaced(ofx_head, "<CODE>0<SEVERITY>INFO</STATUS><STMTRS>", "<CODE>2000<SEVERITY>ERROR<MESSAGE>Account  locked</STATUS><STMTRS>") +
             ofx_trn + ofx_tail,
         "12: the bank sent an error in place of the statement: \"Account locked\" (code 2000)"},
        {ofx_head + replaced(ofx_trn, "<NAME>x", "<STMTTRN>") + ofx_tail, "14: a transaction inside another"},
        {replaced(ofx_head, "<OFX>", "<BANK>") + ofx_trn + ofx_tail, "11: the OFX's first element is <BANK>, not <OFX>"},
        {ofx_head + ofx_trn.substr(0, 9) + "\n" + std::string(2000, '&') + "\n" + replaced(ofx_trn, "<NAME>x", "") + ofx_tail,
         "16: a transaction inside another"},
        {ofx_head + nested + ofx_tail, "14: elements nested more than 256 deep"},
    };
    // EXPECT lets the remaining cases run after a failure, and the file's text is printed to tell
    // which one failed.
    for (const auto& [text, error] : cases) EXPECT_EQ(read_text(text).error, error) << text;
}

// An OFX 1 file of one checking account (bank 021000021, account 111)
// around `transactions` (lines from 14), then `after_list` (its balances).
std::string ofx1(const std::string& transactions, const std::string& after_list = "<LEDGERBAL><BALAMT>10.00<DTASOF>20261130</LEDGERBAL>\n") {
    std::string head = ofx1_opening("\n");
    head.replace(head.find("<BANKID>1<ACCTID>2"), 18, "<BANKID>021000021<ACCTID>111");
    return head + transactions + "</BANKTRANLIST>" + after_list + "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

const std::string debit = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261130<TRNAMT>-5.00<FITID>1<NAME>x</STMTTRN>\n";

// What banks write that a strict reader refuses, read as meant.
TEST(StatementOfx, ReadsWhatBanksWrite) {
    const std::string xml_head =
        "<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n<OFX><BANKMSGSRSV1><STMTTRNRS>"
        "<STMTRS><BANKACCTFROM><BANKID>1</BANKID><ACCTID>2</ACCTID><ACCTTYPE>SAVINGS</ACCTTYPE></BANKACCTFROM><BANKTRANLIST>\n";
    // Two-byte letters stand near the start, in the middle and at the very end, so a cut at a byte
    // limit would lose or split one. They are already UTF-8 and must come through unchanged,
    // although the header of the file around them says CHARSET 1252.
    const std::string long_name = "Boulangerie P\xC3\xA2tissi\xC3\xA8re " + std::string(60, 'x') + " \xC3\xA9" + std::string(60, 'y') + " \xC3\xBC";
    // An empty `closing` means that no closing balance is expected.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
        std::string closing;
    };
    // With a value on the line after its tag, the transaction runs from 14 to 23 and the balance
    // is on 24. &#233; is decoded, while &eacute;, which XML does not define, stays as written. A
    // check's number may come from its name (CHECK 1049), but the service charge shows none even
    // with CHECKNUM 319. In the last case +1,5 is 150 cents, the lower-case type comes out as
    // XFER, and the name is found inside PAYEE.
    const Case cases[] = {
        {"OFX 2 with no xml declaration",
         xml_head + "<STMTTRN><TRNTYPE>DEP</TRNTYPE><DTPOSTED>20261102</DTPOSTED><TRNAMT>100</TRNAMT><FITID>9</FITID></STMTTRN>\n"
                    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n",
         {"3 2026-11-02 10000  DEP||"},
         ""},
        {"values on the line after their tag",
         ofx1("<STMTTRN>\n<TRNTYPE>\nDEBIT\n<DTPOSTED>\n20261130\n<TRNAMT>\n-5.00\n<NAME>\nGROCER\n</STMTTRN>\n"),
         {"14 2026-11-30 -500  DEBIT|GROCER|"},
         "1000 2026-11-30 24"},
        {"an element the DTD does not name",
         ofx1("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261130<VALUEDATE>20261201<TRNAMT>-5.00<FITID>1<NAME>x<CURRENCY><CURSYM>EUR</CURRENCY></STMTTRN>\n"),
         {"14 2026-11-30 -500  DEBIT|x|"},
         "1000 2026-11-30 15"},
        {"an unescaped ampersand and a stray <",
         ofx1("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261130<TRNAMT>-85.12<NAME>AT&T WIRELESS<MEMO>bill < 100 &amp; &#233;t&eacute;</STMTTRN>\n"),
         {"14 2026-11-30 -8512  DEBIT|AT&T WIRELESS|bill < 100 & \xC3\xA9t&eacute;"},
         "1000 2026-11-30 15"},
        {"a 14-digit check number, whole",
         ofx1("<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20261130<TRNAMT>-5.00<CHECKNUM>00000000000987<NAME>CHECK</STMTTRN>\n"),
         {"14 2026-11-30 -500 00000000000987 CHECK|CHECK|"},
         "1000 2026-11-30 15"},
        {"a 150-byte name with accents, whole",
         ofx1("<STMTTRN><TRNTYPE>POS<DTPOSTED>20261130<TRNAMT>-5.00<NAME>" + long_name + "</STMTTRN>\n"),
         {"14 2026-11-30 -500  POS|" + long_name + "|"},
         "1000 2026-11-30 15"},
        {"characters XML forbids, and a reference to one",
         ofx1("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261130<TRNAMT>-5.00<NAME>\xEF\xBF\xBE\x01x&#1;</STMTTRN>\n"),
         {"14 2026-11-30 -500  DEBIT|x&#1;|"},
         "1000 2026-11-30 15"},
        {"no ledger balance: no closing", ofx1(debit, ""), {"14 2026-11-30 -500  DEBIT|x|"}, ""},
        {"an empty ledger balance: no closing", ofx1(debit, "<LEDGERBAL></LEDGERBAL>"), {"14 2026-11-30 -500  DEBIT|x|"}, ""},
        {"a check numbered only in its name",
         ofx1("<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20261130<TRNAMT>-5.00<NAME>CHECK 1049</STMTTRN>\n"),
         {"14 2026-11-30 -500 1049 CHECK|CHECK 1049|"},
         "1000 2026-11-30 15"},
        {"check number 0 is none",
         ofx1("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261130<TRNAMT>-5.00<CHECKNUM>0<NAME>ACH PAYMENT</STMTTRN>\n"),
         {"14 2026-11-30 -500  DEBIT|ACH PAYMENT|"},
         "1000 2026-11-30 15"},
        {"a fee naming a check is no check",
         ofx1("<STMTTRN><TRNTYPE>SRVCHG<DTPOSTED>20261130<TRNAMT>-35.00<CHECKNUM>319<NAME>RETURNED CHECK FEE, CHECK # 319</STMTTRN>\n"),
         {"14 2026-11-30 -3500  SRVCHG|RETURNED CHECK FEE, CHECK # 319|"},
         "1000 2026-11-30 15"},
        {"the payee's name, closed elements and lower case",
         ofx1("<stmttrn><trntype>xfer</trntype><dtposted>20261130</dtposted><trnamt>+1,5</trnamt><PAYEE><NAME>Jo</NAME></PAYEE>"
              "<MEMO></MEMO></stmttrn>\n"),
         {"14 2026-11-30 150  XFER|Jo|"},
         "1000 2026-11-30 15"},
    };
    // The error is checked along with the rest, since a case is read in full only if nothing was
    // refused.
    for (const Case& c : cases) {
        const Shown s = read_text(c.text);
        EXPECT_EQ(s.error, "") << c.name;
        EXPECT_EQ(s.lines, c.lines) << c.name;
        EXPECT_EQ(s.closing, c.closing) << c.name;
    }
}

// Line numbers are the file's past the 65,535 a 16-bit count would hold.
TEST(StatementOfx, LinesAreTheFilesInALongFile) {
    const Shown s = read_text(ofx1(debit + std::string(70000, '\n') + "\r\n" + debit));
    EXPECT_EQ(s.error, "");
    EXPECT_EQ(s.lines, (std::vector<std::string>{"14 2026-11-30 -500  DEBIT|x|", "70016 2026-11-30 -500  DEBIT|x|"}));
    EXPECT_EQ(s.closing, "1000 2026-11-30 70017");
}

TEST(StatementOfx, SaysWhoseAccountAndWhatItLeftOut) {
    const std::string text =
        ofx1("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261130<TRNAMT>-5.00<FITID>A1<NAME>x</STMTTRN>\n"
             "<BALSUMMARY>3 items\n"
             "<STMTTRNP><TRNTYPE>DEBIT<DTTRAN>20261201<TRNAMT>-9.00<NAME>pending</STMTTRNP>\n") +
        "garbage after the end\n";
    // Read without the text rendering, so that the account, format, period and the bank's own id
    // can be checked as fields; show(r) below renders the same result.
    const statement::StatementRead r = statement::read_statement(text);
    // The ASSERTs here and below guard what is dereferenced or indexed after them.
    ASSERT_FALSE(r.error) << r.error->reason;
    ASSERT_TRUE(r.statement.account);
    // The order is account id, bank id, type, the reverse of the ids' order in the file and in the
    // shown text.
    EXPECT_EQ(*r.statement.account, (statement::BankAccount{"111", "021000021", "checking"}));
    EXPECT_EQ(r.statement.format, "OFX");
    ASSERT_TRUE(r.statement.period_start && r.statement.period_end);
    // The period comes from DTSTART and DTEND of the transaction list, not from the dates of the
    // transactions.
    EXPECT_EQ(statement::iso_text(*r.statement.period_start) + " " + statement::iso_text(*r.statement.period_end), "2026-11-01 2026-11-30");
    ASSERT_EQ(r.statement.lines.size(), 1u);
    // This bank_id is the transaction's FITID, not the BANKID of the account.
    EXPECT_EQ(r.statement.lines[0].bank_id, "A1");
    const Shown s = show(r);
    EXPECT_EQ(s.inferences, std::vector<std::string>{"bank account: 021000021 111 (checking) (line 13)"});
    EXPECT_EQ(s.skipped, (std::vector<std::string>{
                             "15: not a transaction (<BALSUMMARY> in the transaction list): <BALSUMMARY>3 items",
                             "16: a pending transaction, not booked yet: <STMTTRNP><TRNTYPE>DEBIT<DTTRAN>20261201<TRNAMT>-9.00<NAME>pending</STMTTRNP>",
                             "19: after the OFX's end (</OFX>): garbage after the end",
                         }));

    std::string qfx = ofx1(debit);
    // 13 is the length of <LANGUAGE>ENG. The INTU elements added to the sign-on are what makes
    // this file QFX instead of OFX.
    qfx.replace(qfx.find("<LANGUAGE>ENG"), 13, "<LANGUAGE>ENG<INTU.BID>3000<INTU.USERID>me");
    EXPECT_EQ(statement::read_statement(qfx).statement.format, "QFX");
}

// A file of several statements: of one account they are one, of several
// --bank-account picks; a card's or an investment's is never the statement.
TEST(StatementOfx, PicksTheBankAccountsStatement) {
    const std::string head = ofx1_opening("\n").substr(0, ofx1_opening("\n").find("<BANKMSGSRSV1>"));
    const auto bank = [](const std::string& account, const std::string& amount) {
        return "<STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>021000021<ACCTID>" + account +
               "<ACCTTYPE>CHECKING</BANKACCTFROM>\n<BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261130<TRNAMT>" + amount +
               "<NAME>x</STMTTRN></BANKTRANLIST><LEDGERBAL><BALAMT>" + amount + "<DTASOF>20261130</LEDGERBAL></STMTRS></STMTTRNRS>\n";
    };
    const std::string card =
        "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CCACCTFROM><ACCTID>4111000011112222</CCACCTFROM>\n<BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT"
        "<DTPOSTED>20261130<TRNAMT>-7.00</STMTTRN></BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1>\n";
    const std::string investment =
        "<INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><INVACCTFROM><BROKERID>broker.com<ACCTID>X9</INVACCTFROM>\n"
        "</INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>\n";
    const auto file = [&](const std::string& body) { return head + body + "</OFX>\n"; };
    const std::string two_accounts = file("<BANKMSGSRSV1>\n" + bank("111", "-1.00") + bank("222", "-2.00") + "</BANKMSGSRSV1>\n");
    const auto options = [](const char* account) {
        statement::ReadOptions o;
        o.bank_account = account;
        return o;
    };
    struct Case {
        const char* name;
        std::string text;
        statement::ReadOptions options;
        std::string read;  // the lines, or the refusal
        std::vector<std::string> skipped;
    };
    // An account may be named by its id alone or as bank and id with a space between. A statement
    // left out is quoted by its first line: the bank's is cut after 99 characters with an
    // ellipsis, while the card's 92 characters stand whole. A card's or an investment account's
    // statement is refused when alone, but next to a checking account the card's is only skipped.
    const Case cases[] = {
        {"two accounts, none named", two_accounts, {},
         "0: the OFX holds statements of 2 bank accounts (021000021 111, 021000021 222): --bank-account ID says which", {}},
        {"two accounts, one named by its id", two_accounts, options("222"), "16 2026-11-30 -200  DEBIT|x|",
         {"13: a bank account's statement (account 021000021 111, 1 transactions), left out: the statement is of 021000021 222: "
          "<STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>021000021<ACCTID>111<ACCTTYPE>CHECKING\xE2\x80\xA6"}},
        {"two accounts, one named with its bank", two_accounts, options("021000021 111"), "14 2026-11-30 -100  DEBIT|x|",
         {"15: a bank account's statement (account 021000021 222, 1 transactions), left out: the statement is of 021000021 111: "
          "<STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>021000021<ACCTID>222<ACCTTYPE>CHECKING\xE2\x80\xA6"}},
        {"two accounts, another named", two_accounts, options("333"),
         "0: the OFX holds no statement of bank account 333; it holds 021000021 111, 021000021 222", {}},
        {"two statements of one account are one",
         file("<BANKMSGSRSV1>\n" + bank("111", "-1.00") + bank("111", "-2.00") + "</BANKMSGSRSV1>\n"), {},
         "14 2026-11-30 -100  DEBIT|x|;16 2026-11-30 -200  DEBIT|x|", {}},
        {"a card's statement alone", file(card), {},
         "12: the OFX is a credit card's statement (account 4111000011112222), not a bank account's", {}},
        {"an investment account's alone", file(investment), {},
         "12: the OFX is an investment account's statement (account broker.com X9), not a bank account's", {}},
        {"checking and card", file("<BANKMSGSRSV1>\n" + bank("111", "-1.00") + "</BANKMSGSRSV1>\n" + card), {},
         "14 2026-11-30 -100  DEBIT|x|",
         {"16: a credit card's statement (account 4111000011112222, 1 transactions), left out: the statement is of 021000021 111: "
          "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CCACCTFROM><ACCTID>4111000011112222</CCACCTFROM>"}},
        {"no statement at all", file(""), {}, "0: the OFX holds no bank account's statement (STMTRS)", {}},
    };
    for (const Case& c : cases) {
        const Shown s = read_text(c.text, c.options);
        std::string read = s.error;
        // Lines are joined to the error with a semicolon, so a refusal that also returned lines
        // would not match.
        for (const std::string& l : s.lines) read += (read.empty() ? "" : ";") + l;
        EXPECT_EQ(read, c.read) << c.name;
        EXPECT_EQ(s.skipped, c.skipped) << c.name;
    }
    // The same two-statement file as in the cases, read again for what the table does not check.
    const Shown one = read_text(file("<BANKMSGSRSV1>\n" + bank("111", "-1.00") + bank("111", "-2.00") + "</BANKMSGSRSV1>\n"));
    EXPECT_EQ(one.inferences, (std::vector<std::string>{"bank account: 021000021 111 (checking) (line 13)",
                                                        "statements: 2 statements of the account, read as one (line 15)"}));
    EXPECT_EQ(one.closing, "-200 2026-11-30 16");
}

}  // namespace
