// The in-memory file layer keeps the disk layers' rules: the same names match,
// holders exclude each other the same way, and held files stay as they are.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/memory/memory.h"

namespace {

using platform::FileHandle;
using platform::no_file;
using platform::Sharing;

// Points the platform file calls at the in-memory layer, so a test plants and inspects files with
// memory:: calls and exercises them through platform:: calls.
class MemoryLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // The choice of layer outlasts a test. It is made before each test and undone in TearDown,
        // so other tests in the same program get the system's files.
        platform::use_files(memory::layer);
        memory::reset();
    }
    void TearDown() override {
        memory::reset();
        platform::use_files(platform::system_files);
    }
};

TEST_F(MemoryLayer, NamesMatchAsTheHostsDo) {
    memory::put("C:\\DATA\\BA1010.", "x");
    // Letter case, either slash, and zero, one or two trailing dots make no difference to which
    // file is named.
    const char* same[] = {"C:\\DATA\\BA1010.", "c:/data/ba1010", "C:\\data\\Ba1010..", "C:/DATA\\BA1010"};
    for (const char* name : same) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(platform::file_exists(name));
    }
    // An extension, a shortened name, a bare folder, a folder followed by a lone dot and an empty
    // name each match nothing.
    const char* other[] = {"C:\\DATA\\BA1010.D", "C:\\DATA\\BA101", "C:\\DATA\\", "C:\\DATA\\.", ""};
    for (const char* name : other) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::file_exists(name));
    }
    // A file keeps the spelling it was first created with.
    memory::put("c:/data/ba1010", "y");
    // The second put replaces the bytes of the entry already there instead of adding one under the
    // new spelling.
    ASSERT_EQ(memory::files().size(), 1u);
    EXPECT_EQ(memory::files()[0].first, "C:\\DATA\\BA1010.");
    EXPECT_EQ(memory::files()[0].second, "y");
}

TEST_F(MemoryLayer, HoldersExcludeEachOtherAsOnDisk) {
    struct Case {
        const char* name;
        Sharing first;
        Sharing second;
        bool second_opens;
    };
    // Read with read is the one pairing in which both opens succeed.
    const Case cases[] = {
        {"alone keeps alone out", Sharing::none, Sharing::none, false},
        {"alone keeps readers out", Sharing::none, Sharing::read, false},
        {"reader keeps alone out", Sharing::read, Sharing::none, false},
        {"readers share", Sharing::read, Sharing::read, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty layer, so a handle left by one pairing cannot decide the
        // next.
        memory::reset();
        memory::put("\\F", "bytes");
        const FileHandle first = platform::open_file("\\F", c.first);
        ASSERT_NE(first, no_file);
        const FileHandle second = platform::open_existing_file("\\F", c.second);
        EXPECT_EQ(second != no_file, c.second_opens);
        // Writing it anew needs it alone, and a refusal leaves the bytes.
        EXPECT_EQ(platform::create_empty_file("\\F"), no_file);
        EXPECT_EQ(memory::contents("\\F"), "bytes");
        platform::close_file(first);
        // A refused open gave no handle, so only a successful second one is closed. The count
        // below then shows that the refusals left none behind either.
        if (second != no_file) platform::close_file(second);
        EXPECT_EQ(memory::open_handles(), 0);
        // Sharing::none is the strictest request, so its success shows that no hold remains.
        const FileHandle again = platform::open_file("\\F", Sharing::none);
        EXPECT_NE(again, no_file) << "closing gives the file back";
        platform::close_file(again);
    }
}

TEST_F(MemoryLayer, AnotherProgramsHoldActsAsAHandle) {
    memory::put("\\F", "old");
    memory::put("\\F.NEW", "new");
    // The hold stands in for another program and follows the same sharing rules as a handle. It is
    // refused when it conflicts with an earlier hold or when the file is missing.
    ASSERT_TRUE(memory::hold("\\F", Sharing::read));
    EXPECT_FALSE(memory::hold("\\F", Sharing::none));
    EXPECT_FALSE(memory::hold("\\MISSING", Sharing::read));
    EXPECT_EQ(platform::open_file("\\F", Sharing::none), no_file);
    const FileHandle reader = platform::open_existing_file("\\F", Sharing::read);
    EXPECT_NE(reader, no_file);
    // With the reader closed, the refusals that follow can come only from the hold.
    platform::close_file(reader);
    // A held file can be neither replaced, nor moved away, nor deleted.
    EXPECT_FALSE(platform::replace_file("\\F.NEW", "\\F"));
    EXPECT_FALSE(platform::replace_file("\\F", "\\F.OTHER"));
    EXPECT_FALSE(platform::delete_file("\\F"));
    // Both files keep their bytes, so a refused replacement has changed neither its source nor its
    // target.
    EXPECT_EQ(memory::contents("\\F"), "old");
    EXPECT_EQ(memory::contents("\\F.NEW"), "new");
    // The same replacement succeeds once the hold is gone, and it is a move: the source name
    // disappears.
    memory::release_held();
    EXPECT_TRUE(platform::replace_file("\\F.NEW", "\\F"));
    EXPECT_EQ(memory::contents("\\F"), "new");
    EXPECT_FALSE(platform::file_exists("\\F.NEW"));
    EXPECT_TRUE(platform::delete_file("\\F"));
    EXPECT_FALSE(platform::file_exists("\\F"));
}

TEST_F(MemoryLayer, HandlesReadAndWriteOnlyAsOpened) {
    memory::put("\\F", "abc");
    const FileHandle reader = platform::open_existing_file("\\F", Sharing::read);
    ASSERT_NE(reader, no_file);
    EXPECT_FALSE(platform::write_file(reader, 0, "z", 1));
    char buffer[8] = {};
    std::size_t got = 0;
    // A read that asks for more than is left succeeds with what there is: from offset 1 of "abc",
    // 8 bytes asked for give 2.
    ASSERT_TRUE(platform::read_file(reader, 1, buffer, sizeof buffer, got));
    EXPECT_EQ(std::string(buffer, got), "bc");
    ASSERT_TRUE(platform::read_file(reader, 10, buffer, sizeof buffer, got));
    EXPECT_EQ(got, 0u) << "past the end reads nothing";
    platform::close_file(reader);
    EXPECT_EQ(platform::file_size(reader), -1) << "a closed handle is unusable";

    // Opening anew cuts "abc" to nothing, and the handle only writes: the read below fails.
    const FileHandle writer = platform::create_empty_file("\\F");
    ASSERT_NE(writer, no_file);
    EXPECT_EQ(platform::file_size(writer), 0);
    EXPECT_FALSE(platform::read_file(writer, 0, buffer, 1, got));
    // Writing 2 bytes at offset 2 of an empty file makes it 4 bytes long, the first two zero.
    EXPECT_TRUE(platform::write_file(writer, 2, "xy", 2));
    // The end of this write, UINT64_MAX - 1 + 2, wraps round to 0 in 64 bits. It must be refused,
    // and the contents checked below show that it changed nothing.
    EXPECT_FALSE(platform::write_file(writer, UINT64_MAX - 1, "xy", 2));
    platform::close_file(writer);
    EXPECT_EQ(memory::contents("\\F"), std::string("\0\0xy", 4)) << "a write past the end fills with zeros";

    EXPECT_EQ(platform::open_existing_file("\\NEW", Sharing::read), no_file);
    EXPECT_FALSE(platform::file_exists("\\NEW")) << "opening for reading creates nothing";
    // Unlike open_existing_file, open_file makes a missing file, even when it is asked to share
    // for reading.
    const FileHandle created = platform::open_file("\\NEW", Sharing::read);
    EXPECT_NE(created, no_file);
    platform::close_file(created);
    EXPECT_EQ(memory::contents("\\NEW"), "");
}

// A lock file keeps every other taker out and goes with the hold; a
// temporary has a name no file has and goes when deleted or put in place.
TEST_F(MemoryLayer, LockFilesAndTemporariesAsOnDisk) {
    const FileHandle lock = platform::take_lock_file("\\BA1010.lock");
    ASSERT_NE(lock, no_file);
    // The second taker spells the name in another case, so the lock has to follow the file name
    // matching rules.
    EXPECT_EQ(platform::take_lock_file("\\ba1010.LOCK"), no_file);
    EXPECT_TRUE(platform::last_file_error().in_use);
    EXPECT_TRUE(memory::hold("\\BA1010.lock", Sharing::read) == false);
    platform::release_lock_file(lock, "\\BA1010.lock");
    EXPECT_FALSE(platform::file_exists("\\BA1010.lock"));
    EXPECT_EQ(memory::open_handles(), 0);

    memory::put("\\ledgpair.txt", "old");
    const platform::Temporary a = platform::create_temporary_file("\\ledgpair.txt");
    const platform::Temporary b = platform::create_temporary_file("\\ledgpair.txt");
    ASSERT_NE(a.file, no_file);
    ASSERT_NE(b.file, no_file);
    EXPECT_NE(a.name, b.name);
    EXPECT_TRUE(platform::write_file(a.file, 0, "new", 3));
    // Both are closed first, because an open file can be neither moved nor deleted.
    EXPECT_TRUE(platform::close_file(a.file));
    EXPECT_TRUE(platform::close_file(b.file));
    EXPECT_TRUE(platform::replace_file(a.name, "\\ledgpair.txt"));
    EXPECT_TRUE(platform::delete_file(b.name));
    // One file is left: the first temporary took the report's name and the second was deleted.
    EXPECT_EQ(memory::files().size(), 1u);
    EXPECT_EQ(memory::contents("\\ledgpair.txt"), "new");
}

}  // namespace
