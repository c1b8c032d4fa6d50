// The layer in use: the functions of platform/files.h go to it and to no
// other, and it can be swapped; a program that chooses none has the
// system's own.
#include <optional>
#include <string>

#include "platform/file_layer.h"
#include "platform/files.h"
#include "platform/memory/memory.h"
#include "tests/platform/scratch_folder.h"

namespace {

using platform::FileHandle;
using platform::no_file;

class LayerInUse : public ScratchFolder {
protected:
    void TearDown() override {
        platform::use_files(platform::system_files);
        memory::reset();
        ScratchFolder::TearDown();
    }
};

// A file's bytes through whichever layer is in use.
std::optional<std::string> read_through(const std::string& name) {
    const FileHandle file = platform::open_existing_file(name, platform::Sharing::read);
    if (file == no_file) return std::nullopt;
    std::string bytes(64, '\0');
    std::size_t got = 0;
    const bool read = platform::read_file(file, 0, bytes.data(), bytes.size(), got);
    platform::close_file(file);
    if (!read) return std::nullopt;
    bytes.resize(got);
    return bytes;
}

TEST_F(LayerInUse, EachCallGoesToTheLayerInUseAlone) {
    EXPECT_EQ(&platform::files_in_use(), &platform::system_files);
    put("GLCOA", "on disk");
    memory::put(host("\\GLCOA"), "in memory");
    const struct {
        const char* name;
        const platform::FileLayer* layer;
        const char* seen;
    } steps[] = {
        {"system", &platform::system_files, "on disk"},
        {"memory", &memory::layer, "in memory"},
        {"system again", &platform::system_files, "on disk"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        platform::use_files(*step.layer);
        EXPECT_EQ(&platform::files_in_use(), step.layer);
        EXPECT_EQ(read_through(host("\\glcoa.")), step.seen);
    }

    // What is made in memory stays there, and its failures are its own.
    platform::use_files(memory::layer);
    const FileHandle made = platform::create_empty_file(host("\\BA1010."));
    ASSERT_NE(made, no_file);
    EXPECT_TRUE(platform::write_file(made, 0, "new", 3));
    EXPECT_TRUE(platform::close_file(made));
    EXPECT_FALSE(platform::close_file(made));
    EXPECT_EQ(platform::last_file_error().reason, "Bad file descriptor");
    EXPECT_EQ(memory::contents(host("\\BA1010")), "new");
    EXPECT_EQ(listing(), std::vector<std::string>{"GLCOA"});
    EXPECT_EQ(contents("GLCOA"), "on disk");
}

}  // namespace
