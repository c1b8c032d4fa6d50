/*
 * Looks up the file name in the environment on every call and keeps no file open between calls.
 */
#include "hosts/print_double_log.h"

#include <windows.h>

#include <fstream>
#include <iterator>

namespace host {

namespace {

std::string variable(const char* name) {
    char value[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA(name, value, MAX_PATH);
    // When the value does not fit, n is the size needed, so a path of MAX_PATH characters or more
    // counts as unset.
    return n == 0 || n >= MAX_PATH ? std::string() : std::string(value, n);
}

}  // namespace

std::string read_named_file(const char* name) {
    const std::string path = variable(name);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void log_record(const std::string& record) {
    const std::string path = variable(print_log_variable);
    if (path.empty()) return;
    // Binary mode keeps CR LF from being written as CR CR LF.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << record << "\r\n";
}

}  // namespace host
