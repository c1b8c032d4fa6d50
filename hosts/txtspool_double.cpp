// Test double of the text-printing library TXTSPOOL.DLL: SpoolText logs the
// flag and the spool command it was handed, and how many bytes the report
// file named before the command's first comma held at that moment.
#include <windows.h>

#include <cstdint>
#include <string>

#include "hosts/print_double_log.h"

extern "C" std::int32_t __stdcall SpoolText(std::int32_t flags, const char* command);

namespace {

std::string size_of_file(const std::string& name) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) return "missing";
    return std::to_string((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

}  // namespace

extern "C" std::int32_t __stdcall SpoolText(std::int32_t flags, const char* command) {
    const std::string text = command == nullptr ? std::string() : std::string(command);
    host::log_record("SpoolText|" + std::to_string(flags) + "|" + text + "|" + size_of_file(text.substr(0, text.find(','))));
    return 1;
}
