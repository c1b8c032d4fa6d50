// ledgpair as a user runs it: the real executable on small companies.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/controls.h"
#include "common/record_file.h"
#include "hosts/ledger_writer.h"
#include "ledger/ledger_files.h"
#include "platform/headless/headless.h"
#include "platform/headless/printing_script.h"
#include "platform/headless/system_script.h"
#include "platform/ui.h"
#include "report/print_run.h"
#include "tests/support/worksheet_files.h"
#include "window/events.h"
#include "window/layout.h"
#include "worksheet/open_account.h"
#include "worksheet/state.h"

namespace {

using namespace testing_support;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Outcome ledgpair(const std::vector<std::string>& args, const std::string& input = "") {
    TempDir io;
    std::ofstream(io.file("in"), std::ios::binary) << input;
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(io.file("in").c_str(), O_RDONLY);
        const int out = open(io.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(io.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(LEDGPAIR_EXE)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(LEDGPAIR_EXE, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(io.file("out")), slurp(io.file("err"))};
}

const host::Ledger company = {
    {{"1010", "Cash in bank", {250000, 0, -1525, 0}}, {"1020", "Payroll account"}, {"1030", "***DELETED***"}, {"4000", "Sales"}},
    {{"CD", "1003", "Office chairs", "4000", 80.00}, {"CD", "1004", "Desk lamp", "4000", 19.99}, {"CD", "1004", "Desk lamp", "1010", -19.99}},
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host::write_ledger(dir.path(), company));
        write_side(dir, "BA", "1010", {{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-125.00"}});
        write_side(dir, "BO", "1010", {{"~~~~~~", "", "875.00"}});
    }
    std::vector<Bytes> worksheet_files(const TempDir& d, const std::string& stem = "1010") const {
        return {d.read("BA" + stem), d.read("BA" + stem + ".IDX"), d.read("BO" + stem), d.read("BO" + stem + ".IDX")};
    }
    TempDir dir;
};

TEST_F(CliTest, AccountsListsThePickerLines) {
    const Outcome r = ledgpair({"accounts", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1010   Cash in bank                  \n"
                     "1020   Payroll account               \n"
                     "4000   Sales                         \n");
}

TEST_F(CliTest, ShowPrintsBothSidesAsTheWindowShowsThem) {
    const Outcome r = ledgpair({"show", dir.path(), "1010"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Per Bank\n" + line("~~~~~~", "Ending Balance", "1000.00") + "\n" + line("1001", "Rent", "-125.00") +
                         "\nAdjusted Balance: 875.00\nPer Book\n" + line("~~~~~~", "Ending Balance", "875.00") +
                         "\nAdjusted Balance: 875.00\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, ShowWarnsOfAFullJournalOnStderr) {
    host::Ledger l = company;
    l.transaction_count = 32000;
    ASSERT_TRUE(host::write_ledger(dir.path(), l));
    const Outcome r = ledgpair({"show", dir.path(), "1010"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "You should purge zero entries\n");
}

TEST_F(CliTest, RefusedAccountsChangeNoFile) {
    for (const std::string account : {"9999", "", "1030x"}) {
        const auto before = dir.names();
        const Outcome r = ledgpair({"show", dir.path(), account});
        EXPECT_EQ(r.status, 2) << account;
        EXPECT_EQ(r.out, "") << account;
        EXPECT_EQ(dir.names(), before) << account;
    }
    EXPECT_EQ(ledgpair({"show", dir.path(), "9999"}).err, "INVALID ACCOUNT\n");
    EXPECT_EQ(ledgpair({"apply", dir.path(), "9999"}, "add\tbank\t1\tx\t1\n").status, 2);
    EXPECT_FALSE(dir.exists("BA9999"));
}

TEST_F(CliTest, UsageErrors) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"frobnicate"}, {"show", dir.path()}, {"report", dir.path(), "1010"}, {"view"}}) {
        const Outcome r = ledgpair(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage: ledgpair"), std::string::npos);
    }
    EXPECT_EQ(ledgpair({"view", dir.file("missing.txt")}).status, 1);
}

TEST_F(CliTest, MalformedOperationsChangeNothing) {
    const std::pair<std::string, std::string> cases[] = {
        {"add\tbank\t1\tx\t1\nfly\tbank\n", "line 2: unknown operation \"fly\""},
        {"add\tbank\t1\tx\n", "line 1: add takes 4 fields, got 3"},
        {"add\tcash\t1\tx\t1\n", "line 1: unknown side \"cash\" (bank or book)"},
        {"\ndelete\tbook\n", "line 2: delete takes 2 fields, got 1"},
        {"ending-book\t1\t2\n", "line 1: ending-book takes at most 1 field, got 2"},
        {"import\n", "line 1: import takes 1 field, got 0"},
        // Where the window's Enter would write nothing, or its prompt abort.
        {"add\tbank\t\tx\t1\n", "line 1: add needs a key"},
        {"add\tbank\t1\tx\t\n", "line 1: add needs an amount"},
        {"delete\tbank\t\n", "line 1: delete needs a key"},
        {"ending-bank\t\n", "line 1: ending-bank needs an amount"},
        {"ending-book\t\n", "line 1: ending-book has an empty amount (leave the field out for the cash account's balance)"},
        {"import\t\n", "line 1: import needs a journal code"},
        {"import\t0\n", "line 1: import: 0 names no journal (it is the answer that aborts an import)"},
    };
    const auto before = worksheet_files(dir);
    for (const auto& [input, message] : cases) {
        const Outcome r = ledgpair({"apply", dir.path(), "1010"}, input);
        EXPECT_EQ(r.status, 2) << input;
        EXPECT_EQ(r.err, message + "\n") << input;
        EXPECT_EQ(worksheet_files(dir), before) << input;
    }
}

// An operation the core refuses leaves every file as it was, even after
// operations before it went through.
TEST_F(CliTest, ARefusedOperationChangesNothing) {
    const std::pair<std::string, std::string> cases[] = {
        {"add\tbank\t1002\tPhone\t-42.10\nadd\tbank\t1003\tToo much\t12345678901\n",
         "line 2: bank entry 1003 refused: the amount cannot be shown in a list line, or the side is full\n"},
        {"ending-bank\t99999999999\n",
         "line 1: ending balance per bank refused: the amount cannot be shown in a list line, or the side is full\n"},
    };
    const auto before = worksheet_files(dir);
    for (const auto& [input, message] : cases) {
        const Outcome r = ledgpair({"apply", dir.path(), "1010"}, input);
        EXPECT_EQ(r.status, 1) << input;
        EXPECT_EQ(r.err, message + "ledgpair: nothing was changed\n") << input;
        EXPECT_EQ(worksheet_files(dir), before) << input;
    }
}

// A key is found as Delete entry finds it: cleaned of blanks first.
TEST_F(CliTest, DeleteFindsTheKeyAsTheWindowDoes) {
    const Outcome r = ledgpair({"apply", dir.path(), "1010"}, "delete\tbank\t 1001 \ndelete\tbook\t1001\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "line 2: no book line has the key 1001\n");
    EXPECT_EQ(ledgpair({"show", dir.path(), "1010"}).out, "Per Bank\n" + line("~~~~~~", "Ending Balance", "1000.00") +
                                                              "\nAdjusted Balance: 1000.00\nPer Book\n" +
                                                              line("~~~~~~", "Ending Balance", "875.00") +
                                                              "\nAdjusted Balance: 875.00\n");
}

// The same steps done through the window's logic, in this process.
void through_the_window(const std::string& folder) {
    using namespace controls;
    reset_module();
    headless::attach_main_window(window::main_window_layout(folder, 32, 1024), window::main_window_handlers());
    headless::show_main_window();
    ASSERT_EQ(open_account_in(folder, "1010"), worksheet::OpenResult::opened);
    auto entry = [](int first, const char* key, const char* description, const char* amount) {
        headless::type(first, key);
        headless::type(first + 1, description);
        headless::type(first + 2, amount);
        headless::press_enter();
    };
    entry(bank_key_box, "1002", "Phone bill", "-42.10");
    entry(bank_key_box, "1001", "Rent cleared", "/-125.50");
    entry(book_key_box, "ADJ", "Fee", "-1.00");
    headless::queue_message_answer(platform::id_yes);
    headless::double_click_row(book_list, 3);  // the book side's ADJ line, after the cleared check's difference
    headless::choose_menu(commands::bank_ending_balance);
    headless::type(bank_amount_box, "990.00");
    headless::press_enter();
    headless::choose_menu(commands::book_ending_balance);
    headless::press_enter();
    headless::queue_message_answer(platform::id_yes);
    headless::queue_input_answer("CD");
    headless::choose_menu(commands::update_bank_side);
    headless::close_window();
    worksheet::close_account();
    headless::detach_main_window();
}

TEST_F(CliTest, ApplyWritesWhatTheWindowWrites) {
    TempDir window_copy;
    ASSERT_TRUE(host::write_ledger(window_copy.path(), company));
    write_side(window_copy, "BA", "1010", {{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-125.00"}});
    write_side(window_copy, "BO", "1010", {{"~~~~~~", "", "875.00"}});
    through_the_window(window_copy.path());

    const Outcome r = ledgpair({"apply", dir.path(), "1010"},
                           "add\tbank\t1002\tPhone bill\t-42.10\n"
                           "add\tbank\t1001\tRent cleared\t/-125.50\n"
                           "add\tbook\tADJ\tFee\t-1.00\n"
                           "delete\tbook\tADJ\n"
                           "ending-bank\t990.00\n"
                           "ending-book\n"
                           "import\tCD\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(worksheet_files(dir), worksheet_files(window_copy));
    const Outcome shown = ledgpair({"show", dir.path(), "1010"});
    EXPECT_NE(shown.out.find(line("1003", "Office chairs", "-80.00") + "\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find(line("~~~~~~", "Ending Balance", "2484.75") + "\n"), std::string::npos) << shown.out;
}

TEST_F(CliTest, ReportWritesTheFileThePrintCommandWrites) {
    const Outcome r = ledgpair({"report", dir.path(), "1010", "--date", "Q4 2026"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const Bytes written = dir.read("ledgpair.txt");

    // The print command in this process, with the same date typed; only it
    // pauses before writing, for the printing libraries.
    reset_module();
    headless::reset_printing();
    headless::reset_system();
    ASSERT_EQ(open_account_in(dir.path(), "1010"), worksheet::OpenResult::opened);
    headless::queue_input_answer("Q4 2026");
    report::print_reconciliation(dir.path());
    EXPECT_EQ(dir.read("ledgpair.txt"), written);
    EXPECT_EQ(headless::pauses(), std::vector<unsigned>{report::print_pause_ms});
    ASSERT_TRUE(report::write_reconciliation_file(dir.path(), "Q4 2026", report::Pause::none));
    EXPECT_EQ(headless::pauses().size(), 1u);
    common::close_all_files();
    EXPECT_EQ(dir.read("ledgpair.txt"), written);
    EXPECT_NE(std::string(written.begin(), written.end()).find("Q4 2026"), std::string::npos);
}

TEST_F(CliTest, ReportPrintsOnTheStandInPrinter) {
    const Outcome r = ledgpair({"report", dir.path(), "1010", "--date", "11-30-2026", "--print"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ledgpair({"view", dir.file("ledgpair.txt")}).out);
    EXPECT_NE(r.out.find("ADJUSTED BALANCE:"), std::string::npos);
}

TEST_F(CliTest, ViewShowsATwoPageReport) {
    std::vector<Rec> many{{"~~~~~~", "", "1000.00"}};
    for (int i = 0; i < 60; ++i) many.push_back({std::to_string(2000 + i), "Check", "-1.00"});
    write_side(dir, "BA", "1010", many);
    ASSERT_EQ(ledgpair({"report", dir.path(), "1010", "--date", "12-01-2026"}).status, 0);
    const Outcome r = ledgpair({"view", dir.file("ledgpair.txt")});
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    const std::string rule = [] {
        std::string s;
        for (int i = 0; i < 80; ++i) s += "═";
        return s;
    }();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), rule), 2);  // the page break and the end
    const std::string first_date = "12-01-2026" + std::string(61, ' ') + "Page 1";
    const std::string second_date = "12-01-2026" + std::string(61, ' ') + "Page 2";
    EXPECT_NE(std::find(lines.begin(), lines.end(), first_date), lines.end()) << r.out;
    EXPECT_NE(std::find(lines.begin(), lines.end(), second_date), lines.end()) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_NE(r.out.find("│"), std::string::npos);
}

TEST(DemoCompany, WalksThroughToAReconciliation) {
    TempDir dir;
    const std::string folder = dir.file("company");
    ASSERT_EQ(ledgpair({"demo", folder}).status, 0);
    EXPECT_EQ(ledgpair({"demo", folder}).status, 1);  // never over an existing company

    const Outcome accounts = ledgpair({"accounts", folder});
    EXPECT_NE(accounts.out.find("10.20  Cash - Savings"), std::string::npos);
    EXPECT_EQ(accounts.out.find("***DELETED***"), std::string::npos);
    EXPECT_NE(ledgpair({"show", folder, "1010"}).out.find("0987   Metro Electric Oct"), std::string::npos);

    std::ifstream walkthrough(WALKTHROUGH);
    const std::string steps((std::istreambuf_iterator<char>(walkthrough)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(steps.empty());
    const Outcome applied = ledgpair({"apply", folder, "1010"}, steps);
    EXPECT_EQ(applied.status, 0) << applied.err;
    const Outcome shown = ledgpair({"show", folder, "1010"});
    const auto bank = shown.out.find("Adjusted Balance: ");
    const auto book = shown.out.rfind("Adjusted Balance: ");
    ASSERT_NE(bank, book);
    EXPECT_EQ(shown.out.substr(bank, shown.out.find('\n', bank) - bank), shown.out.substr(book, shown.out.find('\n', book) - book));

    ASSERT_EQ(ledgpair({"report", folder, "1010", "--date", "11-30-2026"}).status, 0);
    const std::string report = ledgpair({"view", folder + "/ledgpair.txt"}).out;
    EXPECT_EQ(report.find("DIFFERENCE"), std::string::npos) << report;
    EXPECT_NE(report.find("ADJUSTED BALANCE:"), std::string::npos);
}

}  // namespace
