// ledgpair as a user runs it: the real executable on small companies.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/controls.h"
#include "common/record_file.h"
#include "common/version.h"
#include "cli/demo_ledger.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/headless/printing_script.h"
#include "platform/headless/system_script.h"
#include "platform/ui.h"
#include "report/print_run.h"
#include "tests/cli/run_ledgpair.h"
#include "tests/support/worksheet_files.h"
#include "window/events.h"
#include "window/layout.h"
#include "worksheet/open_account.h"
#include "worksheet/state.h"

namespace {

using namespace testing_support;
using namespace cli_testing;

// Runs the built program with an argument list, and stdin text where a command reads it, then
// checks the exit status, stdout and stderr that come back in an `Outcome`. Tests that must show
// nothing was written take `snapshot()` or `worksheet_files()` before the command and compare
// again afterwards. Some tests also drive the window's or the print command's code inside this
// process; the worksheet state is shared by the whole process, so they begin with
// `reset_module()`. Where a file has to be held by someone else, this process or a forked child
// takes it, and a child reports through a pipe before the command starts.
TEST_F(CliTest, AccountsListsThePickerLines) {
    const Outcome r = ledgpair({"accounts", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1010   Cash in bank                  \n"
                     "1020   Payroll account               \n"
                     "4000   Sales                         \n");
    const auto json = nlohmann::json::parse(ledgpair({"accounts", "--json", dir.path()}).out);
    ASSERT_EQ(json.size(), 3u);
    EXPECT_EQ(json[0]["number"], "1010");
    EXPECT_EQ(json[0]["description"], "Cash in bank");
    EXPECT_EQ(json[2]["number"], "4000");
}

// The ending balance is an ordinary line under the key `~~~~~~`, and a side's adjusted balance is
// the sum of its lines: 1000.00 - 125.00 = 875.00 for the bank. The whole text is compared, so a
// change in column widths, blank lines or the order of the sides breaks this test.
TEST_F(CliTest, ShowPrintsBothSidesAsTheWindowShowsThem) {
    const Outcome r = ledgpair({"show", dir.path(), "1010"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Per Bank\n" + line("~~~~~~", "Ending Balance", "1000.00") + "\n" + line("1001", "Rent", "-125.00") +
                         "\nAdjusted Balance: 875.00\nPer Book\n" + line("~~~~~~", "Ending Balance", "875.00") +
                         "\nAdjusted Balance: 875.00\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, ShowJsonCarriesTheLinesBalancesAndDifference) {
    // Gives the book side a charge the bank side lacks, so that the two disagree: 875.00 - 1.50 =
    // 873.50 against the bank's 875.00. The difference is bank minus book, so it comes out as
    // +1.50, or 150 cents, and the account is not reconciled.
    write_side(dir, "BO", "1010", {{"~~~~~~", "", "875.00"}, {"SC", "Service charge", "-1.50"}});
    const Outcome r = ledgpair({"show", "--json", dir.path(), "1010"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["account"], "1010");
    ASSERT_EQ(json["bank"]["lines"].size(), 2u);
    const auto& check = json["bank"]["lines"][1];
    EXPECT_EQ(check["key"], "1001");
    EXPECT_EQ(check["description"], "Rent");
    EXPECT_EQ(check["amount"], "-125.00");
    // Amounts come both as text and as whole signed cents, so a script can calculate without
    // parsing decimals: -125.00 is -12500.
    EXPECT_EQ(check["cents"], -12500);
    EXPECT_EQ(check["line"], line("1001", "Rent", "-125.00"));
    EXPECT_EQ(json["bank"]["adjusted_balance"], "875.00");
    EXPECT_EQ(json["book"]["adjusted_balance_cents"], 87350);
    EXPECT_EQ(json["difference"], "1.50");
    EXPECT_EQ(json["difference_cents"], 150);
    EXPECT_EQ(json["reconciled"], false);
}

TEST_F(CliTest, ShowWarnsOfAFullJournalOnStderr) {
    demo::Ledger l = company;
    // Only the count is raised; no transactions are added to go with it. The warning must go to
    // stderr and leave the status at 0, because the worksheet is still shown.
    l.transaction_count = 32000;
    ASSERT_TRUE(demo::write_ledger(dir.path(), l));
    const Outcome r = ledgpair({"show", dir.path(), "1010"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "You should purge zero entries\n");
}

TEST_F(CliTest, RefusedAccountsChangeNoFile) {
    const auto before = snapshot();
    // Three ways to be refused: a number the chart does not have, an empty argument, and a number
    // with a stray letter after it. All give status 2 with nothing on stdout, so a script never
    // takes a refusal for an empty worksheet.
    for (const std::string account : {"9999", "", "1030x"}) {
        const Outcome r = ledgpair({"show", dir.path(), account});
        EXPECT_EQ(r.status, 2) << account;
        EXPECT_EQ(r.out, "") << account;
        EXPECT_EQ(snapshot(), before) << account;
    }
    EXPECT_EQ(ledgpair({"show", dir.path(), "9999"}).err, "ledgpair: INVALID ACCOUNT: the chart of accounts has no account 9999\n");
    EXPECT_EQ(ledgpair({"show", dir.path(), ""}).err, "ledgpair: no account number given\n");
    // `apply` gets a valid operation on stdin here, so the account alone is the reason for the
    // refusal, and the comparison below shows that no worksheet was started for it.
    EXPECT_EQ(ledgpair({"apply", dir.path(), "9999"}, "add\tbank\t1\tx\t1\n").status, 2);
    EXPECT_EQ(snapshot(), before);

    // An account whose stem no file name may hold names no file to look at,
    // not even the one its path would reach.
    std::filesystem::create_directory(dir.file("BAx"));
    std::ofstream(dir.file("BAx/h")) << "x";
    // `BA` joined to the account `x/h` spells the path of this file. It is held without sharing so
    // that an attempt to open it would be noticed: a held file is otherwise reported as in use
    // with status 1, whereas the command has to answer status 2 and INVALID ACCOUNT.
    const platform::FileHandle holder = platform::open_file(dir.path() + "\\BAx\\h", platform::Sharing::none);
    ASSERT_NE(holder, platform::no_file);
    const Outcome reaching = ledgpair({"show", dir.path(), "x/h"});
    platform::close_file(holder);
    EXPECT_EQ(reaching.status, 2);
    EXPECT_EQ(reaching.err, "ledgpair: INVALID ACCOUNT: the chart of accounts has no account x/h\n");
}

// show, accounts and view only look: no file is created, changed or moved,
// also where an account has no worksheet yet or a rewrite was interrupted.
TEST_F(CliTest, ReadOnlyCommandsChangeNothing) {
    const auto before = snapshot();
    // Account 4000 is in the chart but has no worksheet files yet. It shows as two empty sides
    // with balances of 0.00 and status 0, and the snapshot comparison proves that looking did not
    // create the files.
    const Outcome unstarted = ledgpair({"show", dir.path(), "4000"});
    EXPECT_EQ(unstarted.status, 0) << unstarted.err;
    EXPECT_EQ(unstarted.out, "Per Bank\nAdjusted Balance: 0.00\nPer Book\nAdjusted Balance: 0.00\n");
    EXPECT_EQ(ledgpair({"accounts", dir.path()}).status, 0);
    EXPECT_EQ(ledgpair({"show", "--json", dir.path(), "1010"}).status, 0);
    EXPECT_EQ(snapshot(), before);

    // A rewrite that stopped once its new bank data file was complete: the
    // new worksheet is what is shown, and the files stay where they are.
    dir.write("BA1010.data-new", data_file({{"1001", "Rent", "-130.00"}}));
    // The index has to agree with the data file written beside it: key 1001 is found at record 1,
    // the only one there. The empty `rewrite-ready` file marks the new pair as complete.
    dir.write("BA1010.index-new", index_file({{"1001", 1}}));
    dir.write("BA1010.rewrite-ready", {});
    const auto interrupted = snapshot();
    const Outcome shown = ledgpair({"show", dir.path(), "1010"});
    // The new bank file holds no ending balance line, so its only line makes the whole balance,
    // -130.00. The book side has no rewrite pending and still shows 875.00.
    EXPECT_EQ(shown.out, "Per Bank\n" + line("1001", "Rent", "-130.00") + "\nAdjusted Balance: -130.00\nPer Book\n" +
                             line("~~~~~~", "Ending Balance", "875.00") + "\nAdjusted Balance: 875.00\n");
    EXPECT_EQ(snapshot(), interrupted);
}

// What is wrong is said by name, prefixed "ledgpair:", and nothing changes.
TEST_F(CliTest, MessagesNameTheCause) {
    dir.write("not-a-folder", bytes_of("x"));
    TempDir empty;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::string held = dir.path() + "/BA1010";
    const std::vector<Case> cases = {
        {{"show", dir.file("no-such"), "1010"}, 1, "ledgpair: no such directory: " + dir.file("no-such") + "\n"},
        {{"apply", dir.file("not-a-folder"), "1010"}, 1, "ledgpair: not a directory: " + dir.file("not-a-folder") + "\n"},
        {{"accounts", empty.path()}, 1, "ledgpair: no chart of accounts in " + empty.path() + " (" + empty.path() + "/COA.NDX is missing)\n"},
        {{"view", dir.path()}, 1, "ledgpair: cannot show " + dir.path() + ": it is a directory, not a report file\n"},
        {{"view", dir.file("missing.txt")}, 1, "ledgpair: cannot read " + dir.file("missing.txt") + ": No such file or directory\n"},
        {{"apply", dir.path(), "1010", dir.file("missing.tsv")}, 1,
         "ledgpair: cannot read " + dir.file("missing.tsv") + ": No such file or directory\n"},
    };
    // Taken after the stray file has been made and before any command runs, so one snapshot serves
    // both the cases below and the held files after them.
    const auto before = snapshot();
    for (const auto& c : cases) {
        const Outcome r = ledgpair(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(snapshot(), before) << c.args[0] << " " << c.args[1];
    }

    // A file of the company held by another program (this test process):
    // after the wait it is "in use", whose file it is said, and nothing changes.
    struct Held {
        const char* file;
        std::string look;    // what show and report say
        std::string change;  // what apply says
    };
    const std::string in_use = " is in use by another program";
    const Held held_cases[] = {
        {"BA1010", "ledgpair: account 1010" + in_use + "\n", "ledgpair: account 1010" + in_use + "; nothing was changed\n"},
        {"BA1010.lock", "ledgpair: account 1010" + in_use + "\n", "ledgpair: account 1010" + in_use + "; nothing was changed\n"},
        {"COA.NDX", "ledgpair: " + dir.file("COA.NDX") + in_use + "\n", "ledgpair: " + dir.file("COA.NDX") + in_use + "; nothing was changed\n"},
        {"gltran", "ledgpair: " + dir.file("gltran") + in_use + "\n", "ledgpair: " + dir.file("gltran") + in_use + "; nothing was changed\n"},
    };
    for (const Held& h : held_cases) {
        const std::string name = dir.path() + "\\" + h.file;
        // The lock file and the data files are held by different means, and each needs its own way
        // of letting go: `take_lock_file` pairs with `release_lock_file`, which also needs the
        // name, and `open_file` pairs with `close_file`.
        const bool lock = std::string(h.file).ends_with(".lock");
        const platform::FileHandle holder = lock ? platform::take_lock_file(name) : platform::open_file(name, platform::Sharing::none);
        ASSERT_NE(holder, platform::no_file);
        // Taken again under the hold, because taking a lock can itself add a file to the folder.
        // The commands are compared with this state, and the folder is compared with `before` once
        // the hold is released.
        const auto held_state = snapshot();
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"show", "--wait", "0", dir.path(), "1010"}, {"report", "--wait", "0.05", dir.path(), "1010", "--date", "x"}}) {
            const Outcome r = ledgpair(args);
            EXPECT_EQ(r.status, 1) << h.file << " " << args[0];
            EXPECT_EQ(r.err, h.look) << h.file << " " << args[0];
        }
        // Only `apply` adds "nothing was changed" to its message, since `show` and `report` have
        // no worksheet changes to disclaim. A wait of 0 keeps the test from sitting through the
        // normal wait for a file that will not be let go.
        const Outcome r = ledgpair({"apply", "--wait", "0", dir.path(), "1010"}, "add\tbank\t1002\tPhone\t-1.00\n");
        EXPECT_EQ(r.status, 1) << h.file;
        EXPECT_EQ(r.err, h.change) << h.file;
        EXPECT_EQ(snapshot(), held_state) << h.file;
        if (lock) {
            platform::release_lock_file(holder, name);
        } else {
            platform::close_file(holder);
        }
        EXPECT_EQ(snapshot(), before) << h.file;
    }
}

// A file or the account held for a moment is waited for, not taken for a
// missing account: the command goes on once the other program lets go.
TEST_F(CliTest, AHoldOfAMomentIsWaitedFor) {
    for (const char* file : {"COA.NDX", "BA1010.IDX", "BA1010.lock"}) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // The hold is taken in a child process because it must end while the command is running,
        // and this process is then blocked inside `ledgpair()`.
        const pid_t holder = fork();
        if (holder == 0) {
            const std::string name = dir.path() + "\\" + file;
            const bool lock = std::string(file).ends_with(".lock");
            const platform::FileHandle h = lock ? platform::take_lock_file(name) : platform::open_file(name, platform::Sharing::none);
            const char held = h != platform::no_file ? 'y' : 'n';
            (void)!write(ready[1], &held, 1);
            // The hold outlasts the start of the command but has to stay shorter than its default
            // wait, as no `--wait` is given below. Lengthening it past that wait would turn the
            // expected success into an "in use" failure.
            usleep(300 * 1000);
            // A lock is released by name, while the opened files are simply let go when the
            // process ends.
            if (lock) platform::release_lock_file(h, name);
            // `_exit` leaves without running exit handlers or flushing stdio buffers, which the
            // child has as copies of the test program's own.
            _exit(0);
        }
        char held = 0;
        // Blocks until the child has reported its hold. Without this the command could run first,
        // find the file free and pass without having waited for anything.
        ASSERT_EQ(read(ready[0], &held, 1), 1);
        close(ready[0]);
        close(ready[1]);
        ASSERT_EQ(held, 'y') << file;
        const Outcome r = ledgpair({"apply", dir.path(), "1010"}, "add\tbank\t1002\tPhone\t-1.00\n");
        int status = 0;
        waitpid(holder, &status, 0);
        EXPECT_EQ(r.status, 0) << file << ": " << r.err;
        EXPECT_NE(ledgpair({"show", dir.path(), "1010"}).out.find(line("1002", "Phone", "-1.00")), std::string::npos) << file;
        write_side(dir, "BA", "1010", {{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-125.00"}});
    }
}

TEST_F(CliTest, HelpAndVersionOnStdoutUsageErrorsOnStderr) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_starts;  // empty: no output on stdout
        std::string err_has;     // empty: no output on stderr
    };
    // Help and version requests give status 0 and write only to stdout; usage errors give status 2
    // and write only to stderr. The expected version is spelled out here, so a new version number
    // needs a change in this table too.
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Bank reconciliation for the general ledger", ""},
        {{"-h"}, 0, "Bank reconciliation for the general ledger", ""},
        {{"help"}, 0, "Bank reconciliation for the general ledger", ""},
        {{"help", "apply"}, 0, "Work an account's worksheet", ""},
        {{"apply", "--help"}, 0, "Work an account's worksheet", ""},
        {{"--version"}, 0, "ledgpair 3.0.0\n", ""},
        {{}, 2, "", "ledgpair: A subcommand is required\nUsage: ledgpair"},
        {{"frobnicate"}, 2, "", "ledgpair: unknown command \"frobnicate\"; 'ledgpair --help' lists them\n"},
        {{"help", "frobnicate"}, 2, "", "ledgpair: no command frobnicate"},
        {{"show", dir.path()}, 2, "", "ledgpair: ACCOUNT is required\nUsage: ledgpair show [OPTIONS] DIR ACCOUNT"},
        {{"report", dir.path(), "1010", "--frob"}, 2, "", "--frob\nUsage: ledgpair report"},
        {{"show", "--frob", dir.path(), "1010"}, 2, "", "--frob\nUsage: ledgpair show"},
        {{"view"}, 2, "", "Usage: ledgpair view"},
    };
    for (const auto& c : cases) {
        const Outcome r = ledgpair(c.args);
        // Labels a failure with at most the first two arguments. The empty check matters because
        // one case has no arguments at all, and `args[0]` would then read past the end.
        const std::string args = c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(r.status, c.status) << args;
        if (c.out_starts.empty()) {
            EXPECT_EQ(r.out, "") << args;
        } else {
            EXPECT_TRUE(r.out.starts_with(c.out_starts)) << args << ": " << r.out;
        }
        if (c.err_has.empty()) {
            EXPECT_EQ(r.err, "") << args;
        } else {
            EXPECT_NE(r.err.find(c.err_has), std::string::npos) << args << ": " << r.err;
        }
    }
    EXPECT_NE(ledgpair({"--help"}).out.find("apply"), std::string::npos);
    // The manual page tells of the same version.
    std::ifstream page(MANUAL_PAGE);
    std::string heading;
    std::getline(page, heading);
    // The adjacent literals are joined by the compiler, so the version macro must itself be a
    // string literal. The page's first line has to carry the program's name and version inside one
    // pair of quotes.
    EXPECT_NE(heading.find("\"ledgpair " LEDGPAIR_VERSION_TEXT "\""), std::string::npos) << heading;
}

// Text in and out is UTF-8; the files keep it in the window's code page.
TEST_F(CliTest, TextIsUtf8OutsideAndWindows1252InTheFiles) {
    const Outcome r = ledgpair({"apply", dir.path(), "1010"}, "add\tbank\tCAFÉ\tCafé Müller €5\t-5.00\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes data = dir.read("BA1010");
    const std::string stored(data.begin(), data.end());
    // In Windows-1252 É is C9, é is E9, ü is FC and € is 80, one byte each, and the key is padded
    // to six of them. The literal is split before the 5 because a hex escape takes every hex digit
    // that follows and would read `\x805` as one number.
    EXPECT_NE(stored.find("CAF\xC9  Caf\xE9 M\xFCller \x80" "5"), std::string::npos);
    // Columns are counted in characters, not in UTF-8 bytes: CAFÉ is four characters though five
    // bytes long, so two spaces of padding and one between the columns follow it.
    EXPECT_NE(ledgpair({"show", dir.path(), "1010"}).out.find("CAFÉ   Café Müller €5"), std::string::npos);

    const auto before = worksheet_files(dir);
    // The ë exists in Windows-1252 but the two Japanese characters do not. The line is refused as
    // a whole, with its place in the input named, and nothing is stored with substitutes.
    const Outcome refused = ledgpair({"apply", dir.path(), "1010"}, "add\tbank\t1005\tZoë 日本\t-5.00\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "ledgpair: stdin:1: description \"Zoë 日本\" holds a character the files' code page (Windows-1252) does not have\n"
                           "ledgpair: nothing was changed\n");
    EXPECT_EQ(worksheet_files(dir), before);
    EXPECT_EQ(ledgpair({"apply", dir.path(), "1010"}, "add\tbank\t1005\t\xFF\xFE\t-5.00\n").status, 1);  // not UTF-8 at all
    EXPECT_EQ(worksheet_files(dir), before);
}

// The same steps done through the window's logic, in this process.
void through_the_window(const std::string& folder) {
    using namespace controls;
    // Clears what an earlier test left in the process-wide state before the window is attached.
    // The steps below must stay in the same order as the text that
    // `ApplyWritesWhatTheWindowWrites` gives to `apply`, since the resulting files are compared
    // byte for byte.
    reset_module();
    headless::attach_main_window(window::main_window_layout(folder, 32, 1024), window::main_window_handlers());
    headless::show_main_window();
    ASSERT_EQ(open_account_in(folder, "1010"), worksheet::OpenResult::opened);
    // Relies on the key, description and amount boxes having consecutive control numbers on both
    // sides. Enter then submits the three as one line, as an `add` operation does.
    auto entry = [](int first, const char* key, const char* description, const char* amount) {
        headless::type(first, key);
        headless::type(first + 1, description);
        headless::type(first + 2, amount);
        headless::press_enter();
    };
    entry(bank_key_box, "1002", "Phone bill", "-42.10");
    entry(bank_key_box, "1001", "Rent cleared", "/-125.50");
    entry(book_key_box, "ADJ", "Fee", "-1.00");
    // The answer is queued before the double click because the question comes up within that call.
    // Answering yes deletes the line, which matches `delete book ADJ`.
    headless::queue_message_answer(platform::id_yes);
    headless::double_click_row(book_list, 3);  // the book side's ADJ line, after the cleared check's difference
    headless::choose_menu(commands::bank_ending_balance);
    headless::type(bank_amount_box, "990.00");
    headless::press_enter();
    // Nothing is typed before Enter, so the amount the command offers is accepted, just as
    // `ending-book` stands without an amount in the text.
    headless::choose_menu(commands::book_ending_balance);
    headless::press_enter();
    // The import asks twice, for a yes and for the journal, and both answers have to be waiting
    // before the menu command is chosen.
    headless::queue_message_answer(platform::id_yes);
    headless::queue_input_answer("CD");
    headless::choose_menu(commands::update_bank_side);
    headless::close_window();
    worksheet::close_account();
    headless::detach_main_window();
}

// Two fronts over one core: the same steps leave the same bytes.
TEST_F(CliTest, ApplyWritesWhatTheWindowWrites) {
    TempDir window_copy;
    ASSERT_TRUE(demo::write_ledger(window_copy.path(), company));
    // These two sides are the start to which the loop below also returns `dir`. If one is changed,
    // the other must be too, or the byte comparison fails for a reason that has nothing to do with
    // the two fronts.
    write_side(window_copy, "BA", "1010", {{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-125.00"}});
    write_side(window_copy, "BO", "1010", {{"~~~~~~", "", "875.00"}});
    through_the_window(window_copy.path());

    const std::string steps =
        "add\tbank\t1002\tPhone bill\t-42.10\n"
        "add\tbank\t1001\tRent cleared\t/-125.50\n"
        "add\tbook\tADJ\tFee\t-1.00\n"
        "delete\tbook\tADJ\n"
        "ending-bank\t990.00\n"
        "ending-book\n"
        "import\tCD\n";
    // `--as-typed` and the default must each leave the same bytes as the window did, while the dry
    // run in between must leave the files alone. The empty string stands for no option and is not
    // passed on, as it would otherwise arrive as an argument of its own.
    for (const char* mode : {"--as-typed", "--dry-run", ""}) {
        std::vector<std::string> args{"apply", dir.path(), "1010"};
        if (*mode != '\0') args.push_back(mode);
        const auto before = worksheet_files(dir);
        const Outcome r = ledgpair(args, steps);
        EXPECT_EQ(r.status, 0) << mode << r.err;
        EXPECT_EQ(r.err, "") << mode;
        if (std::string(mode) == "--dry-run") {
            // The seven operations are the seven input lines, and the dry run works out the same
            // balances as a real one: 847.91 - 2484.25 = -1636.34.
            EXPECT_EQ(r.out, "brought in 2 checks of journal CD\nchecked 7 operations to account 1010 (dry run: nothing written): bank 847.91, book 2484.25, "
                             "difference -1636.34, not reconciled\n");
            EXPECT_EQ(worksheet_files(dir), before);
            continue;
        }
        EXPECT_EQ(r.out, "brought in 2 checks of journal CD\napplied 7 operations to account 1010: bank 847.91, book 2484.25, difference -1636.34, not reconciled\n");
        EXPECT_EQ(worksheet_files(dir), worksheet_files(window_copy)) << mode;
        // Back to the start for the next mode.
        write_side(dir, "BA", "1010", {{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-125.00"}});
        write_side(dir, "BO", "1010", {{"~~~~~~", "", "875.00"}});
    }
}

// The window and the command line never work one account at once: while
// the window has it open, a command says it is in use and changes nothing;
// an account a command holds opens in the window empty, and nothing is
// written back over the command's work.
TEST_F(CliTest, TheWindowAndTheCommandLineKeepEachOtherOut) {
    reset_module();
    headless::attach_main_window(window::main_window_layout(dir.path(), 32, 1024), window::main_window_handlers());
    headless::show_main_window();
    ASSERT_EQ(open_account_in(dir.path(), "1010"), worksheet::OpenResult::opened);
    ASSERT_TRUE(worksheet::state().may_write_back);
    const auto open_in_window = snapshot();
    // The window in this process keeps the account open while the commands run as separate
    // processes. Both a changing and a reading command have to give way.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"apply", "--wait", "0", dir.path(), "1010"}, {"show", "--wait", "0", dir.path(), "1010"}}) {
        const Outcome r = ledgpair(args, "add\tbank\t1002\tPhone\t-1.00\n");
        // The window holds the ledger's files too: the first the command needs is the one it names.
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find(" is in use by another program"), std::string::npos) << r.err;
    }
    EXPECT_EQ(snapshot(), open_in_window);
    headless::close_window();
    worksheet::close_account();
    headless::detach_main_window();
    // Closing the account must take the lock file away as well, otherwise the account would stay
    // barred after the window has gone.
    EXPECT_FALSE(dir.exists("BA1010.lock"));

    // Now another program has the account: the window waits, then shows it
    // empty and writes nothing back.
    const std::string lock = dir.path() + "\\BA1010.lock";
    // `ready` carries the child's report that it has the lock, and `done` carries the signal to
    // let go. A signal is used in place of a timed sleep because the hold must last through the
    // whole window session below.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const platform::FileHandle h = platform::take_lock_file(lock);
        const char held = h != platform::no_file ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        char go = 0;
        (void)!read(done[0], &go, 1);
        platform::release_lock_file(h, lock);
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    const auto before = worksheet_files(dir);
    reset_module();
    headless::attach_main_window(window::main_window_layout(dir.path(), 32, 1024), window::main_window_handlers());
    headless::show_main_window();
    ASSERT_EQ(open_account_in(dir.path(), "1010"), worksheet::OpenResult::opened);
    // Opening still reports `opened` although the account is held elsewhere. This flag is what
    // tells the two cases apart, and it must stay false so that the empty worksheet is not written
    // over the real one.
    EXPECT_FALSE(worksheet::state().may_write_back);
    EXPECT_TRUE(worksheet::state().bank.lines.empty());
    // Enters a line in the worksheet that may not be written back, so that closing the window has
    // something it could wrongly save. The comparison at the end shows that it did not reach the
    // files.
    headless::type(controls::bank_key_box, "1003");
    headless::type(controls::bank_key_box + 1, "Typed meanwhile");
    headless::type(controls::bank_key_box + 2, "-9.00");
    headless::press_enter();
    headless::close_window();
    worksheet::close_account();
    headless::detach_main_window();
    (void)!write(done[1], "x", 1);
    int status = 0;
    // The child is collected before the files are compared, so its lock has been released by then
    // and it is not left behind as a zombie.
    waitpid(holder, &status, 0);
    for (const int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
    EXPECT_EQ(worksheet_files(dir), before);
}

TEST_F(CliTest, ReportWritesTheFileThePrintCommandWrites) {
    const Outcome r = ledgpair({"report", dir.path(), "1010", "--date", "Q4 2026"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "wrote " + dir.path() + "/ledgpair.txt: 1 page\n");
    const Bytes written = dir.read("ledgpair.txt");

    // The print command in this process, with the same date typed; only it
    // pauses before writing, for the printing libraries.
    reset_module();
    headless::reset_printing();
    // Both resets come before the print command so that the list of pauses checked below holds
    // only what this test causes.
    headless::reset_system();
    ASSERT_EQ(open_account_in(dir.path(), "1010"), worksheet::OpenResult::opened);
    headless::queue_input_answer("Q4 2026");
    report::print_reconciliation(dir.path());
    EXPECT_EQ(dir.read("ledgpair.txt"), written);
    EXPECT_EQ(headless::pauses(), std::vector<unsigned>{report::print_pause_ms});
    // Writes the file a second time with the pause switched off. The count of pauses stays at 1,
    // which shows that only the print command's own run waited.
    ASSERT_TRUE(report::write_reconciliation_file(dir.path(), "Q4 2026", report::Pause::none));
    EXPECT_EQ(headless::pauses().size(), 1u);
    common::close_all_files();
    EXPECT_EQ(dir.read("ledgpair.txt"), written);
    EXPECT_NE(std::string(written.begin(), written.end()).find("Q4 2026"), std::string::npos);
}

// As the print command offers it: today, as MM-DD-YYYY.
TEST_F(CliTest, AReportIsDatedTodayUnlessADateIsGiven) {
    const auto today = [] {
        const std::time_t now = std::time(nullptr);
        char text[16];
        std::strftime(text, sizeof text, "%m-%d-%Y", std::localtime(&now));
        return std::string(text);
    };
    // The date is read on both sides of the run because midnight may pass in between. A report
    // started on 12-31 may carry that date or 01-01 of the next year, and either is accepted.
    const std::string before = today();
    ASSERT_EQ(ledgpair({"report", dir.path(), "1010"}).status, 0);
    const std::string after = today();
    const Bytes written = dir.read("ledgpair.txt");
    const std::string text(written.begin(), written.end());
    EXPECT_TRUE(text.find(before) != std::string::npos || text.find(after) != std::string::npos) << text;
}

TEST_F(CliTest, ReportPrintsOnTheStandInPrinter) {
    const Outcome r = ledgpair({"report", dir.path(), "1010", "--date", "11-30-2026", "--print"});
    EXPECT_EQ(r.status, 0) << r.err;
    // With `--print`, stdout has the usual line followed by the printed pages, which must match
    // what `view` makes of the same file. The expected text is built after the report has run, so
    // `view` reads the file just written.
    EXPECT_EQ(r.out, "wrote " + dir.path() + "/ledgpair.txt: 1 page\n" + ledgpair({"view", dir.file("ledgpair.txt")}).out);
    EXPECT_NE(r.out.find("ADJUSTED BALANCE:"), std::string::npos);
}

TEST_F(CliTest, ViewShowsATwoPageReport) {
    std::vector<Rec> many{{"~~~~~~", "", "1000.00"}};
    // Sixty checks and the ending balance make 61 bank lines, enough to run the report on to a
    // second page.
    for (int i = 0; i < 60; ++i) many.push_back({std::to_string(2000 + i), "Check", "-1.00"});
    write_side(dir, "BA", "1010", many);
    EXPECT_EQ(ledgpair({"report", dir.path(), "1010", "--date", "12-01-2026"}).out, "wrote " + dir.path() + "/ledgpair.txt: 2 pages\n");
    const Outcome r = ledgpair({"view", dir.file("ledgpair.txt")});
    EXPECT_EQ(r.status, 0);
    const Bytes report = dir.read("ledgpair.txt");
    // A dash makes `view` read the report from stdin, and the result must not depend on where the
    // bytes came from.
    EXPECT_EQ(ledgpair({"view", "-"}, std::string(report.begin(), report.end())).out, r.out);
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    const std::string rule = [] {
        std::string s;
        // The rule is built by appending because `═` takes three bytes in UTF-8, which the
        // one-character fill of `std::string` cannot hold. The result is 80 columns wide but 240
        // bytes long.
        for (int i = 0; i < 80; ++i) s += "═";
        return s;
    }();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), rule), 2);  // the page break and the end
    const std::string first_date = "12-01-2026" + std::string(61, ' ') + "Page 1";
    const std::string second_date = "12-01-2026" + std::string(61, ' ') + "Page 2";
    EXPECT_NE(std::find(lines.begin(), lines.end(), first_date), lines.end()) << r.out;
    EXPECT_NE(std::find(lines.begin(), lines.end(), second_date), lines.end()) << r.out;
    // The text shown must carry no escape bytes, and the check below it makes sure that
    // line-drawing characters arrive as UTF-8.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_NE(r.out.find("│"), std::string::npos);
}

TEST(DemoCompany, WalksThroughToAReconciliation) {
    TempDir dir;
    const std::string folder = dir.file("company");
    ASSERT_EQ(ledgpair({"demo", folder}).status, 0);
    const Outcome again = ledgpair({"demo", folder});
    EXPECT_EQ(again.status, 1);  // never over an existing company
    EXPECT_EQ(again.err, "ledgpair: " + folder + " already holds a company; nothing was changed\n");

    const Outcome accounts = ledgpair({"accounts", folder});
    EXPECT_NE(accounts.out.find("10.20  Cash - Savings"), std::string::npos);
    // The demo's account list must not show entries marked as deleted.
    EXPECT_EQ(accounts.out.find("***DELETED***"), std::string::npos);
    EXPECT_NE(ledgpair({"show", folder, "1010"}).out.find("0987   Metro Electric Oct"), std::string::npos);

    std::ifstream walkthrough(WALKTHROUGH);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function. A file that cannot be opened gives an empty string, which the next check
    // stops before `apply` runs with no steps.
    const std::string steps((std::istreambuf_iterator<char>(walkthrough)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(steps.empty());
    const Outcome applied = ledgpair({"apply", folder, "1010"}, steps);
    EXPECT_EQ(applied.status, 0) << applied.err;
    // Only the end of the output is compared, so lines about imported checks and the balances may
    // change with the walkthrough as long as it still ends at a zero difference.
    EXPECT_TRUE(applied.out.ends_with("difference 0.00, reconciled\n")) << applied.out;
    const auto shown = nlohmann::json::parse(ledgpair({"show", "--json", folder, "1010"}).out);
    EXPECT_EQ(shown["reconciled"], true);

    ASSERT_EQ(ledgpair({"report", folder, "1010", "--date", "11-30-2026"}).status, 0);
    const std::string report = ledgpair({"view", folder + "/ledgpair.txt"}).out;
    // A reconciled account prints its adjusted balance but no DIFFERENCE line, so the absence of
    // that word confirms in the report what `show --json` said above.
    EXPECT_EQ(report.find("DIFFERENCE"), std::string::npos) << report;
    EXPECT_NE(report.find("ADJUSTED BALANCE:"), std::string::npos);
}

}  // namespace
