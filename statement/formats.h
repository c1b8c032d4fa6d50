// The readers behind read_statement, each given the file's text as UTF-8
// (decoded from whatever the file was written in, its byte-order mark taken
// off) and what the user said. Each sets the statement's format and adds
// its own inferences; read_statement puts the format and the encoding first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "statement/statement.h"

namespace statement {

StatementRead read_ofx_statement(std::string_view text, const ReadOptions& options);
StatementRead read_camt_statement(std::string_view text, const ReadOptions& options);
StatementRead read_qif_statement(std::string_view text, const ReadOptions& options);
StatementRead read_csv_statement(std::string_view text, const ReadOptions& options);

// The file's text as UTF-8, and what it was written in.
struct Decoded {
    std::string text;
    std::string encoding;  // as Statement::encoding names it
};
// UTF-8 with or without a byte-order mark, UTF-16 with one (or, without,
// when every other byte is 0), and anything else as Windows-1252.
Decoded decode(std::string_view bytes);

// What a file that is no statement is, when its first bytes say so ("a PDF
// document", "a PNG image", "a gzip archive", "an HTML page"); else empty.
std::string not_a_statement(std::string_view bytes);

// The file's lines, line ends (LF, CR LF or a lone CR) taken off; line k is element k - 1.
std::vector<std::string_view> split_lines(std::string_view text);

// A skipped line as the plan lists it: its text with runs of blanks made
// one, cut to 100 characters.
SkippedLine skipped_line(int line, std::string_view text, std::string reason);

// The file's date order: --date-order's, or the one all its dates allow,
// said among the inferences; a refusal when they allow none or several.
std::optional<StatementError> settle_date_order(const DateOrderFinder& finder, const ReadOptions& options, std::optional<DateOrder>& order,
                                                std::vector<Inference>& inferences);

inline StatementRead refused(int line, std::string reason) { return StatementRead{{}, StatementError{line, std::move(reason)}}; }

}  // namespace statement
