// The files hold 8-bit text in the code page of the window's text
// (Windows-1252 on the Western systems the module is made for); the command
// line speaks UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace common {

// Windows-1252 bytes as UTF-8. The five bytes that code page leaves unused
// come out as the C1 control characters of the same value.
std::string to_utf8(std::string_view text);
// The same, appended to `out`.
void append_utf8(std::string& out, std::string_view text);

// UTF-8 as Windows-1252 bytes; nothing when the text is not well-formed
// UTF-8 or holds a character the code page does not have.
std::optional<std::string> from_utf8(std::string_view text);

// Whether the text is well-formed UTF-8.
bool is_utf8(std::string_view text);

// The first `count` characters of well-formed UTF-8 text (all of it when it
// has no more), and how many characters a text has.
std::string first_characters(std::string_view text, std::size_t count);
std::size_t character_count(std::string_view text);

// Whether the text holds a byte no one types into a box: 0x00-0x1F, 0x7F.
bool has_control_character(std::string_view text);

}  // namespace common
