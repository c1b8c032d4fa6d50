// QIF's opening balance: the first transaction of a bank list, paid by
// "Opening Balance" to the account itself, is the balance, not a transaction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement/statement.h"
#include "tests/statement/read_support.h"

namespace {

using namespace statement_testing;
using Lines = std::vector<std::string>;


// A first entry whose L field names the account itself leaves the transaction lines, becomes the
// opening balance and is still reported as skipped, with its raw fields. In the second case no
// !Account block gives a name to compare, yet the bracketed name is accepted, and the class after
// the slash does not hinder it.
TEST(StatementQif, TheListsOpeningBalanceLineIsTheOpeningBalanceNotATransaction) {
    const std::string checking = "!Account\nNChecking\nTBank\n^\n!Type:Bank\n";
    const std::string rent = "D11/14/2026\nT-10.00\nPRent\n^\n";
    const struct {
        const char* name;
        std::string text;
        Lines lines;
        // Cents, date and line, as opening_of writes them. Empty means no opening balance was
        // taken, which is not the same as a balance of zero, written "0 2026-11-13 6".
        std::string opening;
        Lines skipped;
        std::string said;
    } cases[] = {
        {"the account's own opening balance", checking + "D11/13/2026\nT1,000.00\nCX\nPOpening Balance\nL[Checking]\n^\n" + rent,
         {"12 2026-11-14 -1000  |Rent|"}, "100000 2026-11-13 6",
         {"6: the opening balance, not a transaction: D11/13/2026 T1,000.00 CX POpening Balance L[Checking]"},
         "1000.00 (the list's Opening Balance line) (line 6)"},
        {"no account block to name it, a class after it", "!Type:Bank\nD11/13/2026\nT-5.25\nPOpening Balance\nL[Main]/Household\n^\n" + rent,
         {"7 2026-11-14 -1000  |Rent|"}, "-525 2026-11-13 2",
         {"2: the opening balance, not a transaction: D11/13/2026 T-5.25 POpening Balance L[Main]/Household"},
         "-5.25 (the list's Opening Balance line) (line 2)"},
        {"listed in the file's order, before a list after it",
         checking + "D11/13/2026\nT0.00\nPOpening Balance\nL[Checking]\n^\n" + rent + "!Type:CCard\nD11/15/2026\nT-1\n^\n",
         {"11 2026-11-14 -1000  |Rent|"}, "0 2026-11-13 6",
         {"6: the opening balance, not a transaction: D11/13/2026 T0.00 POpening Balance L[Checking]",
          "15: 1 transactions of a credit card's list, not the statement's: !Type:CCard (Checking)"},
         "0.00 (the list's Opening Balance line) (line 6)"},
        {"not the first transaction", checking + rent + "D11/15/2026\nT50.00\nPOpening Balance\nL[Checking]\n^\n",
         {"6 2026-11-14 -1000  |Rent|", "10 2026-11-15 5000  |Opening Balance|"}, "", {}, ""},
        {"a category, not an account", checking + "D11/13/2026\nT50.00\nPOpening Balance\nLEquity\n^\n" + rent,
         {"6 2026-11-13 5000  |Opening Balance|", "11 2026-11-14 -1000  |Rent|"}, "", {}, ""},
        {"a transfer from another account", checking + "D11/13/2026\nT50.00\nPOpening Balance\nL[Savings]\n^\n" + rent,
         {"6 2026-11-13 5000  |Opening Balance|", "11 2026-11-14 -1000  |Rent|"}, "", {}, ""},
        {"no opening balance line", checking + rent, {"6 2026-11-14 -1000  |Rent|"}, "", {}, ""},
    };
    for (const auto& c : cases) {
        const auto read = statement::read_statement(c.text);
        const Shown s = show(read);
        // On a refusal show() returns with the other fields empty, so comparing the error first
        // puts the cause ahead of the mismatches that follow from it.
        EXPECT_EQ(s.error, "") << c.name;
        EXPECT_EQ(s.lines, c.lines) << c.name;
        EXPECT_EQ(opening_of(read), c.opening) << c.name;
        EXPECT_EQ(s.skipped, c.skipped) << c.name;
        EXPECT_EQ(opening_said(read), c.said) << c.name;
    }
}

// The opening balance line is read as strictly as any transaction.
TEST(StatementQif, AnOpeningBalanceLineThatCannotBeReadIsRefused) {
    // The amount has a capital letter O in place of a zero, and the refusal names the T line.
    EXPECT_EQ(read_text("!Type:Bank\nD11/13/2026\nT1O.00\nPOpening Balance\nL[Checking]\n^\n").error,
              "3: amount \"1O.00\" is not an amount (like -1,234.56)");
    // A missing date has no line of its own, so the refusal points at the record's first line,
    // here the P line.
    EXPECT_EQ(read_text("!Type:Bank\nPOpening Balance\nT10.00\nL[Checking]\n^\n").error, "2: a transaction without its date (a D line)");
}

}  // namespace
