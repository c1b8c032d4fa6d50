/*
 * Checks the text sink in memory, where bytes and column are compared after a short script of
 * steps, and on disk, where a long run of lines must come back unchanged. The scripts are lists of
 * Step values that run() turns into calls on one sink, so the column carries over from step to
 * step. The file tests end with flush_sink, whose result tells whether the file took the bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/record_file.h"
#include "report/text_sink.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace testing_support;

struct Step {
    enum Kind { write, tab, end } kind;
    std::string text = {};
    int column = 0;
};
Step text(std::string t) { return {Step::write, std::move(t)}; }
Step tab(int n) { return {Step::tab, {}, n}; }
const Step end{Step::end};

void run(report::TextSink& sink, const std::vector<Step>& steps) {
    for (const auto& step : steps) {
        switch (step.kind) {
            case Step::write: report::write_text(sink, step.text); break;
            case Step::tab: report::tab_to_column(sink, step.column); break;
            case Step::end: report::end_line(sink); break;
        }
    }
}

struct SinkCase {
    const char* name;
    std::vector<Step> steps;
    std::string bytes;
    std::size_t column;
};

TEST(TextSinkTest, WritesTabsAndLineEnds) {
    // A tab to n leaves n - 1 columns filled: after "ab", tab(5) adds two blanks, so column is 4
    // and the next byte is the fifth.
    const SinkCase cases[] = {
        {"tab pads to the column before n", {text("ab"), tab(5), text("c")}, "ab  c", 5},
        {"tab at that column writes nothing", {text("abcd"), tab(5)}, "abcd", 4},
        {"tab behind the column ends the line first", {text("abcdef"), tab(3), text("x")}, "abcdef\r\n  x", 3},
        {"tab just past the column ends the line", {text("abcde"), tab(5)}, "abcde\r\n    ", 4},
        {"control bytes take a column each", {text("\x1B\x6A\x24"), tab(5)}, "\x1B\x6A\x24 ", 4},
        {"line end starts the count again", {text("abc"), end, tab(3)}, "abc\r\n  ", 2},
        {"tab to column 1 at the start of a line", {tab(1), text("x")}, "x", 1},
        {"a column left of 1 counts as 1", {tab(0), tab(-7), text("x"), tab(0)}, "x\r\n", 0},
        {"long lines never wrap", {text(std::string(200, 'x')), tab(80), text("y")},
         std::string(200, 'x') + "\r\n" + std::string(79, ' ') + "y", 80},
    };
    for (const auto& c : cases) {
        report::TextSink sink = report::memory_sink();
        run(sink, c.steps);
        EXPECT_EQ(sink.bytes, c.bytes) << c.name;
        EXPECT_EQ(sink.column, c.column) << c.name;
    }
}

class FileSinkTest : public ::testing::Test {
protected:
    // Runs before dir is destroyed, so files opened through common are closed by then, even when a
    // test stopped early.
    void TearDown() override { common::close_all_files(); }
    TempDir dir;
};

TEST_F(FileSinkTest, EveryByteReachesTheFileInOrder) {
    // Several blocks' worth, each line telling its number.
    std::string expected;
    report::TextSink sink = report::file_sink(common::create_empty_record_file(dir.path() + "\\out.txt", 1));
    for (int k = 0; k < 20000; ++k) {
        const std::string number = std::to_string(k);
        report::write_text(sink, number);
        report::tab_to_column(sink, 8);
        report::write_text(sink, "\xB3");
        report::end_line(sink);
        // The tab to 8 leaves 7 columns filled; k has at most five digits (19999), so the count of
        // blanks can't go below 2.
        expected += number + std::string(7 - number.size(), ' ') + "\xB3\r\n";
    }
    EXPECT_TRUE(report::flush_sink(sink));
    common::close_record_file(sink.file);
    EXPECT_EQ(dir.read("out.txt"), bytes_of(expected));
}

TEST_F(FileSinkTest, AFileThatIsNotOpenTakesNothingAndSaysSo) {
    report::TextSink sink = report::file_sink(common::RecordFile{});
    report::write_text(sink, "lost");
    report::end_line(sink);
    EXPECT_FALSE(report::flush_sink(sink));
}

}  // namespace
