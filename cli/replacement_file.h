// A file written beside its destination and moved into place only once it is
// whole, so that a failure never leaves half a file where the user looks.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

namespace cli {

class ReplacementFile {
public:
    explicit ReplacementFile(std::string destination) : destination_(std::move(destination)) {}
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Removes the temporary file unless it was put in place.
    ~ReplacementFile();

    // Opens the temporary file beside the destination. Empty when it is
    // open, else why the destination cannot take a file.
    std::string open();
    std::FILE* stream() const { return stream_; }
    // Writes the file out to the disk and moves it over the destination.
    // Empty when done, else the reason; the destination is then as it was.
    std::string put_in_place();

private:
    std::string destination_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
};

}  // namespace cli
