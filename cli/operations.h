// The operations `ledgpair apply` reads: one per line, fields separated by TAB.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct Operation {
    enum Kind { add, remove, ending_bank, ending_book, import } kind;
    int side = 0;  // worksheet::bank_side or book_side (add, remove)
    std::string key;
    std::string description;
    std::string amount;  // add, ending-bank; ending-book when given
    bool amount_given = false;
    std::string journal;
    int line = 0;
};

struct ParseError {
    int line;
    std::string reason;
};

// All lines or the first error; an empty line is no operation.
struct Parsed {
    std::vector<Operation> operations;
    std::optional<ParseError> error;
};
Parsed parse_operations(std::istream& in);

// Carries the operations out on the open account through the core's own
// operations, in order. False, with the reason on stderr, when one of them
// is refused: the worksheet in memory is then not to be written back.
bool apply_operations(const std::vector<Operation>& operations);

}  // namespace cli
