#include "hosts/text_printer.h"

#include <vector>

namespace host {

namespace {

// 0x80 to 0xFF.
constexpr const char* high_half[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0",
};

constexpr unsigned char escape = 0x1B;
constexpr int reverse_feed_units_per_line = 36;  // ESC j n feeds back n/216 inch: 36 is one line at 6 per inch

// One printed page: rows of cells, each cell one character as UTF-8.
struct Page {
    std::vector<std::vector<std::string>> rows;
    std::size_t row = 0;
    std::size_t column = 0;

    void put(const std::string& glyph) {
        if (rows.size() <= row) rows.resize(row + 1);
        auto& cells = rows[row];
        if (cells.size() <= column) cells.resize(column + 1, " ");
        // Printing over a line keeps what is already there where the new text is blank.
        if (glyph != " " || cells[column].empty()) cells[column] = glyph;
        ++column;
    }
    void line_feed() {
        ++row;
        if (rows.size() <= row) rows.resize(row + 1);
    }
};

void flush(const Page& page, std::string& out, bool last) {
    std::size_t used = page.rows.size();
    // The line feed that ends the page's last line opens no row of its own.
    if (used > 0 && page.rows[used - 1].empty()) --used;
    for (std::size_t r = 0; r < used; ++r) {
        std::string line;
        for (const auto& cell : page.rows[r]) line += cell;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    if (!last) {
        std::string rule;
        for (int i = 0; i < 80; ++i) rule += "═";
        out += rule + "\n";
    }
}

}  // namespace

std::string cp437_to_utf8(unsigned char byte) {
    if (byte >= 0x80) return high_half[byte - 0x80];
    if (byte == 0x7F) return "⌂";
    return std::string(1, static_cast<char>(byte));
}

std::string render_printout(std::string_view bytes) {
    std::string out;
    Page page;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == escape) {
            const auto command = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
            if (command == 'j' && i + 2 < bytes.size()) {
                const int lines = (static_cast<unsigned char>(bytes[i + 2]) + reverse_feed_units_per_line / 2) / reverse_feed_units_per_line;
                page.row = page.row >= static_cast<std::size_t>(lines) ? page.row - static_cast<std::size_t>(lines) : 0;
                i += 2;
            } else if (command == 'k' || command == '"') {
                i += 2;  // a mode and its one parameter byte
            } else {
                i += 1;
            }
        } else if (b == '\r') {
            page.column = 0;
        } else if (b == '\n') {
            page.line_feed();
        } else if (b == 0x0C) {
            flush(page, out, false);
            page = Page{};
            // The form feed's own line end starts no line on the new page.
            if (bytes.substr(i + 1, 2) == "\r\n") i += 2;
        } else if (b >= 0x20) {
            page.put(cp437_to_utf8(b));
        }
        // Other control bytes (0x12, condensed print off, among them) print nothing.
    }
    if (!page.rows.empty()) flush(page, out, true);
    return out;
}

}  // namespace host
