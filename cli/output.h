// What the commands print: text in the files' code page goes out as UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "common/code_page.h"

namespace cli {

// The line, converted, and a line end.
inline void put_line(std::string& out, std::string_view code_page_text) {
    common::append_utf8(out, code_page_text);
    out += '\n';
}

inline void write_out(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace cli
