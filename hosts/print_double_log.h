// What the printing-library test doubles share: the scripted answer they
// give and the log they append what they received to. Both are files named
// by environment variables the test sets; without them the doubles answer
// nothing and record nothing.
#pragma once

#include <string>

namespace host {

inline constexpr const char* printer_choice_variable = "LEDGPAIR_TEST_PRINTER_CHOICE";
inline constexpr const char* print_log_variable = "LEDGPAIR_TEST_PRINT_LOG";

// The whole file named by the variable; empty when unset or unreadable.
std::string read_named_file(const char* variable);

// Appends one record and CR LF to the log.
void log_record(const std::string& record);

}  // namespace host
