// QIF, a bank account's list: "!Type:Bank", then one field a line (its letter
// first) and "^" after each transaction.
#include <optional>

#include "common/ascii.h"
#include "common/code_page.h"
#include "statement/formats.h"

namespace statement {

namespace {

// The usual QIF forms besides the general ones: 11/30/2026, 11/30'26 (the
// apostrophe for years from 2000), 11/30/26, with blanks padding a figure
// (" 1/ 5'26"). A two-figure year after "/" is 1969-2068, as POSIX reads one.
std::optional<Date> read_qif_date(std::string_view text) {
    std::string compact;
    for (const char c : text) {
        if (c != ' ') compact += c;
    }
    if (const auto date = read_statement_date(compact)) return date;
    const auto first = compact.find('/');
    const auto second = compact.find_first_of("/'", first == std::string::npos ? 0 : first + 1);
    if (first == std::string::npos || second == std::string::npos) return std::nullopt;
    const std::string month = compact.substr(0, first);
    const std::string day = compact.substr(first + 1, second - first - 1);
    const std::string year = compact.substr(second + 1);
    if (!all_digits(month) || !all_digits(day) || !all_digits(year) || month.size() > 2 || day.size() > 2) return std::nullopt;
    // The year's width first: stoi throws on figures no int holds.
    if (year.size() != 2 && (year.size() != 4 || compact[second] == '\'')) return std::nullopt;
    int y = std::stoi(year);
    if (year.size() == 2) y += compact[second] == '\'' ? 2000 : (y < 69 ? 2000 : 1900);
    return make_date(y, std::stoi(month), std::stoi(day));
}

struct Pending {
    int line = 0;  // of its first field; 0 while none
    std::optional<Date> date;
    std::optional<common::Cents> amount;
    std::string check, payee, memo;
};

}  // namespace

StatementRead read_qif_statement(std::string_view text) {
    const std::vector<std::string_view> lines = split_lines(text);
    StatementRead read;
    read.statement.format = "QIF";
    Pending pending;
    bool typed = false;

    auto finish = [&]() -> std::optional<StatementError> {
        if (pending.line == 0) return std::nullopt;
        if (!pending.date) return StatementError{pending.line, "a transaction without its date (a D line)"};
        if (!pending.amount) return StatementError{pending.line, "a transaction without its amount (a T line)"};
        StatementLine l;
        l.line = pending.line;
        l.date = *pending.date;
        l.amount = *pending.amount;
        // N also holds codes (ATM, DEP, EFT): only figures make a check number.
        if (all_digits(pending.check)) {
            l.check = pending.check;
        } else if (!pending.check.empty()) {
            std::string memo = pending.check;
            if (!pending.memo.empty()) memo.append(" ").append(pending.memo);
            pending.memo = memo;
        }
        l.description = collapse_blanks(pending.payee.empty() ? pending.memo : pending.payee);
        l.memo = collapse_blanks(pending.payee.empty() ? "" : pending.memo);
        read.statement.lines.push_back(std::move(l));
        pending = Pending{};
        return std::nullopt;
    };

    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int number = static_cast<int>(k) + 1;
        const std::string_view line = lines[k];
        if (!holds_text(line)) continue;
        if (!common::is_utf8(line)) return refused(number, "the line is not UTF-8 text");
        if (!typed) {
            const std::string type = collapse_blanks(line);
            if (!common::equal_ignoring_case(type, "!Type:Bank")) {
                return refused(number, "\"" + type + "\" is not a bank account's list (QIF !Type:Bank)");
            }
            typed = true;
            continue;
        }
        const char field = line.front();
        const std::string value = collapse_blanks(line.substr(1));
        if (field == '^') {
            if (auto error = finish()) return refused(error->line, error->reason);
            continue;
        }
        if (field == '!') {
            const std::string list = collapse_blanks(line);
            return refused(number, "\"" + list + "\": a second list in the file (match reads one bank account's !Type:Bank)");
        }
        if (pending.line == 0) pending.line = number;
        switch (field) {
        case 'D':
            pending.date = read_qif_date(value);
            if (!pending.date) return refused(number, "date \"" + value + "\" is not a date (11/30/2026, 11/30'26, 2026-11-30, 30.11.2026)");
            break;
        case 'T':
        case 'U': {
            const auto amount = read_statement_amount(value);
            if (!amount) return refused(number, "amount \"" + value + "\" is not an amount (like -1,234.56)");
            if (pending.amount && *pending.amount != *amount) {
                return refused(number, "the T and U amounts of one transaction differ");
            }
            pending.amount = amount;
            break;
        }
        case 'N': pending.check = value; break;
        case 'P': pending.payee = value; break;
        case 'M': pending.memo = value; break;
        default:
            // Cleared status, category, address and split lines say nothing the plan uses.
            break;
        }
    }
    if (!typed) return refused(1, "no !Type:Bank line");
    if (auto error = finish()) return refused(error->line, error->reason);
    return read;
}

}  // namespace statement
