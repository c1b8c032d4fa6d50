// CSV statements as banks export them, read in this process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement/statement.h"
#include "tests/statement/read_support.h"

namespace {

using namespace statement_testing;
using Lines = std::vector<std::string>;

statement::ReadOptions with_order(statement::DateOrder order) {
    statement::ReadOptions o;
    o.date_order = order;
    return o;
}

// One name per field of a row, left to right; skip stands for a field to ignore.
statement::ReadOptions with_columns(std::vector<std::string> columns) {
    statement::ReadOptions o;
    o.columns = std::move(columns);
    return o;
}

TEST(StatementCsv, ReadsQuotesCrLfAByteOrderMarkAndTheColumnsByName) {
    const Shown s = read_text("\xEF\xBB\xBF"
                              "Posting Date,CHECK NO.,Payee,Memo,Debit,Credit,Balance\r\n"
                              "11/02/2026,1044,\"Metro, \"\"Electric\"\"\",paid,\"1,241.77\",,\"9,000.00\"\r\n"
                              "\r\n"
                              "11/03/2026,,\"Two\r\nlines\",,,(3.00),8997.00\r\n"
                              "11/04/2026,,Deposit,,,12.50,\"9,009.50\",,\r\n"
                              ",,,,,,\r\n",
                              with_order(statement::DateOrder::month_first));
    EXPECT_EQ(s.error, "");
    // Debit amounts are money out, so 1,241.77 becomes -124177. Parentheses make a figure negative
    // even in the Credit column: (3.00) is -300. Doubled quotes become one, and the line break
    // inside the quoted payee becomes a blank.
    EXPECT_EQ(s.lines, (Lines{"2 2026-11-02 -124177 1044 |Metro, \"Electric\"|paid", "4 2026-11-03 -300  |Two lines|", "6 2026-11-04 1250  |Deposit|"}));
    EXPECT_EQ(s.closing, "900950 2026-11-04 6");
    // The opening balance is 9,000.00 less -1,241.77, which is 10241.77. The later balances follow
    // on from 9,000.00: less 3.00 is 8997.00, and plus 12.50 is 9009.50.
    EXPECT_EQ(s.inferences, (Lines{"separator: comma (line 1)",
                                   "columns: date = Posting Date, description = Payee, memo = Memo, check = CHECK NO., debit = Debit, "
                                   "credit = Credit, balance = Balance (line 1)",
                                   "sign: Debit column is money out, Credit column money in (line 1)", "date order: month first (--date-order)",
                                   "opening balance: 10241.77 (the balance of line 2 less its amount) (line 2)"}));
    // A line of separators alone has no content, so it is not listed as skipped.
    EXPECT_EQ(s.skipped, Lines{});
}

// A CR alone ends a record as a line end does; the record after it starts
// on the same line, and is refused by that line.
TEST(StatementCsv, ARecordAfterALoneCarriageReturnIsOnThatLine) {
    EXPECT_EQ((read_text("Date,Amount\r\n2026-11-29,1\r2026-11-30,2\r\n2026-12-01,\"3\"\n")).lines,
              (Lines{"2 2026-11-29 100  ||", "2 2026-11-30 200  ||", "3 2026-12-01 300  ||"}));
    EXPECT_EQ((read_text("Date,Amount\r2026-11-29,1\r2026-11-30,x\r")).error,
              "1: Amount \"x\" is not an amount (like -1,234.56, (12.50) or $12.50)");
}

TEST(StatementCsv, FindsTheSeparatorThatGivesEveryRowOneCountOfFields) {
    // The wrong separators fail on the count: in the semicolon case a comma splits the header into
    // one field but the rows into three, while a semicolon gives four each time. In the comma case
    // the semicolon in "Rent; November" splits just that row. The tab file's empty Check field
    // must be kept, or Description would move into its place.
    const struct {
        const char* name;
        std::string text;
        std::string separator;
        Lines lines;
    } cases[] = {
        {"comma, a semicolon in a text", "Date,Description,Amount\n2026-11-30,Rent; November,-500.00\n2026-11-30,Pay,10.00\n", "comma",
         {"2 2026-11-30 -50000  |Rent; November|", "3 2026-11-30 1000  |Pay|"}},
        {"semicolon, commas in the amounts", "Datum;Beschreibung;Betrag;Saldo\n30.11.2026;Miete;-500,00;1.000,50\n30.11.2026;Lohn;10,00;1.010,50\n",
         "semicolon", {"2 2026-11-30 -50000  |Miete|", "3 2026-11-30 1000  |Lohn|"}},
        {"tab, empty fields kept", "Date\tCheck\tDescription\tAmount\n2026-11-30\t\tFee\t-1.00\n2026-11-30\t101\tRent\t-2.00\n", "tab",
         {"2 2026-11-30 -100  |Fee|", "3 2026-11-30 -200 101 |Rent|"}},
        {"pipe", "Date|Description|Amount\n2026-11-30|A, B|-1.00\n", "pipe", {"2 2026-11-30 -100  |A, B|"}},
    };
    for (const auto& c : cases) {
        const Shown s = read_text(c.text);
        EXPECT_EQ(s.error, "") << c.name;
        EXPECT_EQ(s.lines, c.lines) << c.name;
        // front() of an empty vector is undefined, so a read without notes ends the test here.
        ASSERT_FALSE(s.inferences.empty()) << c.name;
        EXPECT_EQ(s.inferences.front(), "separator: " + c.separator + " (line 1)") << c.name;
    }
}

// Each sample as the bank's export looks, read whole.
TEST(StatementCsv, ReadsTheExportsOfBanksAsTheyAre) {
    // In the UK sample 13/11 settles that 02/11 is 2 November, and the check number comes from the
    // description with its zeros kept. In the Soll/Haben sample S turns 850,00 into -85000, and
    // 1.150,00 plus 850,00 gives the opening 2000.00. A minus sign in a column of money out does
    // not turn it into money in: -35.00 under Withdrawals is -3500, just as the unsigned 241.77 is
    // -24177, and the French -45,10 under Débit is -4510.
    const struct {
        const char* name;
        std::string text;
        Lines lines;
        std::string closing;
        Lines inferences;
        Lines skipped;
        // Empty where no heading above the header row names an account; the Dutch samples carry an
        // IBAN in each row, and that is not taken.
        std::string account = "";
    } cases[] = {
        {"a UK bank: day first, Money Out and Money In, pound signs",
         "Date,Type,Description,Money Out,Money In,Balance\n"
         "02/11/2026,DD,BRITISH GAS,£45.10,,\"£1,204.90\"\n"
         "05/11/2026,BGC,SALARY ACME LTD,,\"£2,100.00\",\"£3,304.90\"\n"
         "13/11/2026,CHQ,CHEQUE 000123,£60.00,,\"£3,244.90\"\n",
         {"2 2026-11-02 -4510  DD|BRITISH GAS|", "3 2026-11-05 210000  BGC|SALARY ACME LTD|", "4 2026-11-13 -6000 000123 CHQ|CHEQUE 000123|"},
         "324490 2026-11-13 4",
         {"separator: comma (line 1)",
          "columns: date = Date, description = Description, debit = Money Out, credit = Money In, type = Type, balance = Balance (line 1)",
          "sign: Money Out column is money out, Money In column money in (line 1)", "date order: day first, as 13/11/2026 shows (line 4)",
          "opening balance: 1250.00 (the balance of line 2 less its amount) (line 2)"},
         {}},
        {"a German bank: headings, Buchungstag over Valuta, the decimal comma and euro signs, a closing line",
         "Kontonummer:;DE12 3456 7890 1234 5678 90;\n"
         "Zeitraum:;01.11.2026 - 30.11.2026;\n"
         "\n"
         "Buchungstag;Valuta;Auftraggeber/Empfänger;Verwendungszweck;Betrag (EUR)\n"
         "03.11.2026;02.11.2026;Stadtwerke;Abschlag 11/2026;-1.234,56 €\n"
         "28.11.2026;30.11.2026;ACME GmbH;Gehalt;2.500,00 €\n"
         "Kontostand am 30.11.2026;;;;3.765,44 €\n",
         {"5 2026-11-03 -123456  |Stadtwerke|Abschlag 11/2026", "6 2026-11-28 250000  |ACME GmbH|Gehalt"},
         "",
         {"separator: semicolon (line 4)", "bank account: DE12345678901234567890 (from the heading above the transactions) (line 1)",
          "columns: date = Buchungstag (not Valuta), description = Auftraggeber/Empfänger, Verwendungszweck, amount = Betrag (EUR) (line 4)",
          "decimal mark: comma (line 5)", "date order: day first, as 03.11.2026 shows (line 5)"},
         {"1: a heading above the header row: Kontonummer:;DE12 3456 7890 1234 5678 90;",
          "2: a heading above the header row: Zeitraum:;01.11.2026 - 30.11.2026;",
          "7: a summary after the last transaction: Kontostand am 30.11.2026;;;;3.765,44 €"},
         "DE12345678901234567890"},
        {"a German bank's Soll and Haben",
         "Buchungstag;Wertstellung;Buchungstext;Umsatz;Soll/Haben;Kontostand\n"
         "01.11.2026;01.11.2026;Miete;850,00;S;1.150,00\n"
         "02.11.2026;02.11.2026;Erstattung;12,50;H;1.162,50\n",
         {"2 2026-11-01 -85000  S|Miete|", "3 2026-11-02 1250  H|Erstattung|"},
         "116250 2026-11-02 3",
         {"separator: semicolon (line 1)",
          "columns: date = Buchungstag (not Wertstellung), description = Buchungstext, amount = Umsatz, type = Soll/Haben, balance = Kontostand (line 1)",
          "sign: amounts written without a sign; Soll/Haben says which are money out (debit, DR, D, S, Af) and which money in (credit, CR, C, H, "
          "Bij) (line 1)",
          "decimal mark: comma (line 2)", "date order: day first, as 01.11.2026 shows (line 2)",
          "opening balance: 2000.00 (the balance of line 2 less its amount) (line 2)"},
         {}},
        {"a US bank: Withdrawals and Deposits, Check #, a total",
         "Account Number: 000123456789\n"
         "Date,Description,Check #,Withdrawals,Deposits,Balance\n"
         "11/02/2026,CHECK,1044,241.77,,\"9,758.23\"\n"
         "11/16/2026,DEPOSIT,,,\"1,000.00\",\"10,758.23\"\n"
         "11/17/2026,RETURNED CHECK FEE CHECK # 319,,-35.00,,\"10,723.23\"\n"
         "Total,,,276.77,\"1,000.00\",\n",
         {"3 2026-11-02 -24177 1044 |CHECK|", "4 2026-11-16 100000  |DEPOSIT|", "5 2026-11-17 -3500  |RETURNED CHECK FEE CHECK # 319|"},
         "1072323 2026-11-17 5",
         {"separator: comma (line 2)", "bank account: 000123456789 (from the heading above the transactions) (line 1)",
          "columns: date = Date, description = Description, check = Check #, debit = Withdrawals, credit = Deposits, balance = Balance (line 2)",
          "sign: Withdrawals column is money out, Deposits column money in (line 2)", "date order: month first, as 11/16/2026 shows (line 4)",
          "opening balance: 10000.00 (the balance of line 3 less its amount) (line 3)"},
         {"1: a heading above the header row: Account Number: 000123456789", "6: a summary after the last transaction: Total,,,276.77,\"1,000.00\","},
         "000123456789"},
        {"a US card-style file: unsigned amounts signed by the type, a check in the description",
         "Post Date,Transaction Date,Description,Amount,Type\n"
         "11/30/2026,11/29/2026,CHECK # 1045,\"29.99\",\"debit\"\n"
         "11/30/2026,11/28/2026,ONLINE TRANSFER,\"100.00\",\"credit\"\n",
         {"2 2026-11-30 -2999 1045 debit|CHECK # 1045|", "3 2026-11-30 10000  credit|ONLINE TRANSFER|"},
         "",
         {"separator: comma (line 1)",
          "columns: date = Post Date (not Transaction Date), description = Description, amount = Amount, type = Type (line 1)",
          "sign: amounts written without a sign; Type says which are money out (debit, DR, D, S, Af) and which money in (credit, CR, C, H, Bij) "
          "(line 1)",
          "date order: month first, as 11/30/2026 shows (line 2)"},
         {}},
        {"a Dutch bank: quoted comma decimals, Datum over Rentedatum",
         "\"IBAN/BBAN\",\"Munt\",\"Datum\",\"Rentedatum\",\"Bedrag\",\"Saldo na trn\",\"Naam tegenpartij\",\"Omschrijving-1\"\n"
         "\"NL91ABNA0417164300\",\"EUR\",\"2026-11-02\",\"2026-11-02\",\"-12,50\",\"+987,50\",\"Albert Heijn\",\"Pinbetaling\"\n"
         "\"NL91ABNA0417164300\",\"EUR\",\"2026-11-03\",\"2026-11-03\",\"+1.000,00\",\"+1.987,50\",\"Werkgever BV\",\"Salaris\"\n",
         {"2 2026-11-02 -1250  |Albert Heijn|Pinbetaling", "3 2026-11-03 100000  |Werkgever BV|Salaris"},
         "198750 2026-11-03 3",
         {"separator: comma (line 1)",
          "columns: date = Datum (not Rentedatum), description = Naam tegenpartij, memo = Omschrijving-1, amount = Bedrag, balance = Saldo na trn (line 1)",
          "decimal mark: comma (line 2)", "date order: year first", "opening balance: 1000.00 (the balance of line 2 less its amount) (line 2)"},
         {}},
        {"another Dutch bank: eight-figure dates, Af Bij signing unsigned amounts",
         "\"Datum\",\"Naam / Omschrijving\",\"Rekening\",\"Tegenrekening\",\"Code\",\"Af Bij\",\"Bedrag (EUR)\",\"Mutatiesoort\",\"Mededelingen\"\n"
         "\"20261130\",\"Albert Heijn\",\"NL20INGB0001234567\",\"\",\"BA\",\"Af\",\"12,50\",\"Betaalautomaat\",\"Pasvolgnr: 001\"\n"
         "\"20261129\",\"Salaris\",\"NL20INGB0001234567\",\"NL99ABNA0123456789\",\"OV\",\"Bij\",\"2500,00\",\"Overschrijving\",\"Loon november\"\n",
         {"2 2026-11-30 -1250  Af|Albert Heijn|Pasvolgnr: 001", "3 2026-11-29 250000  Bij|Salaris|Loon november"},
         "",
         {"separator: comma (line 1)",
          "columns: date = Datum, description = Naam / Omschrijving, memo = Mededelingen, amount = Bedrag (EUR), type = Af Bij (line 1)",
          "sign: amounts written without a sign; Af Bij says which are money out (debit, DR, D, S, Af) and which money in (credit, CR, C, H, "
          "Bij) (line 1)",
          "decimal mark: comma (line 2)", "date order: year first"},
         {}},
        {"a French bank: Débit and Crédit, blanks grouping thousands",
         "Date opération;Date valeur;Libellé;Débit;Crédit\n"
         "02/11/2026;03/11/2026;PRLV EDF;-45,10;\n"
         "25/11/2026;25/11/2026;VIR SALAIRE;;2 100,00\n",
         {"2 2026-11-02 -4510  |PRLV EDF|", "3 2026-11-25 210000  |VIR SALAIRE|"},
         "",
         {"separator: semicolon (line 1)", "columns: date = Date opération (not Date valeur), description = Libellé, debit = Débit, credit = Crédit (line 1)",
          "sign: Débit column is money out, Crédit column money in (line 1)", "decimal mark: comma (line 2)",
          "date order: day first, as 25/11/2026 shows (line 3)"},
         {}},
        {"a Spanish bank: Fecha Operación over Fecha Valor, Importe and Saldo",
         "Fecha Operación;Fecha Valor;Concepto;Importe;Saldo\n"
         "30/11/2026;01/12/2026;Recibo luz;-60,00;940,00\n",
         {"2 2026-11-30 -6000  |Recibo luz|"},
         "94000 2026-11-30 2",
         {"separator: semicolon (line 1)",
          "columns: date = Fecha Operación (not Fecha Valor), description = Concepto, amount = Importe, balance = Saldo (line 1)",
          "decimal mark: comma (line 2)", "date order: day first, as 30/11/2026 shows (line 2)",
          "opening balance: 1000.00 (the balance of line 2 less its amount) (line 2)"},
         {}},
    };
    for (const auto& c : cases) {
        const auto read = statement::read_statement(c.text);
        const Shown s = show(read);
        EXPECT_EQ(s.error, "") << c.name;
        EXPECT_EQ(s.lines, c.lines) << c.name;
        EXPECT_EQ(s.closing, c.closing) << c.name;
        EXPECT_EQ(s.inferences, c.inferences) << c.name;
        EXPECT_EQ(s.skipped, c.skipped) << c.name;
        // Turns a missing account into "" to match the default, so account is not dereferenced
        // when unset.
        EXPECT_EQ(read.statement.account ? read.statement.account->id : "", c.account) << c.name;
    }
}

// What is no transaction is listed with its reason; what cannot be told apart from one is refused.
TEST(StatementCsv, ListsPendingBalanceAndSummaryLines) {
    const struct {
        const char* name;
        std::string rows;  // under "Date,Description,Amount,Status"
        Lines lines;
        Lines skipped;
        std::string error = "";
    } cases[] = {
        {"a pending line", "2026-11-30,CARD,-1.00,Posted\n2026-11-30,CARD,-2.00,Pending\n", {"2 2026-11-30 -100  |CARD|"},
         {"3: a pending line: 2026-11-30,CARD,-2.00,Pending"}},
        {"a pending line in German", "2026-11-30,Karte,-2.00,Vorgemerkt\n2026-11-30,CARD,-1.00,\n", {"3 2026-11-30 -100  |CARD|"},
         {"2: a pending line: 2026-11-30,Karte,-2.00,Vorgemerkt"}},
        {"an opening balance above the first transaction, dated or not", "Opening balance,,,\n2026-11-01,Opening Balance,,\n2026-11-30,A,-1.00,\n",
         {"4 2026-11-30 -100  |A|"},
         {"2: a balance line, not a transaction: Opening balance,,,", "3: a balance line, not a transaction: 2026-11-01,Opening Balance,,"}},
        {"short lines and lines without a date after the last one", "2026-11-30,A,-1.00,\nClosing balance,,99.00,\nTotal,-1.00\n",
         {"2 2026-11-30 -100  |A|"},
         {"3: a summary after the last transaction: Closing balance,,99.00,", "4: a summary after the last transaction: Total,-1.00"}},
        {"a line without a date between transactions", "2026-11-30,A,-1.00,\nSubtotal,,-1.00,\n2026-11-30,B,-1.00,\n", {}, {},
         "3: the line has no date (Date \"Subtotal\"), and transactions follow it"},
        {"a short line between transactions", "2026-11-30,A,-1.00,\nTotal,-1.00\n2026-11-30,B,-1.00,\n", {}, {},
         "3: the line has 2 fields, the header row 4"},
        {"a date that cannot be read stays an error", "2026-11-30,A,-1.00,\n2026-13-01,B,-1.00,\n", {}, {},
         "3: date \"2026-13-01\" is not a date in the order ymd (2026-11-30, 11/30/2026, 30.11.2026, 30-Nov-26)"},
    };
    for (const auto& c : cases) {
        const Shown s = read_text("Date,Description,Amount,Status\n" + c.rows);
        EXPECT_EQ(s.error, c.error) << c.name;
        EXPECT_EQ(s.lines, c.lines) << c.name;
        EXPECT_EQ(s.skipped, c.skipped) << c.name;
    }
}

TEST(StatementCsv, AFileWithoutAHeaderRowIsReadByColumns) {
    const std::string text = "11/02/2026,-212.40,*,,CHECK 0987\n11/16/2026,\"3,412.50\",*,,DEPOSIT\n";
    EXPECT_EQ(read_text(text).error,
              "1: the file has no header row naming its columns: --columns date,description,amount,balance says what each column is");
    const Shown s = read_text(text, with_columns({"date", "amount", "skip", "check", "description"}));
    EXPECT_EQ(s.error, "");
    EXPECT_EQ(s.lines, (Lines{"1 2026-11-02 -21240 0987 |CHECK 0987|", "2 2026-11-16 341250  |DEPOSIT|"}));
    EXPECT_EQ(s.inferences, (Lines{"separator: comma (line 1)",
                                   "columns: date = column 1, description = column 5, check = column 4, amount = column 2 (--columns)",
                                   "date order: month first, as 11/16/2026 shows (line 2)"}));

    // A header row --columns overrides is listed; so are the lines above it.
    const Shown named = read_text("Statement for 1234\nBooking Date,Memo,Amount\n2026-11-30,Rent,-5.00\n", with_columns({"date", "memo", "amount"}));
    EXPECT_EQ(named.error, "");
    // With no description column the memo takes its place, and the memo part stays empty.
    EXPECT_EQ(named.lines, Lines{"3 2026-11-30 -500  |Rent|"});
    EXPECT_EQ(named.skipped, (Lines{"1: a heading above the header row: Statement for 1234",
                                    "2: the header row (--columns names the columns): Booking Date,Memo,Amount"}));

    const std::pair<std::vector<std::string>, std::string> refusals[] = {
        {{"date", "amount", "skip"}, "1: --columns names 3 columns, the line has 5 fields"},
        {{"date", "description", "skip", "skip", "skip"}, "0: --columns names no amount column (amount, or debit and credit)"},
        {{"description", "amount", "skip", "skip", "skip"}, "0: --columns names no date column"},
        {{"date", "debit", "skip", "skip", "skip"}, "0: --columns names no amount column (amount, or debit and credit)"},
    };
    for (const auto& [columns, error] : refusals) EXPECT_EQ(read_text(text, with_columns(columns)).error, error) << columns.size();
}

TEST(StatementCsv, TheDateOrderIsFoundFromEveryDateOrGiven) {
    const std::string text = "Date,Description,Amount\n05/11/2026,A,-1.00\n06/11/2026,B,-2.00\n";
    // 05/11 and 06/11 are real days either way, and a wrong guess would move payments by months,
    // so the file is refused as a whole.
    EXPECT_EQ(read_text(text).error, "0: every date reads both day first and month first (no day above 12): --date-order dmy or mdy says which");
    const Shown dmy = read_text(text, with_order(statement::DateOrder::day_first));
    EXPECT_EQ(dmy.lines, (Lines{"2 2026-11-05 -100  |A|", "3 2026-11-06 -200  |B|"}));
    EXPECT_EQ(dmy.inferences.back(), "date order: day first (--date-order)");
    // The same text the other way: 05/11 is now 11 May.
    EXPECT_EQ(read_text(text, with_order(statement::DateOrder::month_first)).lines, (Lines{"2 2026-05-11 -100  |A|", "3 2026-06-11 -200  |B|"}));

    const struct {
        std::string dates;  // three, one a line
        std::string read;   // as read, or the refusal
    } cases[] = {
        {"12/02/26 13/02/26 01/03/26", "2026-02-12 2026-02-13 2026-03-01"},
        {"2026/12/02 2026/12/03 2026/12/04", "2026-12-02 2026-12-03 2026-12-04"},
        {"30.11.2026 01.12.2026 02.12.2026", "2026-11-30 2026-12-01 2026-12-02"},
        {"30-Nov-26 01-Dec-26 02-Dec-26", "2026-11-30 2026-12-01 2026-12-02"},
        {"11/30/2026 12/01/2026 13/12/2026",
         "4: the dates are of no one order: this one and the lines before cannot all be real days (--date-order dmy or mdy says which is meant)"},
    };
    for (const auto& c : cases) {
        std::string csv = "Date,Amount\n";
        // Splits at blanks into rows. For the last date find returns npos, which min cuts to the
        // size, so from ends one past it and the loop stops.
        for (std::size_t from = 0; from < c.dates.size();) {
            const auto end = std::min(c.dates.find(' ', from), c.dates.size());
            csv += c.dates.substr(from, end - from) + ",1.00\n";
            from = end + 1;
        }
        const Shown s = read_text(csv);
        std::string read = s.error;
        // The line numbers here are one digit, 2 to 4, so the date starts at index 2 and is ten
        // characters long. A refused file gives no lines, so its error then stands alone in read.
        for (const auto& l : s.lines) read += (read.empty() ? "" : " ") + l.substr(2, 10);
        EXPECT_EQ(read, c.read) << c.dates;
    }
}

TEST(StatementCsv, TheTypeColumnSignsOnlyAmountsWrittenWithoutASign) {
    // With no sign on any amount, DR makes 12.50 into -1250 and CR leaves 3.00 at 300. Once one
    // amount is written -12.50, the unsigned 3.00 is positive as it stands. ACH names no side, and
    // no other line does, so 12.50 stays money in. But where one line says Debit, a line that says
    // Check can't be left positive: it could be a payment read as income, so the file is refused.
    const struct {
        const char* name;
        std::string rows;  // under "Date,Description,Amount,Transaction Type"
        Lines lines;
        std::string error = "";
    } cases[] = {
        {"DR and CR", "2026-11-30,A,12.50,DR\n2026-11-30,B,3.00,CR\n", {"2 2026-11-30 -1250  DR|A|", "3 2026-11-30 300  CR|B|"}},
        {"signed amounts are read as written", "2026-11-30,A,-12.50,debit\n2026-11-30,B,3.00,credit\n",
         {"2 2026-11-30 -1250  debit|A|", "3 2026-11-30 300  credit|B|"}},
        {"a type that names no side is the bank's type", "2026-11-30,A,12.50,ACH\n", {"2 2026-11-30 1250  ACH|A|"}},
        {"a line saying neither where others say which", "2026-11-30,A,12.50,Debit\n2026-11-30,B,3.00,Check\n", {},
         "3: the amounts carry no sign and Transaction Type says debit or credit on other lines, but here \"Check\": which is money out cannot be told"},
    };
    for (const auto& c : cases) {
        const Shown s = read_text("Date,Description,Amount,Transaction Type\n" + c.rows);
        EXPECT_EQ(s.error, c.error) << c.name;
        EXPECT_EQ(s.lines, c.lines) << c.name;
    }
}

TEST(StatementCsv, ChecksFromTheirColumnOrTheDescriptionButNeverAFee) {
    // The check column comes first, and the description fills in when it is empty. 0 means no
    // check, while 0101 keeps its leading zero, as check numbers are text. Ref is a looser column:
    // 0104 is all digits and is taken, POS 77 is not, so it goes to the memo and CHECK 88 supplies
    // the number. A fee that names check 319 is a charge about that check, not the check itself.
    const struct {
        const char* name;
        std::string text;
        Lines lines;
    } cases[] = {
        {"a check in the description", "Date,Description,Amount\n2026-11-30,CHECK 1785,-5.00\n2026-11-30,CHK NO. 77,-6.00\n",
         {"2 2026-11-30 -500 1785 |CHECK 1785|", "3 2026-11-30 -600 77 |CHK NO. 77|"}},
        {"a returned-check fee names a check: a charge", "Date,Description,Amount\n2026-11-30,\"RETURNED CHECK FEE, CHECK # 319\",-35.00\n",
         {"2 2026-11-30 -3500  |RETURNED CHECK FEE, CHECK # 319|"}},
        {"a check column says it, 0 is none; empty, the description may",
         "Date,Check Number,Description,Amount\n2026-11-30,0,Rent,-5.00\n2026-11-30,0101,Rent,-6.00\n2026-11-30,,CHECK 12,-7.00\n",
         {"2 2026-11-30 -500  |Rent|", "3 2026-11-30 -600 0101 |Rent|", "4 2026-11-30 -700 12 |CHECK 12|"}},
        {"a reference gives a check only in figures", "Date,Ref,Details,Amount\n2026-11-30,0104,Check,-5\n2026-11-30,POS 77,CHECK 88,-6\n",
         {"2 2026-11-30 -500 0104 |Check|", "3 2026-11-30 -600 88 |CHECK 88|POS 77"}},
    };
    // Only the lines are compared; a refused file would give none and so fail too.
    for (const auto& c : cases) EXPECT_EQ(read_text(c.text).lines, c.lines) << c.name;
}

TEST(StatementCsv, TakesTheClosingBalanceOfTheLastDayWhicheverWayTheFileRuns) {
    const std::string header = "Date,Description,Amount,Balance\n";
    EXPECT_EQ((read_text(header + "2026-11-29,a,1,10.00\n2026-11-30,b,1,11.00\n2026-11-30,c,1,12.00\n")).closing, "1200 2026-11-30 4");
    EXPECT_EQ((read_text(header + "2026-11-30,c,1,12.00\n2026-11-30,b,1,11.00\n2026-11-29,a,1,10.00\n")).closing, "1200 2026-11-30 2");
    // An empty balance gives no closing one; it is not read as 0.
    EXPECT_EQ((read_text(header + "2026-11-30,c,1,\n")).closing, "");
}


TEST(StatementCsv, TheOpeningBalanceIsTheBankWordOrTheBalanceBeforeTheFirstTransactionWhenTheBalancesRun) {
    const std::string balanced = "Date,Description,Amount,Balance\n";
    // The opening balance is worked back from the first transaction, 990.00 less -10.00 is
    // 1000.00, and kept only if the balances run on from there: 990.00 - 5.00 is 985.00, + 20.00
    // is 1005.00. A later row without a balance is bridged by its amount, but without a balance on
    // the first there is no opening one. 92233720368547758.07 is the largest signed 64-bit count
    // of cents; less -0.01 it would overflow, so that case gives none.
    const struct {
        const char* name;
        std::string text;
        // Cents, date and line, or empty for none. The bank's own line goes first, even against
        // the balances: 1000.00 is kept though 980.00 less -10.00 is 990.00. Undated, it takes the
        // first transaction's date. With no figure, or dated after the first transaction, it is
        // passed over and the balances decide.
        std::string opening;
        // The note on where the figure comes from, without the words "opening balance" before it.
        std::string said;
    } cases[] = {
        {"oldest first: the first line of the first day",
         balanced + "2026-11-02,a,-10.00,990.00\n2026-11-02,b,-5.00,985.00\n2026-11-03,c,20.00,1005.00\n",
         "100000 2026-11-02 2", "1000.00 (the balance of line 2 less its amount) (line 2)"},
        {"newest first: the last line of the first day",
         balanced + "2026-11-03,c,20.00,1005.00\n2026-11-02,b,-5.00,985.00\n2026-11-02,a,-10.00,990.00\n",
         "100000 2026-11-02 4", "1000.00 (the balance of line 4 less its amount) (line 4)"},
        {"a line without a balance is carried to the next",
         balanced + "2026-11-02,a,-10.00,990.00\n2026-11-02,b,-5.00,\n2026-11-03,c,20.00,1005.00\n",
         "100000 2026-11-02 2", "1000.00 (the balance of line 2 less its amount) (line 2)"},
        {"debit and credit columns, a closing balance line",
         "Date,Description,Debit,Credit,Balance\n11/02/2026,a,25.00,,-25.00\n11/03/2026,b,,40.00,15.00\n11/30/2026,Closing balance,,,15.00\n",
         "0 2026-11-02 2", "0.00 (the balance of line 2 less its amount) (line 2)"},
        {"balances that do not run", balanced + "2026-11-02,a,-10.00,990.00\n2026-11-03,b,-5.00,900.00\n", "", ""},
        {"balances that run only the other way round", balanced + "2026-11-02,a,-10.00,990.00\n2026-11-02,b,-5.00,1000.00\n", "", ""},
        {"the first line gives no balance", balanced + "2026-11-02,a,-10.00,\n2026-11-03,b,-5.00,985.00\n", "", ""},
        {"a balance at the edge of the range", balanced + "2026-11-02,a,-0.01,92233720368547758.07\n", "", ""},
        {"no balance column", "Date,Description,Amount\n2026-11-02,a,-10.00\n", "", ""},
        {"the bank's opening balance line, whatever the balances say", balanced + "Opening balance,,,1000.00\n2026-11-02,a,-10.00,980.00\n",
         "100000 2026-11-02 2", "1000.00 (the file's opening balance line) (line 2)"},
        {"the bank's line dated, its figure in the balance column",
         balanced + "2026-11-01,Opening Balance,,1000.00\n2026-11-02,a,-10.00,990.00\n",
         "100000 2026-11-01 2", "1000.00 (the file's opening balance line) (line 2)"},
        {"the bank's line in a file without balances, its figure in the amount column",
         "Datum;Beschreibung;Betrag\nAnfangssaldo;;1.000,00\n02.11.2026;a;-10,00\n", "100000 2026-11-02 2",
         "1000.00 (the file's opening balance line) (line 2)"},
        {"the bank's line without a figure leaves the balances' word", balanced + "Opening balance,,,n/a\n2026-11-02,a,-10.00,990.00\n",
         "100000 2026-11-02 3", "1000.00 (the balance of line 3 less its amount) (line 3)"},
        {"the bank's line dated after the first transaction", balanced + "2026-11-05,Opening Balance,,1.00\n2026-11-02,a,-10.00,990.00\n",
         "100000 2026-11-02 3", "1000.00 (the balance of line 3 less its amount) (line 3)"},
    };
    for (const auto& c : cases) {
        const auto read = statement::read_statement(c.text);
        // None of these files may be refused: a doubtful opening balance is left out, and the
        // transactions are still read.
        EXPECT_EQ(show(read).error, "") << c.name;
        EXPECT_EQ(opening_of(read), c.opening) << c.name;
        EXPECT_EQ(opening_said(read), c.said) << c.name;
    }
}

TEST(StatementCsv, RefusesWhatItCannotReadByItsLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"hello\n", "1: not a statement this reads: no row names the columns (a date and an amount), and no line is a transaction "
                    "(OFX, QIF !Type:Bank, or CSV with a header row)"},
        {"Date,Desc\n2026-11-30,x\n", "1: no amount column in the header row (amount, or debit and credit)"},
        {"Day,Amount\n2026-11-30,1\n", "1: no date column in the header row (date)"},
        {"Date,Amount\n2026-11-30,1\n2026-11-31,1\n",
         "3: date \"2026-11-31\" is not a date in the order ymd (2026-11-30, 11/30/2026, 30.11.2026, 30-Nov-26)"},
        {"Date,Amount\n2026-11-30,1O.00\n", "2: Amount \"1O.00\" is not an amount (like -1,234.56, (12.50) or $12.50)"},
        {"Datum;Betrag\n30.11.2026;1,5O\n30.11.2026;-1,50\n", "2: Betrag \"1,5O\" is not an amount (like -1.234,56, (12,50) or 12,50 €)"},
        {"Date,Amount\n2026-11-30,\n", "2: the line has no amount"},
        {"Date,Debit,Credit\n2026-11-30,1,2\n", "2: the line has both a debit and a credit"},
        {"Date,Amount\n2026-11-30,1,2\n", "2: the line has 3 fields, the header row 2"},
        {"Date,Amount\n2026-11-30,\"1\n\n2026-12-01,2\n", "2: not CSV as it should be: a quote inside a field that is not quoted, or a quoted field not closed"},
        {"Date,Amount\n2026-11-30,1\"2\n", "2: not CSV as it should be: a quote inside a field that is not quoted, or a quoted field not closed"},
        {"Date,Amount,balance\n2026-11-30,1,n/a\n", "2: balance \"n/a\" is not an amount (like -1,234.56, (12.50) or $12.50)"},
        {",,,\n,,\n", "1: the file holds no text, only separators"},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(read_text(text).error, error) << text;
}

}  // namespace
