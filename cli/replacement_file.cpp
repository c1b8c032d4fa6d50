#include "cli/replacement_file.h"

namespace cli {

ReplacementFile::~ReplacementFile() {
    if (temporary_.file != platform::no_file && !closed_) platform::close_file(temporary_.file);
    if (!temporary_.name.empty()) platform::delete_file(temporary_.name, form_);
}

std::string ReplacementFile::open() {
    temporary_ = platform::create_temporary_file(destination_, form_);
    if (temporary_.file == platform::no_file) return platform::last_file_error().reason;
    return "";
}

// The reason of the failure that just happened; the temporary goes.
std::string ReplacementFile::fail() {
    std::string reason = platform::last_file_error().reason;
    if (!closed_) platform::close_file(temporary_.file);
    closed_ = true;
    platform::delete_file(temporary_.name, form_);
    temporary_.name.clear();
    return reason.empty() ? "the system gave no reason" : reason;
}

std::string ReplacementFile::write_out(std::string_view bytes) {
    if (!platform::write_file(temporary_.file, 0, bytes.data(), bytes.size())) return fail();
    // On the disk before the move, so that an interruption leaves the old file or the whole new one.
    if (!platform::flush_file(temporary_.file)) return fail();
    closed_ = true;
    if (!platform::close_file(temporary_.file)) return fail();
    return "";
}

std::string ReplacementFile::put_in_place() {
    if (!platform::replace_file(temporary_.name, destination_, form_)) return fail();
    temporary_.name.clear();
    return "";
}

}  // namespace cli
