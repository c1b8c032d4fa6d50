// The files the commands read whole: an operations file, a statement, a
// report file; "-" is standard input.
#pragma once

#include <optional>
#include <string>

namespace cli {

inline constexpr const char* standard_input_name = "-";

// A whole input file's bytes ("-": standard input); none, with the reason
// said (the system's own, or `when_directory` when the name is a folder's),
// when it cannot be read.
std::optional<std::string> read_whole_file(const std::string& name, const std::string& when_directory);

// How a message names the file: "stdin" for "-".
std::string source_name(const std::string& name);

}  // namespace cli
