#include "cli/operations.h"

#include <cstdio>

#include "common/text.h"
#include "platform/headless/headless.h"
#include "platform/ui.h"
#include "worksheet/lines.h"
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
        if (add) {
            op.description = f[3];
            op.amount = f[4];
        }
        return std::nullopt;
    }
    if (name == "ending-bank") {
        if (f.size() != 2) return wrong_count("1 field");
        op.kind = Operation::ending_bank;
        op.amount = f[1];
        return std::nullopt;
    }
    if (name == "ending-book") {
        if (f.size() > 2) return wrong_count("at most 1 field");
        op.kind = Operation::ending_book;
        op.amount_given = f.size() == 2;
        if (op.amount_given) op.amount = f[1];
        return std::nullopt;
    }
    if (name == "import") {
        if (f.size() != 2) return wrong_count("1 field");
        op.kind = Operation::import;
        op.journal = f[1];
        return std::nullopt;
    }
    return ParseError{number, "unknown operation \"" + name + "\""};
}

// Empties a box, as selecting its text and deleting it would, then types.
void retype(int box, const std::string& text) {
    headless::focus(box);
    platform::set_control_text(box, "");
    headless::type(box, text);
}

int row_of_key(int list, const std::string& key) {
    const std::string key6 = common::fit(key, worksheet::key_width);
    const auto& rows = headless::rows(list);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (worksheet::line_key(rows[i]) == key6) return static_cast<int>(i) + 1;
    }
    return 0;
}

// A double-click the user confirms; the first may only clear the key the
// window remembers from an earlier question.
void confirmed_double_click(const Operation& op) {
    const int row = row_of_key(op.side, op.key);
    if (row == 0) {
        std::fprintf(stderr, "line %d: no %s line has the key %s\n", op.line, op.side == worksheet::bank_side ? "bank" : "book",
                     op.key.c_str());
        return;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::size_t asked = headless::message_boxes().size();
        headless::queue_message_answer(platform::id_yes);
        headless::double_click_row(op.side, row_of_key(op.side, op.key));
        if (headless::message_boxes().size() > asked) return;
        headless::clear_message_answers();
    }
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

void apply_operations(const std::vector<Operation>& operations) {
    constexpr int bank_key = 101, book_key = 104;
    for (const auto& op : operations) {
        switch (op.kind) {
        case Operation::add: {
            const int first = op.side == worksheet::bank_side ? bank_key : book_key;
            retype(first, op.key);
            retype(first + 1, op.description);
            retype(first + 2, op.amount);
            headless::press_enter();
            break;
        }
        case Operation::remove:
            confirmed_double_click(op);
            break;
        case Operation::ending_bank:
            headless::choose_menu(481);
            retype(bank_key + 2, op.amount);
            headless::press_enter();
            break;
        case Operation::ending_book:
            headless::choose_menu(482);
            if (op.amount_given) retype(book_key + 2, op.amount);
            headless::press_enter();
            break;
        case Operation::import:
            headless::queue_message_answer(platform::id_yes);
            headless::queue_input_answer(op.journal);
            headless::choose_menu(479);
            break;
        }
    }
}

}  // namespace cli
