// The text-printing library's reading of the spool command, and its choice
// between a raw job and drawn pages.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "hosts/spool_job.h"
#include "report/spool_command.h"

namespace {

using report::read_spool_command;
using namespace std::string_literals;

// One command that must be accepted, with the parts it must be split into. `name` just labels a
// failure and takes no part in the check.
struct Accepted {
    const char* name;
    std::string command;
    std::string file, device, printer;
    bool draw_pages;
};

TEST(SpoolJob, ReadsTheFieldsOfWellFormedCommands) {
    // The expected values settle which comma belongs to what. The path runs to the last
    // `\ledgpair.txt`, so earlier commas, and even an earlier copy of the file's name, stay part
    // of the folder. The printer is the field just before the option, and whatever is left between
    // path and printer is the device: `LPT1:,LPT2:,Pool` gives device `LPT1:,LPT2:` and printer
    // `Pool`. The device may be empty, and blanks around a printer's name are kept.
    const Accepted cases[] = {
        {"option given", R"(C:\ACCT\ledgpair.txt,LPT1,Laser,/NP /80)", R"(C:\ACCT\ledgpair.txt)", "LPT1", "Laser", true},
        {"no option", R"(C:\ACCT\ledgpair.txt,LPT1,Laser, /80)", R"(C:\ACCT\ledgpair.txt)", "LPT1", "Laser", false},
        {"commas in the folder", R"(Z:\tmp\a,b\c,\ledgpair.txt,CUPS:PDF,PDF, /80)", R"(Z:\tmp\a,b\c,\ledgpair.txt)", "CUPS:PDF",
         "PDF", false},
        {"the file's name inside the folder's", R"(C:\x\ledgpair.txt,y\ledgpair.txt,LPT1,Laser,/NP /80)",
         R"(C:\x\ledgpair.txt,y\ledgpair.txt)", "LPT1", "Laser", true},
        {"a pooled printer's ports", R"(C:\A\ledgpair.txt,LPT1:,LPT2:,Pool, /80)", R"(C:\A\ledgpair.txt)", "LPT1:,LPT2:",
         "Pool", false},
        {"no device", R"(C:\A\ledgpair.txt,,Laser, /80)", R"(C:\A\ledgpair.txt)", "", "Laser", false},
        {"blanks kept in the name", R"(C:\A\ledgpair.txt,USB001, HP LaserJet 4 , /80)", R"(C:\A\ledgpair.txt)", "USB001",
         " HP LaserJet 4 ", false},
        {"8-bit folder name", "C:\\B\xFC" "cher\\ledgpair.txt,LPT1,Laser, /80", "C:\\B\xFC" "cher\\ledgpair.txt", "LPT1", "Laser",
         false},
        {"the current drive's root", R"(\ledgpair.txt,LPT1,Laser, /80)", R"(\ledgpair.txt)", "LPT1", "Laser", false},
    };
    for (const auto& c : cases) {
        const auto read = read_spool_command(c.command);
        // The parts mean something only once the command was accepted, so a refusal ends the test
        // here and prints the reader's own reason.
        ASSERT_TRUE(read.ok) << c.name << ": " << read.problem;
        EXPECT_EQ(read.job.file, c.file) << c.name;
        EXPECT_EQ(read.job.device, c.device) << c.name;
        EXPECT_EQ(read.job.printer, c.printer) << c.name;
        EXPECT_EQ(read.job.draw_pages, c.draw_pages) << c.name;
    }
}

struct Refused {
    const char* name;
    // A std::string rather than a C string, because one command has a NUL in its middle. Its `s`
    // literal keeps the bytes after the NUL, where a conversion from `const char*` would stop.
    std::string command;
    std::string problem;
};

TEST(SpoolJob, RefusesMalformedCommandsSayingWhy) {
    const std::string fields = "the command has fewer than four fields";
    const std::string controls = "the command holds control bytes";
    const std::string suffix = "the command does not end in \" /80\"";
    // The exact texts also fix the order of the checks: the command with `\r\n` after it lacks the
    // suffix as well, yet must be reported for its control bytes. A comma inside the folder does
    // not separate fields, so `C:\a,b\ledgpair.txt,Laser, /80` has four pieces between commas and
    // still too few fields.
    const Refused cases[] = {
        {"empty", "", "the command is empty"},
        {"no \" /80\"", R"(C:\A\ledgpair.txt,LPT1,Laser,)", suffix},
        {"\"/80\" without its blank", R"(C:\A\ledgpair.txt,LPT1,Laser,/80)", suffix},
        {"a blank after \" /80\"", R"(C:\A\ledgpair.txt,LPT1,Laser, /80 )", suffix},
        {"only \" /80\"", " /80", fields},
        {"unknown option", R"(C:\A\ledgpair.txt,LPT1,Laser,/XX /80)", "unknown option \"/XX\""},
        {"the option in lower case", R"(C:\A\ledgpair.txt,LPT1,Laser,/np /80)", "unknown option \"/np\""},
        {"the picker's flag, not the option", R"(C:\A\ledgpair.txt,LPT1,Laser,N /80)", "unknown option \"N\""},
        {"no device field", R"(C:\A\ledgpair.txt,Laser, /80)", fields},
        {"no device field, commas in the folder", R"(C:\a,b\ledgpair.txt,Laser, /80)", fields},
        {"the file alone", R"(C:\A\ledgpair.txt, /80)", fields},
        {"another file", R"(C:\A\report.txt,LPT1,Laser, /80)", "the command names no \\ledgpair.txt"},
        {"the file's name in another case", R"(C:\A\LEDGPAIR.TXT,LPT1,Laser, /80)", "the command names no \\ledgpair.txt"},
        {"no folder separator", R"(C:\Aledgpair.txt,LPT1,Laser, /80)", "the command names no \\ledgpair.txt"},
        {"no printer name", R"(C:\A\ledgpair.txt,LPT1,, /80)", "the command names no printer"},
        {"a line feed in the name", "C:\\A\\ledgpair.txt,LPT1,Laser\n, /80", controls},
        {"a tab in the folder", "C:\\A\tB\\ledgpair.txt,LPT1,Laser, /80", controls},
        {"a NUL inside", "C:\\A\\ledgpair.txt\0,LPT1,Laser, /80"s, controls},
        {"DEL in the device", "C:\\A\\ledgpair.txt,LPT\x7F,Laser, /80", controls},
        {"a line end after the command", "C:\\A\\ledgpair.txt,LPT1,Laser, /80\r\n", controls},
        {"an escape sequence", "C:\\A\\ledgpair.txt,LPT1,\x1B" "E, /80", controls},
    };
    for (const auto& c : cases) {
        const auto read = read_spool_command(c.command);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_EQ(read.problem, c.problem) << c.name;
    }
}

// Whatever the module builds from a printer choice, the library reads back.
TEST(SpoolJob, ReadsBackWhatTheModuleBuilds) {
    struct Case {
        std::string folder, choice;
        std::string device, printer;
        bool draw_pages;
    };
    // The parts of a choice stand between asterisks. The device loses its outer blanks and its
    // closing colon, so `LPT1: ` becomes `LPT1`, while the colon inside `CUPS:PDF` stays. Of the
    // flags here just the exact `N` asks for drawn pages; `n`, `NO` and an empty one do not.
    const Case cases[] = {
        {R"(C:\ACCT)", "1*LPT1: *Laser*N", "LPT1", "Laser", true},
        {R"(Z:\tmp\a,b)", "1*CUPS:PDF*PDF*", "CUPS:PDF", "PDF", false},
        {R"(Z:\tmp\ledgpair.txt,x)", "1*CUPS:Text_Only*Text_Only*n", "CUPS:Text_Only", "Text_Only", false},
        {R"( C:\ACCT )", "1* COM2 *Serial Printer*NO", "COM2", "Serial Printer", false},
    };
    for (const auto& c : cases) {
        const auto read = read_spool_command(report::spool_command(c.folder, c.choice));
        ASSERT_TRUE(read.ok) << c.choice << ": " << read.problem;
        // The folder must come back byte for byte, with the blanks around ` C:\ACCT ` and the
        // `ledgpair.txt,` inside another one. Stopping at the first match of the file's name would
        // cut that second path short.
        EXPECT_EQ(read.job.file, c.folder + R"(\ledgpair.txt)") << c.choice;
        EXPECT_EQ(read.job.device, c.device) << c.choice;
        EXPECT_EQ(read.job.printer, c.printer) << c.choice;
        EXPECT_EQ(read.job.draw_pages, c.draw_pages) << c.choice;
    }
}

TEST(SpoolJob, RawTextGoesOnlyToTextOnlyDriversAndPrinterPorts) {
    struct Case {
        const char* driver;
        const char* port;
        bool raw;
    };
    // Either the driver or the port can qualify. A driver does so by a spelling of "text only" in
    // its name, whatever the case or separator. A port needs LPT or COM, a number and at most a
    // closing colon, and in a pooled list each port has to pass: `LPT1:,CUPS:PDF` fails on its
    // second.
    const Case cases[] = {
        {"Generic / Text Only", "USB001", true},
        {"Text_Only", "CUPS:Text_Only", true},  // a CUPS queue under Wine: the driver is the queue's name
        {"my TEXTONLY printer", "", true},
        {"HP LaserJet 4", "LPT1:", true},
        {"HP LaserJet 4", "lpt2", true},
        {"Serial", "COM10:", true},
        {"Pool", "LPT1:,LPT2:", true},
        {"Pool", "LPT1:,CUPS:PDF", false},
        {"Odd", "LPT:", false},
        {"Odd", "LPTX:", false},
        {"Odd", "LPT1:x", false},
        {"PDF", "CUPS:PDF", false},
        {"Text", "FILE:", false},
        {"Textual", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(host::takes_raw_text(c.driver, c.port), c.raw) << c.driver << " on " << c.port;

    // A fresh job has to start with draw_pages off, or this first call could not succeed.
    report::SpoolJob job;
    EXPECT_TRUE(host::print_raw(job, "Text_Only", "CUPS:Text_Only"));
    // With the same driver and port as before, the flag alone must turn the answer round.
    job.draw_pages = true;
    EXPECT_FALSE(host::print_raw(job, "Text_Only", "CUPS:Text_Only")) << "the option asks for drawn pages";
    EXPECT_FALSE(host::print_raw(job, "PDF", "CUPS:PDF"));
}

}  // namespace
