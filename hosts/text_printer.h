// What a text printer makes of a report file, as UTF-8 text for a terminal:
// code page 437 mapped to Unicode, the printer's control sequences taken
// out, its reverse line feeds applied (so a line can print over the one
// before), and each form feed shown as a page rule.
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string render_printout(std::string_view bytes);

// One code page 437 byte as UTF-8.
std::string cp437_to_utf8(unsigned char byte);

}  // namespace host
