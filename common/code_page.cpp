#include "common/code_page.h"

#include <cstdint>
#include <cstring>

#include "common/utf8.h"

namespace common {

namespace {

// Bytes 0x80-0x9F of Windows-1252; 0 where the code page has no character
// (the rest of its bytes are the Latin-1 characters of the same value).
constexpr char32_t high_controls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char32_t character_of(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && high_controls[byte - 0x80] != 0) return high_controls[byte - 0x80];
    return byte;
}

std::optional<unsigned char> byte_of(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (unsigned i = 0; i < 32; ++i) {
        if (high_controls[i] == c && c != 0) return static_cast<unsigned char>(0x80 + i);
    }
    // The bytes the code page leaves unused stand for themselves.
    if (c >= 0x80 && c <= 0x9F && high_controls[c - 0x80] == 0) return static_cast<unsigned char>(c);
    return std::nullopt;
}

// The first byte from `from` on that is not ASCII, or the text's end;
// eight bytes at a time while none is.
std::size_t next_high_byte(std::string_view text, std::size_t from) {
    while (from + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + from, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) break;
        from += 8;
    }
    while (from < text.size() && static_cast<unsigned char>(text[from]) < 0x80) ++from;
    return from;
}

// The next character of well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF), or nothing.
std::optional<char32_t> next_character(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(i);
    int length = 0;
    char32_t c = 0;
    if (first < 0x80) {
        ++i;
        return first;
    } else if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        c = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        c = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        c = first & 0x07;
    } else {
        return std::nullopt;
    }
    if (i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i += static_cast<std::size_t>(length);
    return c;
}

}  // namespace

// Runs of ASCII, most of any text here, are a character a byte: only the
// rest is decoded.
bool is_utf8(std::string_view text) {
    for (std::size_t i = next_high_byte(text, 0); i < text.size(); i = next_high_byte(text, i)) {
        if (!next_character(text, i)) return false;
    }
    return true;
}

std::string first_characters(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        } else if (!next_character(text, i)) {
            break;
        }
    }
    return std::string(text.substr(0, i));
}

std::size_t character_count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t ascii_end = next_high_byte(text, i);
        n += ascii_end - i;
        i = ascii_end;
        if (i >= text.size()) break;
        if (!next_character(text, i)) ++i;  // a stray byte counts as one
        ++n;
    }
    return n;
}

bool has_control_character(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

std::string to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_utf8(out, text);
    return out;
}

void append_utf8(std::string& out, std::string_view text) {
    // Runs of ASCII, most of any text here, go across as they are.
    std::size_t from = 0;
    for (std::size_t i = next_high_byte(text, 0); i < text.size(); i = next_high_byte(text, i + 1)) {
        out.append(text.substr(from, i - from));
        common::append_utf8(out, character_of(static_cast<unsigned char>(text[i])));
        from = i + 1;
    }
    out.append(text.substr(from));
}

std::optional<std::string> from_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = next_character(text, i);
        if (!c) return std::nullopt;
        const auto b = byte_of(*c);
        if (!b) return std::nullopt;
        out += static_cast<char>(*b);
    }
    return out;
}

}  // namespace common
