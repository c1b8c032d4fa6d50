// CAMT.053 statements, read in this process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement/statement.h"
#include "tests/statement/read_support.h"

namespace {

using namespace statement_testing;

// Swaps the first occurrence only, so a test changes one tag and leaves later ones of the same
// name alone. When from is missing, the expectation fails with that text and the input comes back
// unchanged, so a sample edited out of step with its cases shows up here and not as a puzzling
// result further on.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A German bank's camt.053.001.02 of November: a debit opening, transfers
// in and out, a direct debit, a check, a batch of three, a returned check's
// fee, a reversal and a pending card payment.
const std::string german = R"(<?xml version="1.0" encoding="UTF-8"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.02" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <BkToCstmrStmt>
    <GrpHdr><MsgId>053D2026113000001</MsgId><CreDtTm>2026-12-01T06:12:44.0+01:00</CreDtTm></GrpHdr>
    <Stmt>
      <Id>0532026113000001</Id>
      <ElctrncSeqNb>11</ElctrncSeqNb>
      <CreDtTm>2026-12-01T06:12:44.0+01:00</CreDtTm>
      <FrToDt><FrDtTm>2026-11-01T00:00:00.0+01:00</FrDtTm><ToDtTm>2026-11-30T23:59:59.0+01:00</ToDtTm></FrToDt>
      <Acct>
        <Id><IBAN>DE89370400440532013000</IBAN></Id>
        <Tp><Cd>CACC</Cd></Tp>
        <Ccy>EUR</Ccy>
        <Ownr><Nm>Bäckerei Schäfer KG</Nm></Ownr>
        <Svcr><FinInstnId><BIC>COBADEFFXXX</BIC></FinInstnId></Svcr>
      </Acct>
      <Bal>
        <Tp><CdOrPrtry><Cd>PRCD</Cd></CdOrPrtry></Tp>
        <Amt Ccy="EUR">1250.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><Dt><Dt>2026-10-31</Dt></Dt>
      </Bal>
      <Bal>
        <Tp><CdOrPrtry><Cd>CLAV</Cd></CdOrPrtry></Tp>
        <Amt Ccy="EUR">9999.99</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2026-11-30</Dt></Dt>
      </Bal>
      <Bal>
        <Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp>
        <Amt Ccy="EUR">310.45</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2026-11-30</Dt></Dt>
      </Bal>
      <Ntry>
        <Amt Ccy="EUR">4200.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>
        <BookgDt><Dt>2026-11-03</Dt></BookgDt><ValDt><Dt>2026-11-02</Dt></ValDt>
        <AcctSvcrRef>2026110312345</AcctSvcrRef>
        <BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>RCDT</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly></Domn></BkTxCd>
        <NtryDtls><TxDtls>
          <RltdPties><Dbtr><Nm>Café Müller GmbH</Nm></Dbtr><Cdtr><Nm>Bäckerei Schäfer KG</Nm></Cdtr></RltdPties>
          <RmtInf><Ustrd>Rechnung 2026-117</Ustrd><Ustrd>Lieferung Oktober</Ustrd></RmtInf>
        </TxDtls></NtryDtls>
        <AddtlNtryInf>GUTSCHRIFT</AddtlNtryInf>
      </Ntry>
      <Ntry>
        <Amt Ccy="EUR">86.40</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts>
        <BookgDt><Dt>2026-11-05</Dt></BookgDt>
        <AcctSvcrRef>NONREF</AcctSvcrRef>
        <BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>IDDT</Cd><SubFmlyCd>ESDD</SubFmlyCd></Fmly></Domn>
          <Prtry><Cd>NDDT+105+9248</Cd><Issr>DK</Issr></Prtry></BkTxCd>
        <NtryDtls><TxDtls><RltdPties><Cdtr><Nm>Stadtwerke München</Nm></Cdtr></RltdPties></TxDtls></NtryDtls>
        <AddtlNtryInf>SEPA-BASISLASTSCHRIFT</AddtlNtryInf>
      </Ntry>
      <Ntry>
        <Amt Ccy="EUR">512.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts>
        <BookgDt><Dt>2026-11-09</Dt></BookgDt>
        <BkTxCd><Prtry><Cd>NCHK+101</Cd><Issr>DK</Issr></Prtry></BkTxCd>
        <NtryDtls><TxDtls><Refs><ChqNb>4711</ChqNb></Refs></TxDtls></NtryDtls>
        <AddtlNtryInf>SCHECK</AddtlNtryInf>
      </Ntry>
      <Ntry>
        <Amt Ccy="EUR">2100.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts>
        <BookgDt><Dt>2026-11-15</Dt></BookgDt>
        <NtryDtls>
          <Btch><NbOfTxs>3</NbOfTxs></Btch>
          <TxDtls><Refs><ChqNb>881</ChqNb></Refs><RltdPties><Cdtr><Nm>A. Weiß</Nm></Cdtr></RltdPties><RmtInf><Ustrd>Lohn November</Ustrd></RmtInf></TxDtls>
          <TxDtls><RltdPties><Cdtr><Nm>B. Groß</Nm></Cdtr></RltdPties><RmtInf><Ustrd>Lohn November</Ustrd></RmtInf></TxDtls>
          <TxDtls><RltdPties><Cdtr><Nm>C. Öztürk</Nm></Cdtr></RltdPties><RmtInf><Ustrd>Lohn November</Ustrd></RmtInf></TxDtls>
        </NtryDtls>
        <AddtlNtryInf>SAMMLER</AddtlNtryInf>
      </Ntry>
      <Ntry>
        <Amt Ccy="EUR">15.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts>
        <BookgDt><Dt>2026-11-20</Dt></BookgDt>
        <AddtlNtryInf>RETURNED CHECK FEE, CHECK 319</AddtlNtryInf>
      </Ntry>
      <Ntry>
        <Amt Ccy="EUR">86.40</Amt><CdtDbtInd>CRDT</CdtDbtInd><RvslInd>true</RvslInd><Sts>BOOK</Sts>
        <BookgDt><Dt>2026-11-24</Dt></BookgDt>
        <NtryDtls><TxDtls><RltdPties><Dbtr><Nm>Bäckerei Schäfer KG</Nm></Dbtr><Cdtr><Nm>Stadtwerke München</Nm></Cdtr></RltdPties></TxDtls></NtryDtls>
      </Ntry>
      <Ntry>
        <Amt Ccy="EUR">23.10</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>PDNG</Sts>
        <ValDt><Dt>2026-12-01</Dt></ValDt>
        <AddtlNtryInf>KARTENZAHLUNG</AddtlNtryInf>
      </Ntry>
    </Stmt>
  </BkToCstmrStmt>
</Document>
)";

TEST(StatementCamt, ReadsAGermanStatement) {
    const auto read = statement::read_statement(german);
    const Shown s = show(read);
    ASSERT_EQ(s.error, "");
    // Each text is line, date, signed cents, check number and type, then description and memo set
    // off by bars; an empty check number leaves two spaces. The batch of three gives one line, and
    // the ChqNb 881 of its first transaction is not taken as the check of the whole sum. The fee
    // names check 319 but has none itself. The reversal is a CRDT entry, yet it names the Cdtr,
    // since it undoes a debit paid to that party.
    EXPECT_EQ(s.lines, (std::vector<std::string>{
                           "29 2026-11-03 420000  PMNT/RCDT/ESCT|Rechnung 2026-117 Lieferung Oktober|Café Müller GmbH / GUTSCHRIFT",
                           "40 2026-11-05 -8640  PMNT/IDDT/ESDD|SEPA-BASISLASTSCHRIFT|Stadtwerke München",
                           "49 2026-11-09 -51200 4711 NCHK+101|SCHECK|",
                           "56 2026-11-15 -210000  |Lohn November (3 transactions)|A. Weiß / SAMMLER",
                           "67 2026-11-20 -1500  |RETURNED CHECK FEE, CHECK 319|",
                           "72 2026-11-24 8640  |Stadtwerke München|reversal",
                       }));
    // The pending card payment has only a ValDt, so that date appears in the reason. It must stay
    // out of the lines, as it is not booked yet.
    EXPECT_EQ(s.skipped, std::vector<std::string>{"77: a pending entry (Sts PDNG), not booked: PDNG 2026-12-01 -23.10 KARTENZAHLUNG"});
    EXPECT_EQ(s.inferences, std::vector<std::string>{"bank account: IBAN DE89370400440532013000, EUR, at COBADEFFXXX (line 10)"});
    EXPECT_EQ(s.closing, "31045 2026-11-30 25");
    const statement::Statement& st = read.statement;
    EXPECT_EQ(st.format, "CAMT.053");
    ASSERT_TRUE(st.opening);
    // PRCD, the previous closing balance, serves as the opening one, and its DBIT makes 1250.00
    // negative: -125000 cents.
    EXPECT_EQ(st.opening->amount, -125000);
    EXPECT_EQ(statement::iso_text(st.opening->date), "2026-10-31");
    EXPECT_EQ(st.opening->line, 17);
    EXPECT_EQ(st.account, (statement::BankAccount{"DE89370400440532013000", "COBADEFFXXX", "checking"}));
    // The dates are kept as written, not moved to UTC: 2026-11-01T00:00 at +01:00 is still 31
    // October in UTC and would start the period a day early.
    EXPECT_EQ(statement::iso_text(*st.period_start) + " " + statement::iso_text(*st.period_end), "2026-11-01 2026-11-30");
    ASSERT_EQ(st.lines.size(), 6u);
    EXPECT_EQ(st.lines[0].bank_id, "2026110312345");
    EXPECT_EQ(st.lines[1].bank_id, "");  // NONREF is no reference
}

// A Swiss bank's camt.053.001.08: statuses and parties as choices, BICFI,
// dates with their times; two daily statements of one account.
std::string swiss_day(const std::string& day, const std::string& opening, const std::string& closing, const std::string& entries) {
    return "<Stmt><Id>STMT-" + day + "</Id><FrToDt><FrDtTm>" + day + "T00:00:00</FrDtTm><ToDtTm>" + day + "T23:59:59</ToDtTm></FrToDt>\n"
           "<Acct><Id><IBAN>CH9300762011623852957</IBAN></Id><Ccy>CHF</Ccy><Svcr><FinInstnId><BICFI>POFICHBEXXX</BICFI></FinInstnId></Svcr></Acct>\n"
           "<Bal><Tp><CdOrPrtry><Cd>OPBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"CHF\">" + opening + "</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
           "<Dt><DtTm>" + day + "T00:00:00</DtTm></Dt></Bal>\n"
           "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"CHF\">" + closing + "</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
           "<Dt><DtTm>" + day + "T23:59:59</DtTm></Dt></Bal>\n" + entries + "</Stmt>\n";
}
const std::string swiss_head =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\"><BkToCstmrStmt>\n"
    "<GrpHdr><MsgId>MSG-2026-11-30</MsgId><CreDtTm>2026-12-01T04:00:00</CreDtTm></GrpHdr>\n";
const std::string swiss_tail = "</BkToCstmrStmt></Document>\n";
const std::string swiss_debit =
    "<Ntry><NtryRef>20261127-1</NtryRef><Amt Ccy=\"CHF\">1840.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts>"
    "<BookgDt><DtTm>2026-11-27T14:03:11+01:00</DtTm></BookgDt><ValDt><Dt>2026-11-27</Dt></ValDt><AcctSvcrRef>ZKB-88172</AcctSvcrRef>"
    "<NtryDtls><TxDtls><RltdPties><Cdtr><Pty><Nm>Immobilien Zürich AG</Nm></Pty></Cdtr></RltdPties></TxDtls></NtryDtls></Ntry>\n";
// No BookgDt, so the value date has to stand in, and an amount with one decimal: 250.5 is 25050
// cents. Added to 3160.00 it gives 3410.50.
const std::string swiss_credit =
    "<Ntry><Amt Ccy=\"CHF\">250.5</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><ValDt><Dt>2026-11-28</Dt></ValDt>"
    "<NtryDtls><TxDtls><RltdPties><Dbtr><Pty><Nm>Genève Énergie SA</Nm></Pty></Dbtr></RltdPties></TxDtls></NtryDtls></Ntry>\n";

TEST(StatementCamt, ReadsASwissFileOfTwoDailyStatements) {
    // The second day's Acct leaves its currency out: the same account still.
    const std::string text = swiss_head + swiss_day("2026-11-27", "5000.00", "3160.00", swiss_debit) +
                             replaced(swiss_day("2026-11-28", "3160.00", "3410.50", swiss_credit), "<Ccy>CHF</Ccy>", "") + swiss_tail;
    const auto read = statement::read_statement(text);
    const Shown s = show(read);
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.lines, (std::vector<std::string>{"8 2026-11-27 -184000  |Immobilien Zürich AG|", "14 2026-11-28 25050  |Genève Énergie SA|"}));
    EXPECT_EQ(s.closing, "341050 2026-11-28 13");
    EXPECT_EQ(s.inferences, (std::vector<std::string>{"bank account: IBAN CH9300762011623852957, CHF, at POFICHBEXXX (line 5)",
                                                      "date: the value date (ValDt) where an entry has no booking date (line 14)",
                                                      "statements: 2 statements (Stmt) of the account read as one (line 4)"}));
    const statement::Statement& st = read.statement;
    ASSERT_TRUE(st.opening);
    EXPECT_EQ(st.opening->amount, 500000);
    EXPECT_EQ(st.opening->line, 6);
    EXPECT_EQ(statement::iso_text(*st.period_start) + " " + statement::iso_text(*st.period_end), "2026-11-27 2026-11-28");
    EXPECT_EQ(st.lines[0].bank_id, "ZKB-88172");
    // There is no Tp in the Acct, so the kind stays empty and is not guessed.
    EXPECT_EQ(st.account->kind, "");

    // A day missing between the two: its entries would be missing unseen.
    const std::string gap = swiss_head + swiss_day("2026-11-27", "5000.00", "3160.00", swiss_debit) +
                            swiss_day("2026-11-29", "3000.00", "3250.50", swiss_credit) + swiss_tail;
    EXPECT_EQ(read_text(gap).error,
              "12: this statement opens at 3000.00 but the one before closed at 3160.00 (line 7): a statement between them is missing, "
              "or they are out of order");

    // No closing booked balance is no refusal: the caller asks for --ending.
    const std::string open_ended = replaced(swiss_head + swiss_day("2026-11-27", "5000.00", "3160.00", swiss_debit) + swiss_tail,
                                            "<Cd>CLBD</Cd>", "<Cd>ITBD</Cd>");
    // ITBD is an interim balance, not a closing one, so closing stays unset while the entry is
    // still read. A caller has to test closing before using it.
    const auto unclosed = statement::read_statement(open_ended);
    ASSERT_FALSE(unclosed.error);
    EXPECT_FALSE(unclosed.statement.closing);
    EXPECT_EQ(unclosed.statement.lines.size(), 1u);
}

// A Dutch bank's file of two accounts' statements.
std::string dutch_statement(const std::string& iban, const std::string& amount) {
    // Five lines per statement: after a head of two lines the first spans 3 to 7 and the second 8
    // to 12, with its Acct on 9 and its entry on 11. The amount serves as both the closing balance
    // and the only entry.
    return "<Stmt><Id>" + iban + "-1130</Id>\n"
           "<Acct><Id><IBAN>" + iban + "</IBAN></Id><Ccy>EUR</Ccy><Tp><Cd>SVGS</Cd></Tp></Acct>\n"
           "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">" + amount + "</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
           "<Dt><Dt>2026-11-30</Dt></Dt></Bal>\n"
           "<Ntry><Amt Ccy=\"EUR\">" + amount + "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-11-30</Dt></BookgDt>"
           "<AddtlNtryInf>Rente</AddtlNtryInf></Ntry>\n</Stmt>\n";
}

TEST(StatementCamt, PicksOneOfSeveralAccounts) {
    const std::string text = "<?xml version=\"1.0\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>\n" +
                             dutch_statement("NL91ABNA0417164300", "12.00") + dutch_statement("NL02ABNA0123456789", "3.40") +
                             "</BkToCstmrStmt></Document>\n";
    EXPECT_EQ(read_text(text).error,
              "0: the CAMT file holds statements of 2 accounts (NL91ABNA0417164300, NL02ABNA0123456789): --bank-account ID says which");
    statement::ReadOptions options;
    // Matched without regard to case or blanks, so this is NL02ABNA0123456789.
    options.bank_account = "nl02 abna 0123 4567 89";  // as a user types an IBAN
    const auto read = statement::read_statement(text, options);
    const Shown s = show(read);
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.lines, std::vector<std::string>{"11 2026-11-30 340  |Rente|"});
    // One text stands for the whole other statement, at its Stmt line, with the number of entries
    // left out.
    EXPECT_EQ(s.skipped, std::vector<std::string>{"3: 1 entries of another account, not the statement's: Stmt of account NL91ABNA0417164300 EUR"});
    EXPECT_EQ(s.inferences, std::vector<std::string>{"bank account: IBAN NL02ABNA0123456789, EUR (--bank-account) (line 9)"});
    EXPECT_EQ(read.statement.account->kind, "savings");
    options.bank_account = "NL39RABO0300065264";
    EXPECT_EQ(read_text(text, options).error,
              "0: no account NL39RABO0300065264 in the CAMT file; it holds statements of 2 accounts (NL91ABNA0417164300, NL02ABNA0123456789)");
}

TEST(StatementCamt, RefusesWhatItCannotReadByItsLine) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">\n"
                             "<BkToCstmrStmt><Stmt>\n<Acct><Id><Othr><Id>0532013000</Id></Othr></Id></Acct>\n";
    const std::string entry = "<Ntry>\n<Amt Ccy=\"EUR\">12.50</Amt>\n<CdtDbtInd>DBIT</CdtDbtInd>\n<Sts>BOOK</Sts>\n"
                              "<BookgDt><Dt>2026-11-30</Dt></BookgDt>\n</Ntry>\n";
    const std::string tail = "</Stmt></BkToCstmrStmt></Document>\n";
    // Proves the unchanged text reads. Without it the cases below could be refused for a reason in
    // the shared parts.
    ASSERT_EQ(read_text(head + entry + tail).lines, std::vector<std::string>{"5 2026-11-30 -1250  ||"});
    const std::pair<std::string, std::string> cases[] = {
        {head + replaced(entry, "<Amt Ccy=\"EUR\">12.50</Amt>", "") + tail, "5: an entry (Ntry) without its amount (Amt)"},
        {head + replaced(entry, "<CdtDbtInd>DBIT</CdtDbtInd>", "") + tail, "5: an entry (Ntry) without its CdtDbtInd (CRDT or DBIT)"},
        {head + replaced(entry, "DBIT", "DEBIT") + tail, "7: CdtDbtInd \"DEBIT\" is neither CRDT nor DBIT"},
        {head + replaced(entry, "12.50", "12.505") + tail, "6: Amt \"12.505\" is not an amount in cents (like 1234.56)"},
        {head + replaced(entry, "12.50", "1,250.00") + tail, "6: Amt \"1,250.00\" is not an amount in cents (like 1234.56)"},
        {head + replaced(entry, "12.50", "-12.50") + tail, "6: Amt \"-12.50\" is not an amount in cents (like 1234.56)"},
        {head + replaced(entry, "12.50", "") + tail, "6: Amt \"\" is not an amount in cents (like 1234.56)"},
        {head + replaced(entry, "2026-11-30", "2026-11-31") + tail, "9: BookgDt \"2026-11-31\" is not a date (2026-11-30)"},
        {head + replaced(entry, "2026-11-30", "30.11.2026") + tail, "9: BookgDt \"30.11.2026\" is not a date (2026-11-30)"},
        {head + replaced(entry, "<BookgDt><Dt>2026-11-30</Dt></BookgDt>", "") + tail, "5: an entry (Ntry) without its date (BookgDt or ValDt)"},
        {head + replaced(entry, "BOOK", "RJCT") + tail, "8: entry status \"RJCT\" is none of BOOK, PDNG, INFO, FUTR"},
        {head + entry + "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt>1.00</Amt></Bal>\n" + tail,
         "11: a balance (Bal CLBD) without its CdtDbtInd (CRDT or DBIT)"},
        {head + entry + "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt>1.00</Amt><CdtDbtInd>CRDT</CdtDbtInd></Bal>\n" + tail,
         "11: the CLBD balance has no date (Dt/Dt or Dt/DtTm)"},
        {replaced(head, "<Acct><Id><Othr><Id>0532013000</Id></Othr></Id></Acct>", "<Acct><Ccy>EUR</Ccy></Acct>") + entry + tail,
         "4: the statement's account has no IBAN or other id (Acct/Id)"},
        {head.substr(0, head.find("<Stmt>")) + "<GrpHdr><MsgId>1</MsgId></GrpHdr>\n</BkToCstmrStmt></Document>\n",
         "3: the CAMT file holds no statement (no Stmt in its BkToCstmrStmt)"},
        // Not well-formed: libxml2's reason, by its line.
        {head + replaced(entry, "</Amt>", "</Amount>") + tail, "6: the CAMT file is not well-formed XML: Opening and ending tag mismatch: Amt line 6 and Amount"},
        {head + entry, "10: the CAMT file is not well-formed XML: Premature end of data in tag Stmt line 3"},
        {head + replaced(entry, "12.50", "12.50 &euro;") + tail, "6: the CAMT file is not well-formed XML: Entity 'euro' not defined"},
        {replaced(head, "<Document", "<!DOCTYPE Document [<!ENTITY x \"y\">]>\n<Document") + entry + tail,
         "2: the CAMT file declares a DTD (<!DOCTYPE>), which no bank's statement has"},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(read_text(text).error, error) << text;

    // Decimals past the cents are fine when they are zeros; a lone Sts-less entry is taken as booked, and said so.
    const Shown plain = read_text(head + replaced(replaced(entry, "12.50", "12.5000"), "<Sts>BOOK</Sts>\n", "") + tail);
    EXPECT_EQ(plain.lines, std::vector<std::string>{"5 2026-11-30 -1250  ||"});
    EXPECT_EQ(plain.inferences, (std::vector<std::string>{"bank account: 0532013000 (line 4)", "entry status: booked, as no Sts says otherwise (line 5)"}));
}

TEST(StatementCamt, RefusesOtherMessagesAsWhatTheyAre) {
    // The message kind is told by the element inside Document, at its own line: 3 in the first two
    // cases, 2 in the third. The last case has the CAMT.053 namespace but another root and is
    // refused all the same, so the namespace alone does not make a statement.
    const std::pair<std::string, std::string> cases[] = {
        {"<?xml version=\"1.0\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.054.001.08\">\n<BkToCstmrDbtCdtNtfctn>"
         "<Ntfctn/></BkToCstmrDbtCdtNtfctn></Document>\n",
         "3: the file is a CAMT.054 debit/credit notification, not a statement"},
        {"<?xml version=\"1.0\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.052.001.02\">\n<BkToCstmrAcctRpt>"
         "<Rpt/></BkToCstmrAcctRpt></Document>\n",
         "3: the file is a CAMT.052 account report (the day's entries so far), not a statement: the bank's CAMT.053 is the statement"},
        {"<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\">\n<CstmrCdtTrfInitn/></Document>\n",
         "2: the file is an ISO 20022 message pain.001.001.03 (CstmrCdtTrfInitn) but no bank-to-customer statement (CAMT.053)"},
        {"<?xml version=\"1.0\"?>\n<camt xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"/>\n",
         "2: the XML's root is <camt>, not the <Document> of a CAMT statement"},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(read_text(text).error, error) << text;
}

// The caller decoded the file: a declaration naming another encoding is
// not followed, and libxml2 says nothing on stderr.
TEST(StatementCamt, KeepsUtf8WhateverTheDeclarationSaysAndPrintsNothing) {
    // The bytes stay UTF-8 while the declaration claims ISO-8859-1; followed, it would turn the é
    // of Café into two characters.
    std::string text = replaced(german, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
    // at(0) throws when nothing was read, which fails the test instead of reading past the end.
    EXPECT_EQ(read_text(text).lines.at(0), "29 2026-11-03 420000  PMNT/RCDT/ESCT|Rechnung 2026-117 Lieferung Oktober|Café Müller GmbH / GUTSCHRIFT");
    testing::internal::CaptureStderr();
    const Shown broken = read_text(replaced(german, "</Ntry>", "</Ntyr>"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(broken.error, "39: the CAMT file is not well-formed XML: Opening and ending tag mismatch: Ntry line 29 and Ntyr");
}

// 20,000 entries over 80,000 lines: past libxml2's 16-bit line numbers,
// each entry is still told by its own line.
TEST(StatementCamt, EntriesPastLine65535KeepTheirLines) {
    std::string text = "<?xml version=\"1.0\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\"><BkToCstmrStmt><Stmt>\n"
                       "<Acct><Id><IBAN>DE02120300000000202051</IBAN></Id></Acct>\n";
    constexpr int count = 20000;
    for (int k = 0; k < count; ++k) {
        text += "<Ntry>\n<Amt Ccy=\"EUR\">" + std::to_string(k) + ".01</Amt><CdtDbtInd>" + (k % 2 ? "DBIT" : "CRDT") +
                "</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts>\n<BookgDt><Dt>2026-11-30</Dt></BookgDt><NtryDtls><TxDtls><RmtInf><Ustrd>Beleg " +
                std::to_string(k) + "</Ustrd></RmtInf></TxDtls></NtryDtls>\n</Ntry>\n";
    }
    text += "</Stmt></BkToCstmrStmt></Document>\n";
    const auto read = statement::read_statement(text);
    // The reason is streamed only when the assertion fails, so error is not dereferenced while it
    // is empty.
    ASSERT_FALSE(read.error) << read.error->reason;
    ASSERT_EQ(read.statement.lines.size(), static_cast<std::size_t>(count));
    const statement::StatementLine& last = read.statement.lines.back();
    // 4 + 4 * 19999 is 80000, more than a 16-bit line number can hold. The entry is a debit, as
    // 19999 is odd, so 19999.01 becomes -1999901 cents.
    EXPECT_EQ(last.line, 4 + 4 * (count - 1));
    EXPECT_EQ(last.amount, -1999901);
    EXPECT_EQ(last.description, "Beleg 19999");
}

}  // namespace
