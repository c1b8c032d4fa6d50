// The fault-injecting file layer over each layer it may wrap, the system's
// own and the one in memory: it counts calls, fails from the chosen call on
// until reset, and otherwise behaves as the layer it wraps.
#include <cerrno>
#include <cstring>
#include <ostream>

#include "platform/faulty/faulty.h"
#include "platform/file_layer.h"
#include "platform/files.h"
#include "platform/memory/memory.h"
#include "tests/platform/scratch_folder.h"

namespace {

using platform::FileHandle;
using platform::no_file;
using platform::Sharing;

// Runs one set of tests twice, over files on disk and over files in memory, with a layer in
// between that counts calls and fails them once armed. The layer in use, the armed failures, the
// counts and the files in memory all outlive a test, so SetUp and TearDown set them back around
// each one. A test arms a failure, acts through platform::, then checks the files by a way that
// neither fails nor counts.
struct Wrapped {
    const char* name;
    const platform::FileLayer* layer;
};
// GoogleTest finds this overload by the type's namespace, so a failure shows the wrapped layer's
// name instead of raw bytes.
void PrintTo(const Wrapped& wrapped, std::ostream* out) { *out << wrapped.name; }

// Each test runs over a scratch folder's files or over files in memory, and
// sees them through put, contents and listing as they are, past both layers.
class FaultyLayer : public ScratchFolder, public ::testing::WithParamInterface<Wrapped> {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        memory::reset();
        platform::use_files(faulty::over(*GetParam().layer));
        faulty::reset();
    }
    void TearDown() override {
        faulty::reset();
        // The choice of layer holds for the whole process, so a later test that makes none would
        // otherwise still run over the wrapper.
        platform::use_files(platform::system_files);
        memory::reset();
        ScratchFolder::TearDown();
    }

    // Compares addresses, so the parameter has to point at memory::layer itself; a copy would be
    // taken for the disk.
    bool in_memory() const { return GetParam().layer == &memory::layer; }

    void put(const std::string& relative, const std::string& bytes) const {
        if (in_memory()) {
            memory::put(host("\\" + relative), bytes);
        } else {
            ScratchFolder::put(relative, bytes);
        }
    }
    std::optional<std::string> contents(const std::string& relative) const {
        return in_memory() ? memory::contents(host("\\" + relative)) : ScratchFolder::contents(relative);
    }
    // Names as the disk has them: the last part, no trailing dots.
    std::vector<std::string> listing() const {
        if (!in_memory()) return ScratchFolder::listing();
        std::vector<std::string> names;
        for (const auto& [name, bytes] : memory::files()) {
            // Names in memory are whole paths: one ending in \BA1010. gives BA1010. here and
            // BA1010 after the loop. Without a separator npos + 1 is 0 and the whole name stays.
            std::string leaf = name.substr(name.find_last_of("\\/") + 1);
            while (!leaf.empty() && leaf.back() == '.') leaf.pop_back();
            names.push_back(leaf);
        }
        // The order of whole paths need not be that of the stripped names, and the tests compare
        // complete vectors.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// GoogleTest puts these names into the test's own, which then ends in /System or /Memory, so they
// must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Over, FaultyLayer,
                         ::testing::Values(Wrapped{"System", &platform::system_files}, Wrapped{"Memory", &memory::layer}),
                         [](const ::testing::TestParamInfo<Wrapped>& over) { return std::string(over.param.name); });

TEST_P(FaultyLayer, WritesFailFromTheArmedOneOnUntilReset) {
    const FileHandle file = platform::open_file(host("\\F"), Sharing::none);
    ASSERT_NE(file, no_file);
    EXPECT_TRUE(platform::write_file(file, 0, "a", 1));
    faulty::fail_write_after(2);  // counts from now, not from reset
    const bool expected[] = {true, true, false, false};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        // Writes at offsets 1 and 2 pass, those at 3 and 4 fail, so the file keeps the three bytes
        // abb.
        EXPECT_EQ(platform::write_file(file, i + 1, "b", 1), expected[i]);
    }
    // One write before arming and four after: failed calls count too.
    EXPECT_EQ(faulty::writes(), 5);
    EXPECT_EQ(platform::file_size(file), 3);  // failed writes wrote nothing
    faulty::reset();
    EXPECT_EQ(faulty::writes(), 0);
    EXPECT_TRUE(platform::write_file(file, 3, "c", 1));
    platform::close_file(file);
    EXPECT_EQ(contents("F"), "abbc");
}

TEST_P(FaultyLayer, FlushesFailFromTheArmedOneOn) {
    const FileHandle file = platform::open_file(host("\\F"), Sharing::none);
    ASSERT_NE(file, no_file);
    faulty::fail_flush_after(1);
    EXPECT_TRUE(platform::flush_file(file));
    EXPECT_FALSE(platform::flush_file(file));
    EXPECT_FALSE(platform::flush_file(file));
    EXPECT_EQ(faulty::flushes(), 3);
    EXPECT_EQ(faulty::writes(), 0);
    platform::close_file(file);
}

// Each failure says the reason it was armed with; a failing close closes all the same.
TEST_P(FaultyLayer, AFailureGivesTheArmedReason) {
    const FileHandle file = platform::open_file(host("\\F"), Sharing::none);
    ASSERT_NE(file, no_file);
    faulty::fail_write_after(0, ENOSPC);
    EXPECT_FALSE(platform::write_file(file, 0, "a", 1));
    EXPECT_EQ(platform::last_file_error().reason, "No space left on device");
    // Armed without a reason, so the layer picks its own; the text expected below is the system's
    // for EDQUOT.
    faulty::fail_close_after(0);
    EXPECT_FALSE(platform::close_file(file));
    EXPECT_EQ(platform::last_file_error().reason, "Disk quota exceeded");
    EXPECT_EQ(faulty::closes(), 1);
    faulty::reset();
    // Closed, so another holder may have it.
    const FileHandle again = platform::open_file(host("\\F"), Sharing::none);
    EXPECT_NE(again, no_file);
    platform::close_file(again);
    faulty::fail_open_matching("F", EROFS);
    EXPECT_EQ(platform::take_lock_file(host("\\F.lock")), no_file);
    EXPECT_EQ(platform::last_file_error().reason, "Read-only file system");
    EXPECT_EQ(platform::create_temporary_file(host("\\F")).file, no_file);
}

TEST_P(FaultyLayer, FailedReplaceChangesNothing) {
    put("OLD", "old");
    put("A.TMP", "a");
    put("B.TMP", "b");
    // One replace passes and moves A.TMP over OLD; the next fails and must leave B.TMP and OLD,
    // now holding a, as they are.
    faulty::fail_replace_after(1);
    EXPECT_TRUE(platform::replace_file(host("\\A.TMP"), host("\\OLD")));
    EXPECT_FALSE(platform::replace_file(host("\\B.TMP"), host("\\OLD")));
    EXPECT_EQ(faulty::replaces(), 2);
    EXPECT_EQ(listing(), (std::vector<std::string>{"B.TMP", "OLD"}));
    EXPECT_EQ(contents("OLD"), "a");
    EXPECT_EQ(contents("B.TMP"), "b");
}

TEST_P(FaultyLayer, OpensFailForMatchingNamesOnly) {
    faulty::fail_open_matching("BA10");
    EXPECT_EQ(platform::open_file(host("\\BA1010."), Sharing::none), no_file);
    EXPECT_EQ(platform::open_file(host("\\BA1010."), Sharing::read), no_file);
    EXPECT_EQ(platform::create_empty_file(host("\\BA1010.")), no_file);
    // An open that fails by name must not reach the wrapped layer, where it would have created the
    // file.
    EXPECT_TRUE(listing().empty());
    const FileHandle other = platform::create_empty_file(host("\\GLCOA"));
    EXPECT_NE(other, no_file);
    platform::close_file(other);
    faulty::reset();
    const FileHandle file = platform::open_file(host("\\BA1010."), Sharing::none);
    EXPECT_NE(file, no_file);
    platform::close_file(file);
    EXPECT_EQ(listing(), (std::vector<std::string>{"BA1010", "GLCOA"}));
}

TEST_P(FaultyLayer, UnarmedLayerPassesEverythingThrough) {
    put("GLCOA", "chart");
    EXPECT_TRUE(platform::file_exists(host("\\glcoa.")));
    const FileHandle file = platform::open_file(host("\\glcoa"), Sharing::none);
    ASSERT_NE(file, no_file);
    // The wrapped layer still guards its files: this one is held unshared, so a second open is
    // refused.
    EXPECT_EQ(platform::open_file(host("\\GLCOA"), Sharing::read), no_file);
    EXPECT_TRUE(platform::write_file(file, 5, "!", 1));
    EXPECT_TRUE(platform::flush_file(file));
    char buffer[8] = {};
    std::size_t got = 0;
    EXPECT_TRUE(platform::read_file(file, 0, buffer, sizeof buffer, got));
    EXPECT_EQ(std::string(buffer, got), "chart!");
    platform::close_file(file);
    EXPECT_TRUE(platform::delete_file(host("\\GLCOA")));
    EXPECT_TRUE(listing().empty());
    // Only the write through platform:: counts; the put at the start went past the wrapper.
    EXPECT_EQ(faulty::writes(), 1);
    EXPECT_EQ(faulty::flushes(), 1);
}

// The reason told is that of the last call that failed, here or below.
TEST_P(FaultyLayer, TheLastFailureIsTheOneTold) {
    const FileHandle file = platform::open_file(host("\\F"), Sharing::none);
    ASSERT_NE(file, no_file);
    faulty::fail_write_after(0, ENOSPC);
    EXPECT_FALSE(platform::write_file(file, 0, "a", 1));
    EXPECT_EQ(platform::last_file_error().reason, std::strerror(ENOSPC));
    // No open is armed, so this fails in the wrapped layer, and its reason must take the place of
    // the armed ENOSPC.
    EXPECT_EQ(platform::open_existing_file(host("\\MISSING"), Sharing::read), no_file);
    EXPECT_EQ(platform::last_file_error().reason, std::strerror(ENOENT));
    EXPECT_EQ(platform::open_file(host("\\F"), Sharing::read), no_file);
    EXPECT_TRUE(platform::last_file_error().in_use);
    // The write failure is still armed; telling it must also clear in_use, left by the refused
    // open before.
    EXPECT_FALSE(platform::write_file(file, 0, "a", 1));
    EXPECT_EQ(platform::last_file_error().reason, std::strerror(ENOSPC));
    EXPECT_FALSE(platform::last_file_error().in_use);
    EXPECT_TRUE(platform::close_file(file));
}

}  // namespace
