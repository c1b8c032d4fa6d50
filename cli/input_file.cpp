#include "cli/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/company.h"

namespace cli {

namespace {

// All of `in`; false, with errno, when a read fails.
bool read_all(std::FILE* in, std::string& bytes) {
    char block[64 * 1024];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, in)) > 0) bytes.append(block, n);
    return std::ferror(in) == 0;
}

}  // namespace

std::string source_name(const std::string& name) { return name == standard_input_name ? "stdin" : name; }

std::optional<std::string> read_whole_file(const std::string& name, const std::string& when_directory) {
    std::string bytes;
    if (name == standard_input_name) {
        if (!read_all(stdin, bytes)) {
            complain(std::string("cannot read standard input: ") + std::strerror(errno));
            return std::nullopt;
        }
        return bytes;
    }
    std::error_code error;
    if (std::filesystem::is_directory(name, error)) {
        complain(when_directory);
        return std::nullopt;
    }
    std::FILE* in = std::fopen(name.c_str(), "rb");
    if (in == nullptr) {
        complain("cannot read " + name + ": " + std::strerror(errno));
        return std::nullopt;
    }
    // A read that fails half-way (a file that went away, say) is said, never an abort.
    const bool read = read_all(in, bytes);
    const int reason = errno;
    std::fclose(in);
    if (!read) {
        complain("cannot read " + name + ": " + std::strerror(reason));
        return std::nullopt;
    }
    return bytes;
}

}  // namespace cli
