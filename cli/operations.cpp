#include "cli/operations.h"

#include <cstdio>

#include "ledger/import.h"
#include "worksheet/balances.h"
#include "worksheet/entries.h"
#include "worksheet/state.h"

namespace cli {

namespace {

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const auto tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) return fields;
        from = tab + 1;
    }
}

std::optional<ParseError> read_operation(const std::vector<std::string>& f, int number, Operation& op) {
    const std::string& name = f[0];
    auto wrong_count = [&](const char* expected) {
        return ParseError{number, name + " takes " + expected + ", got " + std::to_string(f.size() - 1)};
    };
    auto side_of = [&](const std::string& text) -> std::optional<int> {
        if (text == "bank") return worksheet::bank_side;
        if (text == "book") return worksheet::book_side;
        return std::nullopt;
    };
    op.line = number;
    if (name == "add" || name == "delete") {
        const bool add = name == "add";
        if (f.size() != (add ? 5u : 3u)) return wrong_count(add ? "4 fields" : "2 fields");
        const auto side = side_of(f[1]);
        if (!side) return ParseError{number, "unknown side \"" + f[1] + "\" (bank or book)"};
        op.kind = add ? Operation::add : Operation::remove;
        op.side = *side;
        op.key = f[2];
        // As in the window, where Enter writes nothing without both.
        if (op.key.empty()) return ParseError{number, name + " needs a key"};
        if (add) {
            op.description = f[3];
            op.amount = f[4];
            if (op.amount.empty()) return ParseError{number, "add needs an amount"};
        }
        return std::nullopt;
    }
    if (name == "ending-bank") {
        if (f.size() != 2) return wrong_count("1 field");
        op.kind = Operation::ending_bank;
        op.amount = f[1];
        if (op.amount.empty()) return ParseError{number, "ending-bank needs an amount"};
        return std::nullopt;
    }
    if (name == "ending-book") {
        if (f.size() > 2) return wrong_count("at most 1 field");
        op.kind = Operation::ending_book;
        op.amount_given = f.size() == 2;
        if (op.amount_given) op.amount = f[1];
        if (op.amount_given && op.amount.empty()) {
            return ParseError{number, "ending-book has an empty amount (leave the field out for the cash account's balance)"};
        }
        return std::nullopt;
    }
    if (name == "import") {
        if (f.size() != 2) return wrong_count("1 field");
        op.kind = Operation::import;
        op.journal = f[1];
        if (op.journal.empty()) return ParseError{number, "import needs a journal code"};
        if (op.journal == "0") return ParseError{number, "import: 0 names no journal (it is the answer that aborts an import)"};
        return std::nullopt;
    }
    return ParseError{number, "unknown operation \"" + name + "\""};
}

const char* side_name(int side) { return side == worksheet::bank_side ? "bank" : "book"; }

bool refused(const Operation& op, const std::string& what) {
    std::fprintf(stderr, "line %d: %s refused: the amount cannot be shown in a list line, or the side is full\n", op.line,
                 what.c_str());
    return false;
}

bool apply_one(const Operation& op) {
    switch (op.kind) {
    case Operation::add: {
        std::string key = op.key;
        if (!worksheet::add_or_replace_entry(op.side, key, op.description, op.amount)) {
            return refused(op, std::string(side_name(op.side)) + " entry " + op.key);
        }
        worksheet::refresh_balances();
        return true;
    }
    case Operation::remove: {
        std::string key = op.key;
        if (!worksheet::delete_entry(op.side, key)) {
            std::fprintf(stderr, "line %d: no %s line has the key %s\n", op.line, side_name(op.side), op.key.c_str());
        }
        return true;
    }
    case Operation::ending_bank:
        return worksheet::enter_ending_balance(worksheet::bank_side, op.amount) || refused(op, "ending balance per bank");
    case Operation::ending_book: {
        const std::string amount = op.amount_given ? op.amount : worksheet::ending_balance_entry(worksheet::book_side).amount;
        return worksheet::enter_ending_balance(worksheet::book_side, amount) || refused(op, "ending balance per book");
    }
    case Operation::import: {
        const ledger::ImportResult result = ledger::import_checks(op.journal);
        worksheet::refresh_balances();
        if (result.refused == 0) return true;
        std::fprintf(stderr, "line %d: %d of the checks of journal %s refused: an amount no list line can show, or a full bank side\n",
                     op.line, result.refused, op.journal.c_str());
        return false;
    }
    }
    return false;
}

}  // namespace

Parsed parse_operations(std::istream& in) {
    Parsed parsed;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty()) continue;
        Operation op;
        if (auto error = read_operation(split_tabs(text), number, op)) {
            parsed.error = error;
            return parsed;
        }
        parsed.operations.push_back(op);
    }
    return parsed;
}

bool apply_operations(const std::vector<Operation>& operations) {
    for (const auto& op : operations) {
        if (!apply_one(op)) return false;
    }
    return true;
}

}  // namespace cli
