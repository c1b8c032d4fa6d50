/*
 * Builds the folders and files a scenario starts from and the bytes its results are compared with.
 * A scenario takes an emptied folder from fresh_folder, fills it, and later reads back what was
 * left through file_bytes and files_in. The rows made by line are cut up again by side_files at
 * fixed columns, so the widths in the two, and those in write_side, have to change together.
 */
#include "tests/wine/fixtures.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fixtures {

namespace {

std::string fit(const std::string& text, std::size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

std::string le16(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Blank text has to leave here: substr starting at npos would throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void remove_files(const std::string& folder) {
    // files_in has closed its search before the first deletion, and it lists no subfolders, so
    // those stay.
    for (const std::string& name : files_in(folder)) DeleteFileA((folder + "\\" + name).c_str());
}

}  // namespace

std::string run_folder() {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path too long for the buffer returns n equal to MAX_PATH and is dropped; find_last_of then
    // gives npos, npos + 1 is 0, and the result is empty.
    std::string folder(path, n < MAX_PATH ? n : 0);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string fresh_folder(const std::string& name) {
    const std::string scenarios = run_folder() + "scenarios";
    // CreateDirectoryA makes one level at a time, so the parent comes first. It fails on a folder
    // left by an earlier run, which is fine here, so the result is not looked at.
    CreateDirectoryA(scenarios.c_str(), nullptr);
    const std::string folder = scenarios + "\\" + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    remove_files(folder);
    return folder;
}

void write_side(const std::string& folder, const std::string& prefix, const std::string& stem,
                const std::vector<Entry>& entries) {
    std::string data, index;
    int record = 0;
    for (const Entry& e : entries) {
        data += fit(e.key, 6) + fit(e.description, 22) + fit(e.amount, 12) + fit(e.second_amount, 12);
        // Record numbers start at 1 and are stored low byte first: record 258 becomes the bytes 02
        // 01.
        index += fit(e.key, 6) + le16(++record);
    }
    write_file(folder + "\\" + prefix + stem, data);
    write_file(folder + "\\" + prefix + stem + ".IDX", index);
}

demo::Ledger standard_ledger() {
    demo::Ledger l;
    l.accounts = {
        {"1010", "Cash in Bank - Operating", {125000, 0, -2550, 0}},
        {"1020", "Cash in Bank - Payroll", {50000, 0, 0, 0}},
        {"5000", "Office Expense", {0, 0, 0, 0}},
        {"9999", "***DELETED***", {0, 0, 0, 0}},
    };
    // The three 5000 lines of check 101 add up to 130.00, which the -130.00 on account 1010
    // balances.
    l.journal = {
        {"CD01", "101", "Acme Supply", "5000", 100.00},
        {"CD01", "101", "Acme Supply", "5000", 25.50},
        {"CD01", "101", "Acme Supply", "5000", 4.50},
        {"CD01", "101", "Acme Supply", "1010", -130.00},
        {"CD01", "102", "Payroll Service", "5000", 60.00},
        {"CR01", "", "Deposit", "1010", 500.00},
    };
    return l;
}

std::string line(const std::string& key, const std::string& description, const std::string& amount) {
    // Cut to 10 before padding, since 10 - a.size() is unsigned and would wrap for a longer
    // amount. "-130.00" has 7 characters and gets 3 blanks in front.
    const std::string a = amount.substr(0, 10);
    return fit(key, 6) + " " + fit(description, 22) + " " + std::string(10 - a.size(), ' ') + a;
}

std::string picker_line(const std::string& number, const std::string& description) {
    return fit(number, 6) + " " + fit(description, 30);
}

SideFiles side_files(const std::vector<std::string>& lines) {
    SideFiles f;
    int record = 0;
    for (const std::string& l : lines) {
        const std::string key = l.substr(0, 6);
        // Columns of a list line: key 0 to 5, description 7 to 28, amount from 30. The amount
        // moves from right-aligned to left-aligned, so "   -130.00" becomes "-130.00" and 5
        // blanks; the second amount is left blank. A line shorter than 30 characters makes substr
        // throw.
        f.data += key + l.substr(7, 22) + fit(trimmed(l.substr(30)), 12) + std::string(12, ' ');
        f.index += key + le16(++record);
    }
    return f;
}

std::string file_bytes(const std::string& path) {
    // Binary mode keeps CR LF pairs as they are. A file that cannot be opened reads as empty, so
    // ask file_exists where the difference matters.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // Skipping directories also drops the "." and ".." entries.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The order of a search depends on the file system; sorted names can be compared with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fixtures
