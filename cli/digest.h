// SHA-256 of bytes, as 64 lower-case hexadecimal figures: the names the
// history gives what it keeps, and how a statement file is told again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

std::string sha256_hex(std::string_view bytes);

// Bytes as lower-case hexadecimal figures, two a byte.
inline std::string hex_figures(const unsigned char* bytes, std::size_t count) {
    static constexpr char figures[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < count; ++i) {
        hex += figures[bytes[i] >> 4];
        hex += figures[bytes[i] & 15];
    }
    return hex;
}

}  // namespace cli
