// The fault-injecting file layer: counts calls, fails from the chosen call
// on until reset, and otherwise behaves as the real layer.
#include <cerrno>

#include "platform/faulty/faulty.h"
#include "platform/files.h"
#include "tests/platform/scratch_folder.h"

namespace {

using platform::FileHandle;
using platform::no_file;
using platform::Sharing;

class FaultyLayer : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        faulty::reset();
    }
    void TearDown() override {
        faulty::reset();
        ScratchFolder::TearDown();
    }
};

TEST_F(FaultyLayer, WritesFailFromTheArmedOneOnUntilReset) {
    const FileHandle file = platform::open_file(host("\\F"), Sharing::none);
    ASSERT_NE(file, no_file);
    EXPECT_TRUE(platform::write_file(file, 0, "a", 1));
    faulty::fail_write_after(2);  // counts from now, not from reset
    const bool expected[] = {true, true, false, false};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(platform::write_file(file, i + 1, "b", 1), expected[i]);
    }
    EXPECT_EQ(faulty::writes(), 5);
    EXPECT_EQ(platform::file_size(file), 3);  // failed writes wrote nothing
    faulty::reset();
    EXPECT_EQ(faulty::writes(), 0);
    EXPECT_TRUE(platform::write_file(file, 3, "c", 1));
    platform::close_file(file);
    EXPECT_EQ(contents("F"), "abbc");
}

TEST_F(FaultyLayer, FlushesFailFromTheArmedOneOn) {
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
TEST_F(FaultyLayer, AFailureGivesTheArmedReason) {
    const FileHandle file = platform::open_file(host("\\F"), Sharing::none);
    ASSERT_NE(file, no_file);
    faulty::fail_write_after(0, ENOSPC);
    EXPECT_FALSE(platform::write_file(file, 0, "a", 1));
    EXPECT_EQ(platform::last_file_error().reason, "No space left on device");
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

TEST_F(FaultyLayer, FailedReplaceChangesNothing) {
    put("OLD", "old");
    put("A.TMP", "a");
    put("B.TMP", "b");
    faulty::fail_replace_after(1);
    EXPECT_TRUE(platform::replace_file(host("\\A.TMP"), host("\\OLD")));
    EXPECT_FALSE(platform::replace_file(host("\\B.TMP"), host("\\OLD")));
    EXPECT_EQ(faulty::replaces(), 2);
    EXPECT_EQ(listing(), (std::vector<std::string>{"B.TMP", "OLD"}));
    EXPECT_EQ(contents("OLD"), "a");
    EXPECT_EQ(contents("B.TMP"), "b");
}

TEST_F(FaultyLayer, OpensFailForMatchingNamesOnly) {
    faulty::fail_open_matching("BA10");
    EXPECT_EQ(platform::open_file(host("\\BA1010."), Sharing::none), no_file);
    EXPECT_EQ(platform::open_file(host("\\BA1010."), Sharing::read), no_file);
    EXPECT_EQ(platform::create_empty_file(host("\\BA1010.")), no_file);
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

TEST_F(FaultyLayer, UnarmedLayerPassesEverythingThrough) {
    put("GLCOA", "chart");
    EXPECT_TRUE(platform::file_exists(host("\\glcoa.")));
    const FileHandle file = platform::open_file(host("\\glcoa"), Sharing::none);
    ASSERT_NE(file, no_file);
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
    EXPECT_EQ(faulty::writes(), 1);
    EXPECT_EQ(faulty::flushes(), 1);
}

}  // namespace
