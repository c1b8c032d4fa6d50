// SHA-256 of bytes, as 64 lower-case hexadecimal figures: the names the
// history gives what it keeps, and how a statement file is told again.
#pragma once

#include <string>
#include <string_view>

namespace cli {

std::string sha256_hex(std::string_view bytes);

}  // namespace cli
