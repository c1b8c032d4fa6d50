// QIF: lists of transactions, one field a line (its letter first) and "^"
// after each. A list starts "!Type:Bank" (or CCard, Invst, ...); a file of
// several accounts names each in an "!Account" block before its lists,
// after "!Option:AutoSwitch". One bank account's list is the statement.
#include <algorithm>
#include <optional>

#include "common/ascii.h"
#include "common/number_format.h"
#include "statement/formats.h"

namespace statement {

namespace {

struct Transaction {
    int line = 0;  // of its first field
    int date_line = 0;
    std::string date;
    std::string amount;
    int amount_line = 0;
    std::string second_amount;  // U, which should agree with T
    std::string check, payee, memo;
    std::string category;  // L
    std::string text;      // its fields as the file writes them, for the plan to show
};

// A list: its type, the account it belongs to, its transactions.
struct List {
    int line = 0;
    std::string type;     // "Bank", "CCard", "Invst", "Cash", "Oth A", "Oth L", "Cat", ...
    std::string account;  // from the !Account block before it; empty when none
    std::string account_type;
    std::vector<Transaction> transactions;
};

bool lists_transactions(std::string_view type) {
    for (const std::string_view t : {"Bank", "CCard", "Invst", "Cash", "Oth A", "Oth L", "Port"}) {
        if (common::equal_ignoring_case(type, t)) return true;
    }
    return false;
}

std::string kind_of(std::string_view type) {
    if (common::equal_ignoring_case(type, "Bank")) return "a bank account's list";
    if (common::equal_ignoring_case(type, "CCard")) return "a credit card's list";
    if (common::equal_ignoring_case(type, "Invst") || common::equal_ignoring_case(type, "Port")) return "an investment account's list";
    if (common::equal_ignoring_case(type, "Cash")) return "a cash account's list";
    if (common::equal_ignoring_case(type, "Oth A")) return "an asset account's list";
    if (common::equal_ignoring_case(type, "Oth L")) return "a liability account's list";
    return "a list of " + std::string(type) + " (no transactions)";
}

// The list's name as a message says it: "!Type:CCard of account Visa".
std::string list_named(const List& l) {
    return "!Type:" + l.type + (l.account.empty() ? "" : " of account \"" + l.account + "\"");
}

// Quicken's opening balance: the first transaction of an account's list, paid by "Opening Balance" to the
// account itself ("L[Checking]"). With no !Account block to name the account, any account in brackets is taken.
bool is_opening_balance(const Transaction& t, std::string_view account) {
    if (!common::equal_ignoring_case(t.payee, "Opening Balance")) return false;
    const std::string& category = t.category;
    const auto close = category.find(']');
    if (category.empty() || category.front() != '[' || close == std::string::npos) return false;
    // A class may follow the account: "[Checking]/Household".
    if (close + 1 < category.size() && category[close + 1] != '/') return false;
    const std::string named = collapse_blanks(std::string_view(category).substr(1, close - 1));
    return account.empty() || common::equal_ignoring_case(named, account);
}

// ',' when the amounts write their cents after a comma and never after a point.
char decimal_mark_of(const std::vector<Transaction>& transactions, int& proving_line) {
    bool comma = false;
    for (const Transaction& t : transactions) {
        const auto mark = t.amount.find_last_of(".,");
        if (mark == std::string::npos || t.amount.size() - mark - 1 > 2 || t.amount.size() - mark - 1 == 0) continue;
        if (!all_digits(t.amount.substr(mark + 1))) continue;
        if (t.amount[mark] == '.') return '.';
        if (!comma) proving_line = t.amount_line;
        comma = true;
    }
    return comma ? ',' : '.';
}

}  // namespace

StatementRead read_qif_statement(std::string_view text, const ReadOptions& options) {
    const std::vector<std::string_view> lines = split_lines(text);
    std::vector<List> lists;
    std::string account, account_type;
    bool in_account_block = false;
    bool auto_switch = false;  // between !Option:AutoSwitch and !Clear:AutoSwitch, !Account lists every account
    std::string block_name, block_type;
    Transaction pending;
    std::vector<SkippedLine> skipped;

    auto finish = [&]() {
        if (pending.line != 0 && !lists.empty()) lists.back().transactions.push_back(pending);
        pending = Transaction{};
    };

    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int number = static_cast<int>(k) + 1;
        const std::string_view line = lines[k];
        if (!holds_text(line)) continue;
        const std::string whole = collapse_blanks(line);
        if (whole.front() == '!') {
            finish();
            if (common::starts_ignoring_case(whole, "!Account")) {
                in_account_block = true;
                block_name.clear();
                block_type.clear();
            } else if (common::starts_ignoring_case(whole, "!Type:")) {
                in_account_block = false;
                lists.push_back({number, collapse_blanks(whole.substr(6)), account, account_type, {}});
            } else if (common::starts_ignoring_case(whole, "!Option:AutoSwitch")) {
                auto_switch = true;
            } else if (common::starts_ignoring_case(whole, "!Clear:AutoSwitch")) {
                auto_switch = false;
                in_account_block = false;
            } else if (!common::starts_ignoring_case(whole, "!Option:") && !common::starts_ignoring_case(whole, "!Clear:")) {
                return refused(number, "\"" + whole + "\" is no QIF header this reads (!Type:, !Account, !Option:, !Clear:)");
            }
            continue;
        }
        const char field = whole.front();
        const std::string value = collapse_blanks(std::string_view(whole).substr(1));
        if (in_account_block) {
            // N the account's name, T its type; "^" ends the block.
            if (field == 'N') block_name = value;
            if (field == 'T') block_type = value;
            if (field == '^') {
                // The accounts AutoSwitch lists are a list, not the account of what follows.
                if (!auto_switch) {
                    account = block_name;
                    account_type = block_type;
                    in_account_block = false;
                }
                block_name.clear();
                block_type.clear();
            }
            continue;
        }
        if (lists.empty()) return refused(number, "a transaction before any !Type: line");
        if (field == '^') {
            finish();
            continue;
        }
        if (pending.line == 0) pending.line = number;
        pending.text += (pending.text.empty() ? "" : " ") + whole;
        switch (field) {
        case 'D':
            pending.date = value;
            pending.date_line = number;
            break;
        case 'T':
            pending.amount = value;
            pending.amount_line = number;
            break;
        case 'U': pending.second_amount = value; break;
        case 'N': pending.check = value; break;
        case 'P': pending.payee = value; break;
        case 'M': pending.memo = value; break;
        case 'L': pending.category = value; break;
        default:
            // Cleared status, category, address and split lines say nothing the plan uses.
            break;
        }
    }
    finish();

    // The bank lists; of several, the one --bank-account names.
    std::vector<const List*> banks;
    for (const List& l : lists) {
        if (common::equal_ignoring_case(l.type, "Bank")) banks.push_back(&l);
    }
    if (banks.empty()) {
        for (const List& l : lists) {
            if (lists_transactions(l.type)) {
                return refused(l.line, "the file holds " + kind_of(l.type) + " (" + list_named(l) +
                                           "), not a bank account's statement: match reads a checking or savings account's !Type:Bank");
            }
        }
        return refused(lists.empty() ? 1 : lists.front().line, "no bank account's list (QIF !Type:Bank) in the file");
    }
    const List* chosen = nullptr;
    // --bank-account picks one of several; whether a lone one is the account meant is for the caller to say.
    if (banks.size() == 1) {
        chosen = banks.front();
    } else {
        std::string found;
        for (const List* l : banks) {
            if (!options.bank_account.empty() && l->account == options.bank_account) chosen = l;
            found += (found.empty() ? "" : ", ") + (l->account.empty() ? "(unnamed, line " + std::to_string(l->line) + ")" : "\"" + l->account + "\"");
        }
        if (!chosen && options.bank_account.empty()) {
            return refused(0, "the file holds " + std::to_string(banks.size()) + " bank accounts' lists: " + found +
                                  "; --bank-account NAME picks one");
        }
        if (!chosen) return refused(0, "no bank account \"" + options.bank_account + "\" in the file; it holds " + found);
    }

    StatementRead read;
    Statement& s = read.statement;
    s.format = "QIF";
    if (!chosen->account.empty()) {
        s.account = BankAccount{chosen->account, "", chosen->account_type.empty() ? "" : common::ascii_lowered(chosen->account_type)};
        s.inferences.push_back({"bank account", "\"" + chosen->account + "\" (its !Account block)", chosen->line});
    }
    for (const List& l : lists) {
        if (&l == chosen) continue;
        const std::string what = lists_transactions(l.type) ? " transactions of " + kind_of(l.type) + ", not the statement's"
                                                            : " " + kind_of(l.type);
        skipped.push_back(skipped_line(l.line, "!Type:" + l.type + (l.account.empty() ? "" : " (" + l.account + ")"),
                                       std::to_string(l.transactions.size()) + what));
    }

    const auto& transactions = chosen->transactions;
    int comma_line = 0;
    const char mark = decimal_mark_of(transactions, comma_line);
    if (mark == ',') s.inferences.push_back({"decimal mark", "comma", comma_line});

    // The date order, from every date of the list.
    DateOrderFinder finder;
    for (const Transaction& t : transactions) {
        if (t.date_line != 0) finder.add(t.date, t.date_line);
    }
    std::optional<DateOrder> order;
    if (auto refusal = settle_date_order(finder, options, order, s.inferences)) return {{}, std::move(refusal)};

    for (const Transaction& t : transactions) {
        if (t.date_line == 0) return refused(t.line, "a transaction without its date (a D line)");
        if (t.amount_line == 0) return refused(t.line, "a transaction without its amount (a T line)");
        const auto date = order ? read_statement_date(t.date, *order) : std::nullopt;
        if (!date) {
            return refused(t.date_line, "date \"" + t.date + "\" is not a date" + (order ? std::string(" in the order ") + date_order_name(*order) : "") +
                                            " (11/30/2026, 11/30'26, 2026-11-30, 30.11.2026)");
        }
        const auto amount = read_statement_amount(t.amount, mark);
        if (!amount) return refused(t.amount_line, "amount \"" + t.amount + "\" is not an amount (like -1,234.56)");
        if (!t.second_amount.empty()) {
            const auto second = read_statement_amount(t.second_amount, mark);
            if (!second || *second != *amount) return refused(t.amount_line, "the T and U amounts of one transaction differ");
        }
        if (&t == &transactions.front() && is_opening_balance(t, chosen->account)) {
            s.opening = Balance{*amount, *date, t.line};
            s.inferences.push_back(
                {"opening balance", common::format_cents(*amount, common::amount_mask) + " (the list's Opening Balance line)", t.line});
            skipped.push_back(skipped_line(t.line, t.text, "the opening balance, not a transaction"));
            continue;
        }
        StatementLine l;
        l.line = t.line;
        l.date = *date;
        l.amount = *amount;
        std::string memo = t.memo;
        // N also holds codes (ATM, DEP, EFT): only figures make a check number.
        if (all_digits(t.check)) {
            l.check = check_number(t.check);
        } else if (!t.check.empty()) {
            memo = t.check + (memo.empty() ? "" : " " + memo);
        }
        l.description = collapse_blanks(t.payee.empty() ? memo : t.payee);
        l.memo = collapse_blanks(t.payee.empty() ? "" : memo);
        if (l.check.empty()) l.check = check_in_description(l.description);
        if (is_fee_naming_a_check(l.description)) l.check.clear();
        s.lines.push_back(std::move(l));
    }
    // The other lists were listed first; the file's order is the lines'.
    std::stable_sort(skipped.begin(), skipped.end(), [](const SkippedLine& a, const SkippedLine& b) { return a.line < b.line; });
    s.skipped = std::move(skipped);
    return read;
}

}  // namespace statement
