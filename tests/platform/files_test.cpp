// The POSIX file layer through platform::: host-style names, reading and
// writing at offsets, and files held by this or another process.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <functional>

#include "platform/files.h"
#include "tests/platform/scratch_folder.h"

namespace {

using platform::FileHandle;
using platform::no_file;
using platform::Sharing;

// Tests the functions of platform/files.h over real files: how a host-style name finds its file,
// how reads and writes work at offsets, who may open a held file, and what replacing leaves
// behind. Tests act through platform:: in a scratch folder and compare the outcome with the names
// and bytes on disk. The held-file tests run one list of attempts twice, during the hold and after
// its release, with the holder first in this process and then in a forked child.
std::string read_whole(FileHandle file) {
    const std::int64_t size = platform::file_size(file);
    if (size < 0) return "<no size>";
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    if (!platform::read_file(file, 0, bytes.data(), bytes.size(), got)) return "<read failed>";
    bytes.resize(got);
    return bytes;
}

// Contents through open_file, or nullopt when it cannot be opened.
std::optional<std::string> open_and_read(const std::string& name) {
    const FileHandle file = platform::open_file(name, Sharing::read);
    if (file == no_file) return std::nullopt;
    std::string bytes = read_whole(file);
    platform::close_file(file);
    return bytes;
}

// --- Names ------------------------------------------------------------------

class Names : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        make_folder("DIR");
        plant();
    }
    // Also restores the contents after a test has cut a file. MIXED, Mixed and mixed are three
    // files only where the file system tells case apart, so the scratch folder must lie on such a
    // one.
    void plant() const {
        put("GLCOA", "chart");
        put("DIR/BA1010", "bank");
        put("MIXED", "upper");
        put("Mixed", "title");
        put("mixed", "lower");
    }
    const std::vector<std::string> top = {"DIR/", "GLCOA", "MIXED", "Mixed", "mixed"};
};

// Either slash separates, doubled slashes count as one, trailing dots drop off and the last part
// matches in any case. So /DIR/ba1010... becomes ba1010 in DIR and finds BA1010.
TEST_F(Names, ExistingFileFoundTheWayTheHostReadsTheName) {
    const struct {
        const char* literal;
        const char* contents;
    } cases[] = {
        {"\\GLCOA", "chart"},
        {"\\glcoa", "chart"},
        {"\\gLcOa.", "chart"},
        {"\\DIR\\BA1010.", "bank"},
        {"/DIR/ba1010...", "bank"},
        {"\\DIR/Ba1010", "bank"},
        {"\\DIR\\\\BA1010", "bank"},
        {"\\mixed", "lower"},  // an exact match beats the others
        {"\\Mixed.", "title"},
        {"\\mIXED", "upper"},  // no exact match: first in byte order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.literal);
        EXPECT_TRUE(platform::file_exists(host(c.literal)));
        EXPECT_EQ(open_and_read(host(c.literal)), c.contents);
        const FileHandle cut = platform::create_empty_file(host(c.literal));
        ASSERT_NE(cut, no_file);
        platform::close_file(cut);
        EXPECT_EQ(open_and_read(host(c.literal)), "");
        EXPECT_EQ(listing(), top);
        EXPECT_EQ(listing("DIR"), std::vector<std::string>{"BA1010"});
        // Puts the bytes back for the next case: without it \glcoa, the second, would read the
        // file cut by the first.
        plant();
    }
}

// Only the trailing dot goes: \NewFile. becomes NewFile, while BA1010.X keeps its inner dot and is
// a file of its own beside BA1010.
TEST_F(Names, MissingFileCreatedWithTheCaseGiven) {
    const struct {
        const char* literal;
        const char* folder;
        std::vector<std::string> after;
    } cases[] = {
        {"\\NewFile.", "", {"DIR/", "GLCOA", "MIXED", "Mixed", "NewFile", "mixed"}},
        {"\\DIR\\bA2020", "DIR", {"BA1010", "bA2020"}},
        {"\\DIR\\BA1010.X", "DIR", {"BA1010", "BA1010.X"}},
    };
    for (const bool through_create : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.literal) + (through_create ? " (create_empty_file)" : " (open_file)"));
            EXPECT_FALSE(platform::file_exists(host(c.literal)));
            const FileHandle file = through_create ? platform::create_empty_file(host(c.literal)) : platform::open_file(host(c.literal), Sharing::none);
            ASSERT_NE(file, no_file);
            EXPECT_EQ(platform::file_size(file), 0);
            platform::close_file(file);
            EXPECT_EQ(listing(c.folder), c.after);
            EXPECT_TRUE(platform::file_exists(host(c.literal)));
            EXPECT_TRUE(platform::delete_file(host(c.literal)));
        }
    }
}

TEST_F(Names, NameThatCannotBeAFileOpensNothingAndCreatesNothing) {
    // The length 7 in the last name keeps the zero byte and the COA behind it; cut at the zero, it
    // would name GL and could create that. \dir must not become a new file beside DIR either.
    const std::string cases[] = {
        "",
        host("\\NOSUCH\\GLCOA"),
        host("\\dir\\BA1010"),  // folders are taken as given
        host("\\DIR"),
        host("\\dir"),
        host("\\DIR\\"),
        host("\\."),
        host("\\.."),
        host("\\DIR\\..."),
        host(std::string("\\GL\0COA", 7)),
    };
    for (const auto& name : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::file_exists(name));
        EXPECT_EQ(platform::open_file(name, Sharing::none), no_file);
        EXPECT_EQ(platform::open_file(name, Sharing::read), no_file);
        EXPECT_EQ(platform::create_empty_file(name), no_file);
        EXPECT_FALSE(platform::delete_file(name));
        EXPECT_FALSE(platform::replace_file(host("\\GLCOA"), name));
        EXPECT_FALSE(platform::replace_file(name, host("\\GLCOA")));
    }
    EXPECT_EQ(listing(), top);
    EXPECT_EQ(listing("DIR"), std::vector<std::string>{"BA1010"});
    EXPECT_EQ(contents("GLCOA"), "chart");
}

// Opening a FIFO for writing would wait for a reader that never comes.
TEST_F(Names, FifoIsNoFileAndNeverWaits) {
    ASSERT_EQ(mkfifo((root + "/PIPE").c_str(), 0600), 0);
    EXPECT_FALSE(platform::file_exists(host("\\pipe")));
    // No handle here means PIPE was matched despite its case and then refused; unmatched, the name
    // would have been created as a new file.
    EXPECT_EQ(platform::open_file(host("\\pipe"), Sharing::none), no_file);
    EXPECT_EQ(platform::create_empty_file(host("\\pipe")), no_file);
}

TEST_F(Names, DeleteFindsTheFileAsOpenDoes) {
    EXPECT_TRUE(platform::delete_file(host("\\glcoa.")));
    EXPECT_TRUE(platform::delete_file(host("\\DIR\\ba1010")));
    EXPECT_FALSE(platform::delete_file(host("\\glcoa")));
    EXPECT_EQ(listing(), (std::vector<std::string>{"DIR/", "MIXED", "Mixed", "mixed"}));
    EXPECT_TRUE(listing("DIR").empty());
}

// --- Reading and writing ----------------------------------------------------

using ReadWrite = ScratchFolder;

// A short read is a success: at offset 2, ten bytes asked for give the three of llo, and from
// offset 5 on got is 0.
TEST_F(ReadWrite, ReadingPastTheEndGivesWhatExists) {
    put("F", "hello");
    const FileHandle file = platform::open_file(host("\\F"), Sharing::none);
    ASSERT_NE(file, no_file);
    const struct {
        std::uint64_t offset;
        std::size_t count;
        const char* expected;
    } cases[] = {
        {0, 5, "hello"}, {1, 3, "ell"}, {2, 10, "llo"}, {5, 4, ""}, {100, 4, ""}, {0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " count " << c.count);
        // One byte more than asked for, filled with a mark, so a read that writes past got shows
        // in the last check even when count is met in full.
        std::string buffer(c.count + 1, '#');
        std::size_t got = 99;
        EXPECT_TRUE(platform::read_file(file, c.offset, buffer.data(), c.count, got));
        ASSERT_LE(got, c.count);
        EXPECT_EQ(buffer.substr(0, got), c.expected);
        EXPECT_EQ(buffer.substr(got), std::string(buffer.size() - got, '#'));
    }
    platform::close_file(file);
}

TEST_F(ReadWrite, WritingAtAnOffsetOverwritesOrExtends) {
    const FileHandle file = platform::open_file(host("\\F."), Sharing::none);
    ASSERT_NE(file, no_file);
    EXPECT_TRUE(platform::write_file(file, 0, "abc", 3));
    // Starts 7 bytes past the end of abc: bytes 3 to 9 must read as zeros, and the size becomes 10
    // + 3 = 13.
    EXPECT_TRUE(platform::write_file(file, 10, "xyz", 3));
    EXPECT_EQ(platform::file_size(file), 13);
    EXPECT_TRUE(platform::write_file(file, 1, "Q", 1));
    EXPECT_TRUE(platform::write_file(file, 13, "", 0));
    EXPECT_TRUE(platform::flush_file(file));
    EXPECT_EQ(read_whole(file), std::string("aQc\0\0\0\0\0\0\0xyz", 13));
    platform::close_file(file);
    EXPECT_EQ(contents("F"), std::string("aQc\0\0\0\0\0\0\0xyz", 13));
}

TEST_F(ReadWrite, CreateEmptyFileCutsAnExistingFile) {
    put("BA1010", "old contents");
    const FileHandle file = platform::create_empty_file(host("\\ba1010."));
    ASSERT_NE(file, no_file);
    EXPECT_EQ(platform::file_size(file), 0);
    // Had the 12 old bytes stayed, the file would now read "new contents".
    EXPECT_TRUE(platform::write_file(file, 0, "new", 3));
    platform::close_file(file);
    EXPECT_EQ(contents("BA1010"), "new");
    EXPECT_EQ(listing(), std::vector<std::string>{"BA1010"});
}

// Only looking: a missing file stays missing, an existing one reads but
// takes no write.
TEST_F(ReadWrite, OpenExistingFileNeverCreatesOrWrites) {
    EXPECT_EQ(platform::open_existing_file(host("\\BA1010."), Sharing::none), no_file);
    EXPECT_FALSE(platform::file_exists(host("\\BA1010.")));
    put("BA1010", "record");
    const FileHandle file = platform::open_existing_file(host("\\ba1010."), Sharing::none);
    ASSERT_NE(file, no_file);
    EXPECT_EQ(read_whole(file), "record");
    // Sharing::none limits what others may do with the file; it gives this handle no right to
    // write.
    EXPECT_FALSE(platform::write_file(file, 0, "X", 1));
    platform::close_file(file);
    EXPECT_EQ(contents("BA1010"), "record");
}

TEST_F(ReadWrite, UnusableHandleFailsQuietly) {
    const FileHandle file = platform::open_file(host("\\F"), Sharing::none);
    ASSERT_NE(file, no_file);
    platform::close_file(file);
    // The last handle was good until closed above. Nothing may be opened in between, or its number
    // could be given out again.
    for (const FileHandle bad : {no_file, FileHandle{-7}, FileHandle{INT_MAX}, file}) {
        SCOPED_TRACE(bad);
        char buffer[4] = {};
        std::size_t got = 99;
        EXPECT_EQ(platform::file_size(bad), -1);
        EXPECT_FALSE(platform::read_file(bad, 0, buffer, sizeof buffer, got));
        EXPECT_EQ(got, 0u);
        EXPECT_FALSE(platform::write_file(bad, 0, "x", 1));
        EXPECT_FALSE(platform::flush_file(bad));
        platform::close_file(bad);
    }
    EXPECT_EQ(contents("F"), "");
}

// --- Files held by someone else ---------------------------------------------

enum class Attempt { open_unshared, open_shared, look_unshared, look_shared, create_empty, replace_onto };

const char* describe(Attempt attempt) {
    switch (attempt) {
        case Attempt::open_unshared: return "open_file(none)";
        case Attempt::open_shared: return "open_file(read)";
        case Attempt::look_unshared: return "open_existing_file(none)";
        case Attempt::look_shared: return "open_existing_file(read)";
        case Attempt::create_empty: return "create_empty_file";
        case Attempt::replace_onto: return "replace_file onto it";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new attempt lacks its case.
    return "?";
}

constexpr Attempt all_attempts[] = {Attempt::open_unshared, Attempt::open_shared, Attempt::look_unshared,
                                    Attempt::look_shared,   Attempt::create_empty, Attempt::replace_onto};

class HeldFile : public ScratchFolder {
protected:
    // Whether `attempt` on GLCOA succeeded; what it opened is closed again.
    bool attempt(Attempt what) const {
        FileHandle file = no_file;
        switch (what) {
            case Attempt::open_unshared: file = platform::open_file(host("\\glcoa"), Sharing::none); break;
            case Attempt::open_shared: file = platform::open_file(host("\\glcoa"), Sharing::read); break;
            case Attempt::look_unshared: file = platform::open_existing_file(host("\\glcoa"), Sharing::none); break;
            case Attempt::look_shared: file = platform::open_existing_file(host("\\glcoa"), Sharing::read); break;
            case Attempt::create_empty: file = platform::create_empty_file(host("\\glcoa")); break;
            case Attempt::replace_onto:
                // A replace opens no handle, so it returns on its own. When refused, NEW.TMP stays
                // behind and the next put overwrites it.
                put("NEW.TMP", "replaced");
                if (!platform::replace_file(host("\\NEW.TMP"), host("\\glcoa"))) return false;
                put("GLCOA", "chart");
                return true;
        }
        if (file == no_file) return false;
        platform::close_file(file);
        put("GLCOA", "chart");
        return true;
    }

    // Every attempt while GLCOA is held in `held`, then again once released.
    void expect_attempts(Sharing held, const std::function<void()>& release) const {
        for (const Attempt what : all_attempts) {
            SCOPED_TRACE(describe(what));
            // Both sides must share. Held unshared, all six attempts fail; held for reading, the
            // two that ask for Sharing::read pass and the other four fail.
            const bool allowed = held == Sharing::read && (what == Attempt::open_shared || what == Attempt::look_shared);
            EXPECT_EQ(attempt(what), allowed);
            // A refused create_empty_file must not have cut the file before it found it held.
            EXPECT_EQ(contents("GLCOA"), "chart");
        }
        release();
        for (const Attempt what : all_attempts) {
            SCOPED_TRACE(std::string(describe(what)) + " after release");
            EXPECT_TRUE(attempt(what));
        }
    }
};

// POSIX record locks do not conflict within one process, so a layer resting on them alone would
// fail here, even if it passed with a child process.
TEST_F(HeldFile, FileHeldInThisProcess) {
    for (const Sharing held : {Sharing::none, Sharing::read}) {
        SCOPED_TRACE(held == Sharing::none ? "held unshared" : "held for reading");
        put("GLCOA", "chart");
        FileHandle file = platform::open_file(host("\\GLCOA"), held);
        ASSERT_NE(file, no_file);
        expect_attempts(held, [&] { platform::close_file(file); });
    }
}

// A child process that holds a file through open_file until released.
struct Holder {
    pid_t pid = -1;
    int release_pipe = -1;
    bool holding = false;

    // Two pipes order the processes: the child opens the file, sends y or n, then blocks on the
    // other pipe. The constructor returns once the answer is in, so a true holding means the file
    // is already held, with no sleep or polling.
    Holder(const std::string& name, Sharing sharing) {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0) return;
        if (pipe(release) != 0) {
            close(ready[0]);
            close(ready[1]);
            return;
        }
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            // The child must drop its own copy of the write end: with it open, the read below
            // would never see end of file and the child would wait for ever.
            close(release[1]);
            const char answer = platform::open_file(name, sharing) == no_file ? 'n' : 'y';
            (void)!write(ready[1], &answer, 1);
            char ignored;
            // Returns on release or when the parent is gone; the lock goes with this process.
            while (read(release[0], &ignored, 1) < 0 && errno == EINTR) {
            }
            // _exit skips the exit handlers and buffered output copied from the test program,
            // which would otherwise run or print twice.
            _exit(0);
        }
        // Otherwise a child that died before answering would leave the parent waiting, since the
        // parent would hold a write end itself. This way read returns 0 and answer stays 0.
        close(ready[1]);
        close(release[0]);
        release_pipe = release[1];
        char answer = 0;
        if (pid > 0) {
            while (read(ready[0], &answer, 1) < 0 && errno == EINTR) {
            }
        }
        close(ready[0]);
        holding = answer == 'y';
    }

    void release() {
        if (release_pipe >= 0) close(release_pipe);
        release_pipe = -1;
        if (pid > 0) {
            int status = 0;
            // Closing the pipe ended the child's read. The hold goes with the child, so waiting
            // for its exit makes the file free before release returns.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        // With both fields at -1 a second call does nothing, as when the destructor follows an
        // explicit release.
        pid = -1;
    }

    ~Holder() { release(); }
};

TEST_F(HeldFile, FileHeldByAnotherProcess) {
    for (const Sharing held : {Sharing::none, Sharing::read}) {
        SCOPED_TRACE(held == Sharing::none ? "held unshared" : "held for reading");
        put("GLCOA", "chart");
        Holder holder(host("\\GLCOA."), held);
        ASSERT_TRUE(holder.holding);
        expect_attempts(held, [&] { holder.release(); });
    }
}

// --- Replacing --------------------------------------------------------------

using Replace = ScratchFolder;

// An existing target keeps its name on disk, so \glcoa. ends as GLCOA; a missing one takes the
// case given without the dot, so \GlCoA. becomes GlCoA. The source is gone from the listing either
// way.
TEST_F(Replace, PutsTheSourceInPlaceOfTheTarget) {
    const struct {
        bool target_exists;
        const char* target;
        std::vector<std::string> after;
    } cases[] = {
        {true, "\\glcoa.", {"GLCOA"}},
        {true, "\\GLCOA", {"GLCOA"}},
        {false, "\\GlCoA.", {"GlCoA"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        if (c.target_exists) put("GLCOA", "old");
        put("glcoa.tmp", "new");
        ASSERT_TRUE(platform::replace_file(host("\\GLCOA.TMP"), host(c.target)));
        EXPECT_EQ(listing(), c.after);
        EXPECT_EQ(contents(c.after[0]), "new");
        EXPECT_EQ(open_and_read(host(c.target)), "new");
        // The third case needs no target: a GLCOA left here would match \GlCoA. and keep its own
        // name.
        std::filesystem::remove(root + "/" + c.after[0]);
    }
}

TEST_F(Replace, FailsWithoutChangingAnythingWhenTheSourceIsNoFile) {
    put("GLCOA", "old");
    make_folder("SUB");
    EXPECT_FALSE(platform::replace_file(host("\\MISSING"), host("\\GLCOA")));
    EXPECT_FALSE(platform::replace_file(host("\\SUB"), host("\\GLCOA")));
    // A bare rename would move the folder to the free name, so the source has to be checked to be
    // a file first.
    EXPECT_FALSE(platform::replace_file(host("\\SUB"), host("\\NEW")));
    EXPECT_FALSE(platform::replace_file(host("\\GLCOA"), host("\\SUB")));
    EXPECT_EQ(listing(), (std::vector<std::string>{"GLCOA", "SUB/"}));
    EXPECT_EQ(contents("GLCOA"), "old");
}

}  // namespace
