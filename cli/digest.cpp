// Natively through nettle.
#include "cli/digest.h"

#include <nettle/sha2.h>

#include <cstdint>

namespace cli {

// Hashes the whole input in one pass; the 32-byte digest becomes 64 figures. Empty input also has
// a proper hash.
std::string sha256_hex(std::string_view bytes) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    return hex_figures(digest, sizeof digest);
}

}  // namespace cli
