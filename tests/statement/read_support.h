// What a reader made of a statement file, as the statement tests compare it.
#pragma once

#include <string>
#include <vector>

#include "statement/statement.h"

namespace statement_testing {

// Each line as "line date amount check type|description|memo"; the closing
// balance as "amount date line"; a refusal as "line: reason".
struct Shown {
    std::vector<std::string> lines;
    std::string closing;
    std::string error;
    std::vector<std::string> inferences;  // "what: value (line N)", format and encoding left out
    std::vector<std::string> skipped;     // "line: reason: text"
};

inline Shown show(const statement::StatementRead& r) {
    Shown s;
    if (r.error) {
        s.error = std::to_string(r.error->line) + ": " + r.error->reason;
        return s;
    }
    for (const auto& l : r.statement.lines) {
        s.lines.push_back(std::to_string(l.line) + " " + statement::iso_text(l.date) + " " + std::to_string(l.amount) + " " + l.check + " " +
                          l.type + "|" + l.description + "|" + l.memo);
    }
    if (r.statement.closing) {
        s.closing = std::to_string(r.statement.closing->amount) + " " + statement::iso_text(r.statement.closing->date) + " " +
                    std::to_string(r.statement.closing->line);
    }
    for (const auto& i : r.statement.inferences) {
        if (i.what == "format" || i.what == "encoding") continue;
        s.inferences.push_back(i.what + ": " + i.value + (i.line > 0 ? " (line " + std::to_string(i.line) + ")" : ""));
    }
    for (const auto& k : r.statement.skipped) s.skipped.push_back(std::to_string(k.line) + ": " + k.reason + ": " + k.text);
    return s;
}

inline Shown read_text(const std::string& text, const statement::ReadOptions& options = {}) {
    return show(statement::read_statement(text, options));
}

// The opening balance as "amount date line", and the inference that says where it came from.
inline std::string opening_of(const statement::StatementRead& read) {
    const auto& o = read.statement.opening;
    return o ? std::to_string(o->amount) + " " + statement::iso_text(o->date) + " " + std::to_string(o->line) : "";
}
inline std::string opening_said(const statement::StatementRead& read) {
    for (const auto& i : read.statement.inferences) {
        if (i.what == "opening balance") return i.value + " (line " + std::to_string(i.line) + ")";
    }
    return "";
}

}  // namespace statement_testing
