// The operations `ledgpair apply` reads: one per line, fields separated by
// TAB; blank lines and lines starting with "#" are none.
#pragma once

#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/amount.h"

namespace cli {

struct Operation {
    enum Kind { add, remove, ending_bank, ending_book, import } kind;
    int side = 0;  // worksheet::bank_side or book_side (add, remove)
    // The texts as read, UTF-8.
    std::string key;
    std::string description;
    std::string amount;  // add, ending-bank; ending-book when given
    bool amount_given = false;
    std::string journal;
    int line = 0;
};

struct Refusal {
    int line;
    std::string reason;
};

enum class Reading {
    checked,   // every value checked first: plain keys, descriptions and decimals
    as_typed,  // every text as the window's boxes would take it
};

// All operations, or the first line whose shape is wrong (an unknown
// operation or side, the wrong number of fields; checked, a field left
// empty). A byte-order mark at the start is skipped.
struct Parsed {
    std::vector<Operation> operations;
    std::optional<Refusal> error;
};
Parsed parse_operations(std::istream& in, Reading reading);

// What the operations did on the open account, or the first one refused:
// by the checks or by the worksheet itself. After a refusal the worksheet in
// memory must not be written back.
//
// Checked, an import leaves out the checks `cleared` names (a key, and the
// amount it was cleared at with the day) and says how many it brought in;
// as typed it brings in every one, as the window does.
using ClearedChecks = std::multimap<std::string, std::pair<common::Cents, std::string>>;
struct ClearedCheck {
    std::string key;  // UTF-8
    common::Cents cents = 0;
};
struct Applied {
    int operations = 0;
    std::vector<Refusal> warnings;  // as typed: deletes of a key no line holds
    std::optional<Refusal> refusal;
    std::vector<std::string> imports;  // "brought in 12 checks of journal CD; ..."
    std::vector<ClearedCheck> cleared;  // the checks "/" cleared, at the amount each had
};
Applied apply_operations(const std::vector<Operation>& operations, Reading reading, const ClearedChecks& cleared = {});

// One operation, checked and carried out as apply_operations does it, for a
// caller that decides each next operation from the worksheet as the last
// one left it.
std::optional<Refusal> apply_operation(const Operation& operation, Reading reading, std::vector<Refusal>& warnings);

}  // namespace cli
