// Whole print runs over worksheet files on disk, under the headless window
// system, system layer and printing libraries.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/record_file.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/headless/printing_script.h"
#include "platform/headless/system_script.h"
#include "report/print_run.h"
#include "report/spool_command.h"
#include "tests/report/report_text.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/state.h"

namespace {

using namespace testing_support;
using namespace report_testing;

// Reads an expected report in binary mode, so line ends and control bytes compare exactly. A file
// that cannot be opened gives an empty string, which is why the golden test first asserts that the
// text is not empty.
std::string golden(const std::string& name) {
    std::ifstream in(std::string(LEDGPAIR_REPORT_GOLDEN_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The records of one side, bank or book, and the index that gives their order. Index entries count
// data records from 1.
struct SideFiles {
    std::vector<Rec> data;
    std::vector<Idx> index = {};  // empty: index k names data record k
};

// Writes the bank side under the prefix BA and the book side under BO. An empty index is replaced
// by the straight one, so a side with records but no index entries cannot be written through here.
void write_sides(const TempDir& dir, const std::string& stem, const SideFiles& bank, const SideFiles& book) {
    write_side(dir, "BA", stem, bank.data, bank.index.empty() ? straight_index(bank.data) : bank.index);
    write_side(dir, "BO", stem, book.data, book.index.empty() ? straight_index(book.data) : book.index);
}

// Open record files and the headless layer's recorded calls and scripted answers are shared by the
// whole program, so they are cleared around each test. TearDown closes the files before the folder
// member is destroyed.
class PrintRunTest : public ::testing::Test {
protected:
    void SetUp() override { reset_headless(); }
    void TearDown() override {
        common::close_all_files();
        reset_headless();
    }

    // Opens account 1010 on these files (which resets the window system).
    void open(const SideFiles& bank, const SideFiles& book) {
        write_sides(dir, "1010", bank, book);
        open_worksheet(dir, "1010");
    }

    TempDir dir;
};

// Both sides have two entries besides the ending balance and add up to 1100.00: here 1000.00 -
// 150.00 + 250.00, on the book side 1100.00 - 10.50 + 10.50.
const SideFiles equal_bank{{{"~~~~~~", "Statement", "1000.00"},
                            {"101", "Check to Acme Supply Co", "-150.00"},
                            {"DP0115", "Deposit in transit", "250.00"}}};
const SideFiles equal_book{{{"~~~~~~", "whatever", "1100.00"},
                            {"SC0301", "Service charge", "-10.50"},
                            {"INT031", "Interest earned", "10.50"}}};

struct GoldenCase {
    const char* golden;
    const char* account;
    SideFiles bank, book;
};

TEST_F(PrintRunTest, WritesTheReportByteForByte) {
    // In bank_longer the index starts with data record 3, the balance of 500.00, and the sides
    // come to 450.00 and 449.99. In book_longer the bank has no ending balance and comes to 75.00.
    // The book starts from 100.00, leaving out the 7.00, but its entry C counts as 5.25, so it
    // comes to 100.00 + 10.00 + 0.00 + 5.25 - 40.24 = 75.01.
    const GoldenCase cases[] = {
        {"equal_sides.txt", "1010", equal_bank, equal_book},
        // Data records in another order than the index, which is followed.
        {"bank_longer.txt", "10.10",
         {{{"DP0115", "Deposit in transit", "30.00"}, {"0", "Returned item", "20.00"}, {"~~~~~~", "", "500.00"},
           {"101", "Check to Acme", "-100.00"}},
          {{"~~~~~~", 3}, {"101", 4}, {"0", 2}, {"DP0115", 1}}},
         {{{"~~~~~~", "", "400.00"}, {"DEP", "Deposit", "49.99"}}}},
        // The ending balance takes the amount field alone; entries add both.
        {"book_longer.txt", "1010",
         {{{"1002", "Voided check", "0.00"}, {"DP0301", "Deposit", "75.00"}}},
         {{{"A", "Correction", "10.00"}, {"~~~~~~", "Ending Balance", "100.00", "7.00"}, {"B", "Nothing", "0.00"},
           {"C", "Interest", "5.00", "0.25"}, {"D", "Check printed twice", "-40.24"}}}},
        {"cut_amounts.txt", "1010",
         {{{"~~~~~~", "", "1234567.89"}, {"102", "Large check", "-123456.78"}}},
         {{{"X", "Large deposit", "1234567.89"}}}},
    };
    for (const auto& c : cases) {
        TempDir fresh;
        // Account 10.10 has its files under the stem 10$10, with the dot replaced. Making one
        // operand a std::string compares the text and not the two pointers.
        write_sides(fresh, c.account == std::string("10.10") ? "10$10" : c.account, c.bank, c.book);
        open_worksheet(fresh, c.account);
        const std::string expected = golden(c.golden);
        ASSERT_FALSE(expected.empty()) << c.golden;
        const std::string report = print(fresh);
        // The report holds control bytes that do not show in plain text, so a mismatch also prints
        // it in hex.
        EXPECT_EQ(report, expected) << c.golden << "\n" << hex(bytes_of(report));
        // The record files must be closed before the next case opens the account from another
        // folder.
        common::close_all_files();
    }
}

TEST_F(PrintRunTest, AsksForTheDateWithTodayAsDefault) {
    struct DateCase {
        platform::LocalDate today;
        const char* shown;
    };
    // Month and day are padded to two digits: 2004, 3, 7 is offered as 03-07-2004.
    const DateCase cases[] = {{{2004, 3, 7}, "03-07-2004"}, {{1999, 12, 31}, "12-31-1999"}, {{2010, 10, 1}, "10-01-2010"}};
    for (const auto& c : cases) {
        headless::reset();
        headless::set_local_date(c.today);
        // An empty date cancels the run, so the box is all that happens and no account needs to be
        // open.
        print(dir, "");
        ASSERT_EQ(headless::input_boxes().size(), 1u) << c.shown;
        EXPECT_EQ(headless::input_boxes()[0].caption, "Print Bank Reconcilliation");
        EXPECT_EQ(headless::input_boxes()[0].prompt, "Report Date");
        EXPECT_EQ(headless::input_boxes()[0].initial, c.shown);
    }
}

TEST_F(PrintRunTest, TheDateIsPrintedAsTypedOnEveryPage) {
    SideFiles bank;
    // Sixty entries do not fit on one page, so the date has to appear in a second heading as well.
    for (int k = 0; k < 60; ++k) bank.data.push_back({std::to_string(100 + k), "Check", "-1.00"});
    open(bank, {});
    const auto lines = lines_of(print(dir, "Q4 2004"));
    int pages = 0;
    // Adding 3 to k, rather than taking 3 from the unsigned size, keeps the bound right for a
    // report of fewer than three lines.
    for (std::size_t k = 0; k + 3 < lines.size(); ++k) {
        if (lines[k] != heading_start) continue;
        ++pages;
        // The date stands three lines below the start of the heading, after three control bytes.
        // Text that is no date at all passes through unchanged. The escape \x24 ends at Q, which
        // is not a hex digit.
        EXPECT_EQ(lines[k + 3], "\x1B\x6A\x24Q4 2004") << "page " << pages;
    }
    EXPECT_EQ(pages, 2);
}

std::string read_whole(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the report file looked like at the moments the run paused and picked a printer.
struct Seen {
    // Set before the run, because the callbacks get nothing but a pointer to this struct.
    std::string report_name;
    std::vector<std::string> at_pause;
    std::vector<std::string> at_pick;
    bool closed_at_pick = false;
};

TEST_F(PrintRunTest, EmptiesWaitsWritesClosesThenPrints) {
    open(equal_bank, equal_book);
    // With old text in place, an empty file at the pause shows that the run has already cleared
    // it.
    dir.write("ledgpair.txt", bytes_of("an older and longer report"));
    Seen seen{dir.file("ledgpair.txt"), {}, {}, false};
    // The callbacks are lambdas without captures that reach their results through the context
    // pointer, so `seen` has to outlive the print call.
    headless::on_pause(
        [](void* context, unsigned) {
            auto& s = *static_cast<Seen*>(context);
            s.at_pause.push_back(read_whole(s.report_name));
        },
        &seen);
    headless::on_pick_printer(
        [](void* context) {
            auto& s = *static_cast<Seen*>(context);
            s.at_pick.push_back(read_whole(s.report_name));
            // Unshared while written: opening it now succeeds only once it is closed.
            const platform::FileHandle probe = platform::open_file(s.report_name, platform::Sharing::none);
            s.closed_at_pick = probe != platform::no_file;
            // The probe is closed again at once, so that it does not itself hold the report during
            // the rest of the run.
            if (s.closed_at_pick) platform::close_file(probe);
        },
        &seen);

    const std::string report = print(dir, "03-07-2004", "HP*LPT1:*Laser*N");
    EXPECT_EQ(report, golden("equal_sides.txt"));
    // One pause of 300, and no second one later in the run.
    EXPECT_EQ(headless::pauses(), std::vector<unsigned>{300});
    EXPECT_EQ(seen.at_pause, std::vector<std::string>{""}) << "emptied before the pause, written after it";
    EXPECT_EQ(seen.at_pick, std::vector<std::string>{report}) << "complete before the printer is picked";
    EXPECT_TRUE(seen.closed_at_pick);
    EXPECT_EQ(headless::printer_picks(), 1);
    // The command joins the folder, the report name and the fields of the choice: LPT1: loses its
    // colon, and the N in the last field becomes /NP.
    EXPECT_EQ(headless::spool_commands(), std::vector<std::string>{dir.path() + "\\ledgpair.txt,LPT1,Laser,/NP /80"});
    EXPECT_EQ(headless::beeps(), 0);
}

TEST_F(PrintRunTest, CancellingTheDateLeavesTheOldReport) {
    open(equal_bank, equal_book);
    dir.write("ledgpair.txt", bytes_of("old report"));
    // An empty date stands for cancelling. What comes back is the file's content after the run,
    // still the old text, and no pause was recorded, so the run stopped before touching the file.
    EXPECT_EQ(print(dir, "", "HP*LPT1*Laser*N"), "old report");
    EXPECT_EQ(headless::input_boxes().size(), 1u);
    EXPECT_TRUE(headless::pauses().empty());
    EXPECT_EQ(headless::printer_picks(), 0);
    EXPECT_TRUE(headless::spool_commands().empty());
    // Cancelling is not a failure, so there is no beep, unlike the run that finds its report file
    // held.
    EXPECT_EQ(headless::beeps(), 0);
}

TEST_F(PrintRunTest, NoPrinterChosenPrintsNothingAndKeepsTheReport) {
    // A NUL ends the choice, as it would end the command.
    for (const std::string& choice : {std::string(), std::string("\0*LPT1*Laser*N", 14)}) {
        open(equal_bank, equal_book);
        reset_headless();
        if (!choice.empty()) headless::queue_printer_choice(choice);
        EXPECT_EQ(print(dir), golden("equal_sides.txt"));
        // The printer is asked for in both cases. It is the answer that stops the printing, after
        // the report has been written.
        EXPECT_EQ(headless::printer_picks(), 1);
        EXPECT_TRUE(headless::spool_commands().empty());
        EXPECT_EQ(headless::beeps(), 0);
        common::close_all_files();
    }
}

TEST_F(PrintRunTest, ASecondRunReplacesTheWholeFile) {
    open(equal_bank, equal_book);
    // The first report carries a date of 255 characters, so any of it left behind by the second
    // run would break the comparison.
    print(dir, std::string(255, 'D'));
    EXPECT_EQ(print(dir), golden("equal_sides.txt"));
}

TEST_F(PrintRunTest, AReportFileHeldElsewhereIsNeitherWrittenNorPrinted) {
    open(equal_bank, equal_book);
    dir.write("ledgpair.txt", bytes_of("old report"));
    // Sharing::none keeps the run from opening the report file for as long as this handle is open.
    const platform::FileHandle held = platform::open_file(dir.file("ledgpair.txt"), platform::Sharing::none);
    ASSERT_NE(held, platform::no_file);
    EXPECT_EQ(print(dir, "03-07-2004", "HP*LPT1*Laser*N"), "old report");
    platform::close_file(held);
    // A printer choice was queued, yet the picker is never reached: failing to open the file ends
    // the run with a single beep.
    EXPECT_EQ(headless::printer_picks(), 0);
    EXPECT_TRUE(headless::spool_commands().empty());
    EXPECT_EQ(headless::beeps(), 1);
}

TEST_F(PrintRunTest, ASideWhoseOnlyRecordIsAnEntryIsPrintedAndTotalled) {
    // The bank side has no ending balance record and the book side has no records, so both start
    // from 0.00.
    open({{{"101", "Rent", "-150.00"}}}, {});
    const std::string report = print(dir);
    // Lines count from 0 here, so this is the report's fourteenth line, the first one with an
    // entry.
    EXPECT_EQ(lines_of(report)[13], "101    Rent                    -150.00 \xB3");
    EXPECT_EQ(columns(line_starting(report, "TOTAL OUTSTANDING CKS:"), 29, 10), "-150.00");
    EXPECT_EQ(columns(line_starting(report, "ADJUSTED BALANCE:"), 29, 10), "-150.00");
    // The difference is bank less book: -150.00 - 0.00 = -150.00.
    EXPECT_EQ(columns(line_starting(report, filler + "DIFFERENCE"), 71, 10), "-150.00");
}

TEST_F(PrintRunTest, NoAccountOpenGivesAnEmptyReport) {
    // Closing the files and clearing the worksheet state leaves no account for the run to read.
    common::close_all_files();
    worksheet::reset_state();
    const std::string report = print(dir);
    const auto pages = pages_of(report);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].entry_lines, 0);
    // A page without entries is still filled out to its full length, with 22 filler lines.
    EXPECT_EQ(pages[0].fillers, 22);
    const std::string ending = line_starting(report, "       ENDING BALANCE:");
    EXPECT_EQ(columns(ending, 29, 10), "0.00");
    EXPECT_EQ(columns(ending, 71, 10), "0.00");
    // Both sides stand at 0.00, and no DIFFERENCE line is expected when they agree.
    EXPECT_EQ(line_starting(report, filler + "DIFFERENCE"), "");
}

// Index records that name no usable data record leave exactly the report
// the side would give without them.
struct OddIndexCase {
    const char* name;
    // The two indexes differ only in the entries that name no data record, so the expected report
    // comes from a second run and needs no golden file.
    std::vector<Idx> odd;
    std::vector<Idx> plain;
};

TEST_F(PrintRunTest, IndexRecordsNamingNoEntryAreLeftOut) {
    // Records count from 1, so numbers 1 to 3 are usable, and 0, negative numbers and 99 are not.
    // In the last case an ending balance entry naming record 0 must not keep the later one, naming
    // record 1, from being used.
    const std::vector<Rec> data{{"~~~~~~", "", "100.00"}, {"101", "Rent", "-40.00"}, {"DP1", "Deposit", "25.00"}};
    const OddIndexCase cases[] = {
        {"record number 0 after an entry", {{"~~~~~~", 1}, {"101", 2}, {"XX", 0}, {"DP1", 3}},
         {{"~~~~~~", 1}, {"101", 2}, {"DP1", 3}}},
        {"negative record numbers", {{"~~~~~~", 1}, {"101", 2}, {"XX", -1}, {"YY", -32768}, {"DP1", 3}},
         {{"~~~~~~", 1}, {"101", 2}, {"DP1", 3}}},
        {"a record number past the data file", {{"~~~~~~", 1}, {"101", 2}, {"ZZ", 99}, {"DP1", 3}},
         {{"~~~~~~", 1}, {"101", 2}, {"DP1", 3}}},
        {"an ending balance naming nothing before the real one", {{"~~~~~~", 0}, {"101", 2}, {"~~~~~~", 1}, {"DP1", 3}},
         {{"~~~~~~", 1}, {"101", 2}, {"DP1", 3}}},
    };
    for (const auto& c : cases) {
        // Each case is tried on either side alone, since both sides have to skip such entries.
        for (const char* prefix : {"BA", "BO"}) {
            // Each report comes from its own folder and closes its files before returning, so the
            // two runs being compared share no open file.
            auto report_with = [&](const std::vector<Idx>& index) {
                TempDir fresh;
                write_side(fresh, prefix, "1010", data, index);
                open_worksheet(fresh, "1010");
                const std::string report = print(fresh);
                common::close_all_files();
                return report;
            };
            EXPECT_EQ(report_with(c.odd), report_with(c.plain)) << c.name << " " << prefix;
        }
    }
}

TEST_F(PrintRunTest, DamagedWorksheetFilesStillGiveAWholeReport) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(20040307);
    // Apart from 0, the sizes break off inside a record: 52 * 7 + 13 = 377 bytes is seven times 52
    // with 13 left over, and 51 is one byte short of 52. The index sizes do the same with 8.
    for (const std::size_t data_size : {0u, 51u, 52u * 7 + 13, 4000u}) {
        for (const std::size_t index_size : {3u, 8u * 9 + 4, 8u * 700 + 5}) {
            TempDir fresh;
            for (const char* prefix : {"BA", "BO"}) {
                Bytes data(data_size), index(index_size);
                // Each draw is 32 bits wide, and the cast keeps the low 8.
                for (auto& b : data) b = static_cast<std::uint8_t>(random());
                for (auto& b : index) b = static_cast<std::uint8_t>(random());
                fresh.write(std::string(prefix) + "1010", data);
                fresh.write(std::string(prefix) + "1010.IDX", index);
            }
            open_worksheet(fresh, "1010");
            const std::string report = print(fresh);
            // Random records make the middle of the report unpredictable, so only its start and
            // its end are checked: a closing rule of 39 + 1 + 40 = 80 characters, then a form feed
            // on a line of its own.
            EXPECT_TRUE(report.starts_with(heading_start)) << data_size << " " << index_size;
            EXPECT_TRUE(report.ends_with(std::string(39, '\xC4') + "\xC1" + std::string(40, '\xC4') + "\r\n\x0C\r\n"))
                << data_size << " " << index_size;
            common::close_all_files();
        }
    }
}

struct SpoolCase {
    const char* choice;
    const char* command_after_file_name;
};

// The command is built from its two arguments alone, so no fixture or worksheet is needed.
TEST(SpoolCommandTest, BuiltFromTheFieldsOfThePrinterChoice) {
    // The choice is split at each *. The second field loses its outer spaces and then one colon,
    // so " LPT2: " gives LPT2 and "LPT1::" gives LPT1:. The third is kept as it is, spaces
    // included. Only a fourth field of exactly N gives /NP; n, NO and N after a space do not.
    // Missing fields count as empty, and the first and any fifth are ignored.
    const SpoolCase cases[] = {
        {"HP*LPT1:*Laser*N", "LPT1,Laser,/NP /80"},
        {"HP*LPT1*Laser*N", "LPT1,Laser,/NP /80"},
        {"HP* LPT2 *Laser*N", "LPT2,Laser,/NP /80"},
        {"HP* LPT2: *Laser*N", "LPT2,Laser,/NP /80"},
        {"HP*LPT1::*Laser*N", "LPT1:,Laser,/NP /80"},
        {"HP*\\\\server\\queue*Laser*N", "\\\\server\\queue,Laser,/NP /80"},
        {"HP*LPT1*Laser*n", "LPT1,Laser, /80"},
        {"HP*LPT1*Laser*NO", "LPT1,Laser, /80"},
        {"HP*LPT1*Laser* N", "LPT1,Laser, /80"},
        {"HP*LPT1*Laser*N*more", "LPT1,Laser,/NP /80"},
        {"HP*LPT1* Field 3 as is *N", "LPT1, Field 3 as is ,/NP /80"},
        {"HP*LPT1*Laser", "LPT1,Laser, /80"},
        {"HP*LPT1", "LPT1,, /80"},
        {"HP", ",, /80"},
        {"***N", ",,/NP /80"},
        {"x*LPT1 & del x*a|b > \"c\"*N", "LPT1 & del x,a|b > \"c\",/NP /80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(report::spool_command("C:\\ACCT", c.choice), std::string("C:\\ACCT\\ledgpair.txt,") + c.command_after_file_name)
            << c.choice;
    }
}

}  // namespace
