// Finding the company a command names, and opening its account.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/code_page.h"
#include "cli/commands.h"
#include "cli/company.h"
#include "common/text.h"
#include "platform/files.h"
#include "worksheet/lines.h"
#include "worksheet/open_account.h"
#include "worksheet/state.h"

namespace cli {

void complain(const std::string& message) { std::fprintf(stderr, "ledgpair: %s\n", message.c_str()); }

std::string shown_name(const std::string& host_name) {
    // The host's form, "DIR\NAME." for a name without extension, as the
    // user's own system writes it.
    std::string name = host_name;
    while (!name.empty() && name.back() == '.') name.pop_back();
    const auto slash = name.rfind('\\');
    if (slash == std::string::npos) return name;
    return name.substr(0, slash) + std::string(1, static_cast<char>(std::filesystem::path::preferred_separator)) +
           name.substr(slash + 1);
}

std::vector<std::string> ledger_file_names(const std::string& directory) {
    return {directory + "\\GLCOA", directory + "\\COA.NDX", directory + "\\gltran.", directory + "\\GLTRAN.CTL"};
}

int check_directory(const std::string& directory) {
    std::error_code error;
    if (!std::filesystem::exists(directory, error)) {
        complain("no such directory: " + directory);
        return exit_failure;
    }
    if (!std::filesystem::is_directory(directory, error)) {
        complain("not a directory: " + directory);
        return exit_failure;
    }
    return exit_ok;
}

std::optional<std::string> held_file(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        if (!platform::file_exists(name)) continue;
        const platform::FileHandle probe = platform::open_existing_file(name, platform::Sharing::none);
        if (probe == platform::no_file) return name;
        platform::close_file(probe);
    }
    return std::nullopt;
}

int check_company(const std::string& directory, const std::vector<std::string>& files) {
    if (const int status = check_directory(directory); status != exit_ok) return status;
    // Without an account index no account can be found, whatever is asked.
    if (!platform::file_exists(directory + "\\COA.NDX")) {
        complain("no chart of accounts in " + directory + " (" + shown_name(directory + "\\COA.NDX") + " is missing)");
        return exit_failure;
    }
    if (const auto held = held_file(files)) {
        complain(shown_name(*held) + " is held by another program, or cannot be opened; nothing was changed");
        return exit_failure;
    }
    return exit_ok;
}

std::vector<std::string> worksheet_files(const std::string& directory, const std::string& account) {
    const auto number = from_utf8(account);
    if (!number) return {};
    std::string stem_of = *number;
    const std::string stem = worksheet::account_stem(stem_of);
    // A stem the opening refuses ("../x", say) names no file to look at.
    if (stem.empty() || !worksheet::stem_fits_file_name(stem)) return {};
    const auto names = worksheet::worksheet_file_names(directory, stem);
    return {names.bank_data, names.book_data, names.bank_index, names.book_index};
}

std::vector<std::string> missing_files(const std::vector<std::string>& files) {
    std::vector<std::string> missing;
    for (const auto& name : files) {
        if (!platform::file_exists(name)) missing.push_back(name);
    }
    return missing;
}

void remove_unwritten(const std::vector<std::string>& files) {
    for (const auto& name : files) {
        const platform::FileHandle file = platform::open_existing_file(name, platform::Sharing::none);
        if (file == platform::no_file) continue;
        const bool empty = platform::file_size(file) == 0;
        platform::close_file(file);
        if (empty) platform::delete_file(name);
    }
}

int open_account(const std::string& directory, const std::string& account, common::Access access) {
    const auto number = from_utf8(account);
    if (!number) {
        complain("the account number \"" + account + "\" holds a character the files' code page (Windows-1252) does not have");
        return exit_usage;
    }
    std::vector<std::string> files = ledger_file_names(directory);
    const std::vector<std::string> worksheet = worksheet_files(directory, account);
    files.insert(files.end(), worksheet.begin(), worksheet.end());
    if (const int status = check_company(directory, files); status != exit_ok) return status;

    auto& ws = worksheet::state();
    ws.data_directory = directory;
    ws.chosen_account = *number;
    // What the opening tells the user ("INVALID ACCOUNT", the purge warning)
    // reaches stderr as the messages it shows.
    switch (worksheet::open_account(directory, access)) {
    case worksheet::OpenResult::opened:
        return exit_ok;
    case worksheet::OpenResult::nothing_loaded:
        complain("no account number given");
        return exit_usage;
    case worksheet::OpenResult::no_account:
        return exit_usage;
    }
    return exit_usage;
}

}  // namespace cli
