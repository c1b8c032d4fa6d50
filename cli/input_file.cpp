#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/commands.h"

namespace cli {

std::optional<std::string> read_whole_file(const std::string& name, const std::string& when_directory) {
    std::error_code error;
    if (std::filesystem::is_directory(name, error)) {
        complain(when_directory);
        return std::nullopt;
    }
    std::ifstream in(name, std::ios::binary);
    std::string bytes;
    // A read that fails half-way (a file that went away, say) is said, never an abort.
    try {
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        in.setstate(std::ios::badbit);
    }
    if (!in || in.bad()) {
        complain("cannot read " + name);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace cli
