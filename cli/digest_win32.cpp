// In the cross build through the system's own cryptography (bcrypt.dll).
#include "cli/digest.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstdint>
#include <vector>

namespace cli {

std::string sha256_hex(std::string_view bytes) {
    std::uint8_t digest[32] = {};
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0) {
        BCRYPT_HASH_HANDLE hash = nullptr;
        if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
            // Fed in pieces: one call takes at most 4 GiB.
            for (std::size_t at = 0; at < bytes.size(); at += 1u << 30) {
                const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1u << 30);
                BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + at)), static_cast<ULONG>(n), 0);
            }
            BCryptFinishHash(hash, digest, sizeof digest, 0);
            BCryptDestroyHash(hash);
        }
        BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    return hex_figures(digest, sizeof digest);
}

}  // namespace cli
