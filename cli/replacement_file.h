// A file written beside its destination and moved into place only once it is
// whole and on the disk, so that a failure or an interrupt never leaves half
// a file where the user looks, nor the old one lost.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"

namespace cli {

class ReplacementFile {
public:
    ReplacementFile(std::string destination, platform::NameForm form) : destination_(std::move(destination)), form_(form) {}
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Removes the temporary file unless it was put in place.
    ~ReplacementFile();

    // Makes the temporary file beside the destination. Empty when it is
    // there, else why the destination's folder takes no file.
    std::string open();
    // Writes `bytes` into it, to the disk, and closes it, each step checked.
    // Empty when done, else the system's reason; the temporary is gone then.
    std::string write_out(std::string_view bytes);
    // Then moves it over the destination. Empty when done, else the
    // system's reason; the destination is then as it was.
    std::string put_in_place();

private:
    std::string fail();
    std::string destination_;
    platform::NameForm form_;
    platform::Temporary temporary_;
    bool closed_ = false;
};

}  // namespace cli
