/*
 * Reads a stem's settings file into a MatchSettings and builds the text that would recreate it.
 * The reader takes the whole file into memory, requires UTF-8, then goes line by line and stops at
 * the first line it cannot accept. The text builder leaves the writing to its caller and omits
 * settings at their defaults, which the reader supplies again by starting from a default
 * MatchSettings.
 */
#include "cli/match_settings.h"

#include <algorithm>

#include "cli/company.h"
#include "common/ascii.h"
#include "common/code_page.h"
#include "platform/files.h"
#include "statement/statement.h"

namespace cli {

namespace {

// The carriage return is stripped at the end only: cutting at a newline leaves it there in a file
// with CRLF line ends.
std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return std::string(text);
}

// "Date, Amount" gives "date" and "amount". Empty parts are kept, and an empty text gives one
// empty part, so a columns setting with no value is refused by bad_column_role and not taken as no
// columns.
std::vector<std::string> split_commas(std::string_view text) {
    std::vector<std::string> parts;
    for (;;) {
        const auto comma = text.find(',');
        parts.push_back(common::ascii_lowered(trimmed(text.substr(0, comma))));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return parts;
}

}  // namespace

std::string match_settings_file(const std::string& directory, const std::string& stem) {
    return directory + "\\ledgpair-" + stem + ".ini";
}

const std::vector<std::string>& column_roles() {
    static const std::vector<std::string> roles = {"date", "description", "amount", "debit", "credit", "balance", "check", "type", "memo", "skip"};
    return roles;
}

// Compares exactly, so the names must come in lower case, as split_commas gives them. An empty
// list passes.
std::optional<std::string> bad_column_role(const std::vector<std::string>& columns) {
    const auto& roles = column_roles();
    for (const std::string& c : columns) {
        if (std::find(roles.begin(), roles.end(), c) == roles.end()) return c;
    }
    return std::nullopt;
}

// A file that does not exist is no error: found stays false and the defaults come back. Callers
// must look at error before settings, because the lines ahead of a refused one have already been
// stored there.
SettingsRead read_match_settings(const std::string& file) {
    SettingsRead read;
    const platform::FileHandle handle = platform::open_existing_file(file, platform::Sharing::read);
    if (handle == platform::no_file) {
        // Taken before file_exists, whose own platform calls could replace the last error.
        const platform::FileError error = platform::last_file_error();
        if (!platform::file_exists(file) && !error.in_use) return read;
        read.error = shown_name(file) + ": " + error.reason;
        return read;
    }
    read.found = true;
    const std::int64_t size = platform::file_size(handle);
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
    std::size_t got = 0;
    const bool ok = size >= 0 && platform::read_file(handle, 0, bytes.data(), bytes.size(), got) && got == bytes.size();
    const std::string reason = ok ? "" : platform::last_file_error().reason;
    platform::close_file(handle);
    if (!ok) {
        read.error = shown_name(file) + ": " + (reason.empty() ? "cannot be read" : reason);
        return read;
    }
    // Kept before any line is parsed, so the bytes come back even with a refusal.
    read.contents = bytes;
    const auto refuse = [&](int line, const std::string& why) {
        read.error = shown_name(file) + ":" + std::to_string(line) + ": " + why;
        return read;
    };
    if (!common::is_utf8(bytes)) return refuse(1, "not UTF-8 text");
    std::string_view rest = bytes;
    for (int number = 1; !rest.empty(); ++number) {
        const auto end = rest.find('\n');
        const std::string line = trimmed(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        // Only the first equals sign divides, so "adjust = A=B" keeps "A=B" as its text.
        const auto equals = line.find('=');
        if (equals == std::string::npos) return refuse(number, "not a setting (NAME = VALUE)");
        const std::string name = common::ascii_lowered(trimmed(std::string_view(line).substr(0, equals)));
        const std::string value = trimmed(std::string_view(line).substr(equals + 1));
        if (name == "bank-account") {
            read.settings.bank_account = value;
        } else if (name == "date-order") {
            read.settings.date_order = statement::date_order_named(value);
            if (!read.settings.date_order) return refuse(number, "date-order is dmy, mdy or ymd, not \"" + value + "\"");
        } else if (name == "columns") {
            read.settings.columns = split_commas(value);
            if (const auto bad = bad_column_role(read.settings.columns)) return refuse(number, "\"" + *bad + "\" is no column's role");
        } else if (name == "adjust") {
            if (value.empty()) return refuse(number, "adjust needs a text to look for");
            // Each adjust line adds a text, while a repeat of another setting replaces the value
            // before it.
            read.settings.adjust.push_back(value);
        } else if (name == "default-adjust") {
            // Unlike the setting's name, the value is not lowered: "No" is refused.
            if (value != "yes" && value != "no") return refuse(number, "default-adjust is yes or no, not \"" + value + "\"");
            read.settings.default_adjust = value == "yes";
        } else {
            return refuse(number, "no setting \"" + name + "\" (bank-account, date-order, columns, adjust, default-adjust)");
        }
    }
    return read;
}

std::string match_settings_text(const MatchSettings& s, const std::string& account) {
    std::string text = "# What ledgpair match remembers of cash account " + account +
                       "'s statements; match --apply writes it.\n";
    if (!s.bank_account.empty()) text += "bank-account = " + s.bank_account + "\n";
    if (s.date_order) text += std::string("date-order = ") + statement::date_order_name(*s.date_order) + "\n";
    if (!s.columns.empty()) {
        text += "columns = ";
        for (std::size_t i = 0; i < s.columns.size(); ++i) text += (i > 0 ? "," : "") + s.columns[i];
        text += "\n";
    }
    // One line for each text, as the reader splits only columns at commas.
    for (const std::string& a : s.adjust) text += "adjust = " + a + "\n";
    if (!s.default_adjust) text += "default-adjust = no\n";
    return text;
}

}  // namespace cli
