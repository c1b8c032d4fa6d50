// ledgpair apply: each value checked before it goes in, and every
// operation or none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/run_ledgpair.h"
#include "tests/support/worksheet_files.h"

namespace {

using namespace testing_support;
using namespace cli_testing;

// Bank: ending balance 1000.00, check 1001 of -125.00; book: 875.00.
struct ValueCase {
    const char* name;
    std::string input;
    bool as_typed;
    // Refused: the reason after "ledgpair: stdin:1: ", and no file changes.
    // Accepted (reason empty): the bank side then holds this line, as its
    // data file shows (a line of 0.00 is dropped at the next loading).
    std::string reason;
    std::string bank_line;
};

// The data record the rewrite makes of a list line.
std::string record_of(const std::string& line) {
    std::string amount = line.substr(30);
    amount.erase(0, amount.find_first_not_of(' '));
    amount.resize(24, ' ');
    return line.substr(0, 6) + line.substr(7, 22) + amount;
}

TEST_F(CliTest, ApplyChecksEveryValueOrTakesItAsTyped) {
    const std::string wide = "amount \"1,234.56\" is not a plain decimal (an optional -, digits, and . with one or two digits)";
    const ValueCase cases[] = {
        {"a plain entry", "add\tbank\t1002\tPhone\t-42.10\n", false, "", line("1002", "Phone", "-42.10")},
        {"whole figures", "add\tbank\t1002\tPhone\t42\n", false, "", line("1002", "Phone", "42.00")},
        {"one place", "add\tbank\t1002\tPhone\t-0.5\n", false, "", line("1002", "Phone", "-0.50")},
        {"a key of 7", "add\tbank\t1234567\tx\t1.00\n", false, "key \"1234567\" is longer than 6 characters", ""},
        {"a key of 7 as typed: the box takes 6", "add\tbank\t1234567\tx\t1.00\n", true, "", line("123456", "x", "1.00")},
        {"a key with blanks", "add\tbank\t 12\tx\t1.00\n", false, "key \" 12\" begins or ends with a blank", ""},
        {"a key with blanks as typed: cleaned", "add\tbank\t 12 \tx\t1.00\n", true, "", line("12", "x", "1.00")},
        {"a description of 23", "add\tbank\t1002\t" + std::string(23, 'd') + "\t1.00\n", false,
         "description \"" + std::string(23, 'd') + "\" is longer than 22 characters", ""},
        {"a description of 300 as typed: cut", "add\tbank\t1002\t" + std::string(300, 'd') + "\t1.00\n", true, "",
         line("1002", std::string(22, 'd'), "1.00")},
        {"thousands separators", "add\tbank\t1002\tx\t1,234.56\n", false, wide, ""},
        {"thousands separators as typed", "add\tbank\t1002\tx\t1,234.56\n", true, "", line("1002", "x", "1.00")},
        {"a trailing sign", "add\tbank\t1002\tx\t12.50-\n", false,
         "amount \"12.50-\" is not a plain decimal (an optional -, digits, and . with one or two digits)", ""},
        {"a trailing sign as typed", "add\tbank\t1002\tx\t12.50-\n", true, "", line("1002", "x", "12.50")},
        {"a letter O", "add\tbank\t1002\tx\t-1O.00\n", false,
         "amount \"-1O.00\" is not a plain decimal (an optional -, digits, and . with one or two digits)", ""},
        {"no number", "add\tbank\t1002\tx\tabc\n", false,
         "amount \"abc\" is not a plain decimal (an optional -, digits, and . with one or two digits)", ""},
        {"no number as typed: 0.00", "add\tbank\t1002\tx\tabc\n", true, "", line("1002", "x", "0.00")},
        {"a currency sign", "add\tbank\t1002\tx\t$12.50\n", false,
         "amount \"$12.50\" is not a plain decimal (an optional -, digits, and . with one or two digits)", ""},
        {"an exponent", "add\tbank\t1002\tx\t1e3\n", false,
         "amount \"1e3\" is not a plain decimal (an optional -, digits, and . with one or two digits)", ""},
        {"three places", "add\tbank\t1002\tx\t12.345\n", false,
         "amount \"12.345\" is not a plain decimal (an optional -, digits, and . with one or two digits)", ""},
        {"three places as typed: rounded", "add\tbank\t1002\tx\t12.345\n", true, "", line("1002", "x", "12.34")},
        {"more than a line shows", "add\tbank\t1002\tx\t12345678901\n", false, "amount 12345678901 is more than a list line can show", ""},
        {"more than a line shows as typed: the worksheet refuses", "add\tbank\t1002\tx\t12345678901\n", true,
         "bank entry 1002 refused: the amount cannot be shown in a list line, or the side is full", ""},
        {"clearing a check the bank side holds", "add\tbank\t1001\tRent\t/-125.00\n", false, "", ""},
        {"clearing a check the bank side lacks", "add\tbank\t1009\tx\t/-5.00\n", false, "the bank side holds no entry 1009 to clear", ""},
        {"clearing a check the bank side lacks, as typed: a new entry of 0.00", "add\tbank\t1009\tx\t/-5.00\n", true, "",
         line("1009", "x", "0.00")},
        {"clearing on the book side", "add\tbook\t1001\tx\t/-5.00\n", false, "a \"/\" amount clears checks on the bank side only", ""},
        {"deleting what the side lacks", "delete\tbank\t1009\n", false, "the bank side holds no entry 1009", ""},
        {"importing a journal no line has", "import\tGJ\n", false, "no journal line has the journal code \"GJ\"", ""},
        {"importing a journal no line has, as typed: nothing", "import\tGJ\n", true, "", ""},
        {"an ending balance with a separator", "ending-bank\t1,000.00\n", false,
         "amount \"1,000.00\" is not a plain decimal (an optional -, digits, and . with one or two digits)", ""},
        {"an ending balance", "ending-bank\t1234.50\n", false, "", line("~~~~~~", "Ending Balance", "1234.50")},
    };
    for (const auto& c : cases) {
        SetUp();
        const auto before = worksheet_files(dir);
        std::vector<std::string> args{"apply", dir.path(), "1010"};
        if (c.as_typed) args.push_back("--as-typed");
        const Outcome r = ledgpair(args, c.input);
        if (c.reason.empty()) {
            EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
            EXPECT_EQ(r.err, "") << c.name;
            if (!c.bank_line.empty()) {
                const Bytes data = dir.read("BA1010");
                EXPECT_NE(std::string(data.begin(), data.end()).find(record_of(c.bank_line)), std::string::npos) << c.name;
            }
        } else {
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_EQ(r.err, "ledgpair: stdin:1: " + c.reason + "\nledgpair: nothing was changed\n") << c.name;
            EXPECT_EQ(worksheet_files(dir), before) << c.name;
        }
    }
}

// Values are checked against the worksheet as the lines before left it.
TEST_F(CliTest, ApplyChecksAgainstTheWorksheetAsItStands) {
    const Outcome r = ledgpair({"apply", dir.path(), "1010"},
                               "add\tbank\t1002\tPhone\t-42.10\n"
                               "add\tbank\t1002\tPhone\t/-42.10\n"   // held now
                               "delete\tbank\t1001\n"
                               "delete\tbank\t1001\n");             // no longer
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ledgpair: stdin:4: the bank side holds no entry 1001\nledgpair: nothing was changed\n");
}

// The 40th line is refused by the worksheet itself, after 39 that went in:
// still no file changes.
TEST_F(CliTest, ABatchRefusedOnItsFortiethLineChangesNothing) {
    std::string batch;
    for (int i = 0; i < 39; ++i) batch += "add\tbank\t" + std::to_string(2000 + i) + "\tCheck\t-1.00\n";
    // Clearing check 1001 at 9999999.99 would book a difference no line shows.
    batch += "add\tbank\t1001\tRent\t/9999999.99\n";
    const auto before = worksheet_files(dir);
    const Outcome r = ledgpair({"apply", dir.path(), "1010"}, batch);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ledgpair: stdin:40: clearing check 1001 at 9999999.99 leaves a difference no list line can show for the book side\n"
                     "ledgpair: nothing was changed\n");
    EXPECT_EQ(worksheet_files(dir), before);
}

// Only the difference of a "/" goes into a line: the bank's figure may be
// wider than a line shows, as the window takes it.
TEST_F(CliTest, ClearingAtAFigureWiderThanALineBooksTheDifference) {
    write_side(dir, "BA", "1010", {{"~~~~~~", "", "1000.00"}, {"1001", "Big check", "9999999.99"}});
    for (const char* mode : {"", "--as-typed"}) {
        std::vector<std::string> args{"apply", dir.path(), "1010"};
        if (*mode != '\0') args.push_back(mode);
        const Outcome r = ledgpair(args, "add\tbank\t1001\tBig check\t/12345678.00\n");
        ASSERT_EQ(r.status, 0) << mode << r.err;
        const std::string shown = ledgpair({"show", dir.path(), "1010"}).out;
        EXPECT_EQ(shown.find(line("1001", "Big check", "9999999.99")), std::string::npos) << mode;
        EXPECT_NE(shown.find(line("1001", "Big check", "2345678.01")), std::string::npos) << mode << shown;
        write_side(dir, "BA", "1010", {{"~~~~~~", "", "1000.00"}, {"1001", "Big check", "9999999.99"}});
        write_side(dir, "BO", "1010", {{"~~~~~~", "", "875.00"}});
    }
}

TEST_F(CliTest, LinesOfTheWrongShapeChangeNothing) {
    const std::pair<std::string, std::string> cases[] = {
        {"add\tbank\t1\tx\t1\nfly\tbank\n", "stdin:2: unknown operation \"fly\""},
        {"add\tbank\t1\tx\n", "stdin:1: add takes 4 fields, got 3"},
        {"add\tcash\t1\tx\t1\n", "stdin:1: unknown side \"cash\" (bank or book)"},
        {"\n# a comment\ndelete\tbook\n", "stdin:3: delete takes 2 fields, got 1"},
        {"ending-book\t1\t2\n", "stdin:1: ending-book takes at most 1 field, got 2"},
        {"import\n", "stdin:1: import takes 1 field, got 0"},
        {"ending-bank\t\n", "stdin:1: ending-bank needs an amount"},
        {"ending-book\t\n", "stdin:1: ending-book has an empty amount (leave the field out for the cash account's balance)"},
    };
    const auto before = worksheet_files(dir);
    for (const auto& [input, message] : cases) {
        for (const bool as_typed : {false, true}) {
            std::vector<std::string> args{"apply", dir.path(), "1010"};
            if (as_typed) args.push_back("--as-typed");
            const Outcome r = ledgpair(args, input);
            EXPECT_EQ(r.status, 2) << input;
            EXPECT_EQ(r.err, "ledgpair: " + message + "\n") << input;
            EXPECT_EQ(worksheet_files(dir), before) << input;
        }
    }
    // Where the window's Enter would write nothing, or its prompt abort:
    // checked, refused; as typed, what the window does, which is nothing.
    const std::pair<std::string, std::string> nothing_typed[] = {
        {"add\tbank\t\tx\t1\n", "stdin:1: add needs a key"},
        {"add\tbank\t1\tx\t\n", "stdin:1: add needs an amount"},
        {"delete\tbank\t\n", "stdin:1: delete needs a key"},
        {"import\t\n", "stdin:1: import needs a journal code"},
        {"import\t0\n", "stdin:1: import: 0 names no journal (it is the answer that aborts an import)"},
    };
    const std::string shown = ledgpair({"show", dir.path(), "1010"}).out;
    for (const auto& [input, message] : nothing_typed) {
        const Outcome checked = ledgpair({"apply", dir.path(), "1010"}, input);
        EXPECT_EQ(checked.status, 2) << input;
        EXPECT_EQ(checked.err, "ledgpair: " + message + "\n") << input;
        EXPECT_EQ(worksheet_files(dir), before) << input;
        const Outcome typed = ledgpair({"apply", "--as-typed", dir.path(), "1010"}, input);
        EXPECT_EQ(typed.status, 0) << input << typed.err;
        EXPECT_EQ(ledgpair({"show", dir.path(), "1010"}).out, shown) << input;
        write_side(dir, "BA", "1010", {{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-125.00"}});
        write_side(dir, "BO", "1010", {{"~~~~~~", "", "875.00"}});
    }
    // A byte-order mark at the start is no part of the first line.
    EXPECT_EQ(ledgpair({"apply", "--dry-run", dir.path(), "1010"}, "\xEF\xBB\xBF" "add\tbank\t1002\tx\t-1.00\n").status, 0);
    // A file names itself in the message.
    dir.write("steps.tsv", bytes_of("# November\n\nfly\n"));
    EXPECT_EQ(ledgpair({"apply", dir.path(), "1010", dir.file("steps.tsv")}).err,
              "ledgpair: " + dir.file("steps.tsv") + ":3: unknown operation \"fly\"\n");
}

// Check 1001 stored as -1000000.00 and -612.29 shows -1000612.2 in its line:
// clearing it works from -1000612.29, both for the check whether the
// difference fits a line and for the difference booked.
TEST_F(CliTest, ClearingACheckWhoseLineShowsItCutWorksFromItsStoredAmount) {
    write_side(dir, "BA", "1010", {{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-1000000.00", "-612.29"}});
    const auto before = worksheet_files(dir);
    // 9999999.99 from the cut amount, one cent more than a line shows from the stored one.
    const Outcome refused = ledgpair({"apply", dir.path(), "1010"}, "add\tbank\t1001\tRent\t/8999387.79\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(worksheet_files(dir), before);
    const Outcome r = ledgpair({"apply", dir.path(), "1010"}, "add\tbank\t1001\tRent\t/-612.30\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "applied 1 operation to account 1010: bank 1000.00, book 1000874.99, difference -999874.99, not reconciled\n");
    EXPECT_EQ(worksheet_files(dir)[2], data_file({{"~~~~~~", "Ending Balance", "875.00"}, {"1001", "Rent", "999999.99"}}));
}

// 1020 has no worksheet yet, and opening it for writing creates its files:
// a refusal or a dry run takes them away again, what is applied is written.
TEST_F(CliTest, ANewAccountsRefusalOrDryRunLeavesNoWorksheetFiles) {
    const auto before = snapshot();
    EXPECT_EQ(ledgpair({"apply", dir.path(), "1020"}, "add\tbank\t1\tx\t1,0\n").status, 1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ledgpair({"apply", "--dry-run", dir.path(), "1020"}, "add\tbank\t1\tx\t1\n").status, 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ledgpair({"apply", dir.path(), "1020"}, "add\tbank\t1\tx\t1\n").status, 0);
    EXPECT_EQ(worksheet_files(dir, "1020")[0], data_file({{"1", "x", "1.00"}}));
}

// As typed, a delete is found as the window's Delete entry finds it (the key
// cleaned of blanks), and a key no line holds only warns.
TEST_F(CliTest, DeletesAsTypedFindTheKeyAsTheWindowDoes) {
    const Outcome r = ledgpair({"apply", "--as-typed", dir.path(), "1010"}, "delete\tbank\t 1001 \ndelete\tbook\t1001\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "ledgpair: stdin:2: no book line has the key 1001\n");
    EXPECT_EQ(ledgpair({"show", dir.path(), "1010"}).out, "Per Bank\n" + line("~~~~~~", "Ending Balance", "1000.00") +
                                                              "\nAdjusted Balance: 1000.00\nPer Book\n" +
                                                              line("~~~~~~", "Ending Balance", "875.00") +
                                                              "\nAdjusted Balance: 875.00\n");
}

}  // namespace
