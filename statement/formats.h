// The three readers behind read_statement, each given the file's text
// without a UTF-8 byte-order mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "statement/statement.h"

namespace statement {

StatementRead read_ofx_statement(const std::string& path, std::string_view text);
StatementRead read_qif_statement(std::string_view text);
StatementRead read_csv_statement(std::string_view text);

// The file's lines, line ends (LF or CR LF) taken off; line k is element k - 1.
std::vector<std::string_view> split_lines(std::string_view text);

inline StatementRead refused(int line, std::string reason) { return StatementRead{{}, StatementError{line, std::move(reason)}}; }

}  // namespace statement
