#include "report/printed_page.h"

#include "common/utf8.h"

namespace report {

namespace {

// 0x80 to 0xFF.
constexpr char32_t high_half[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

constexpr unsigned char escape = 0x1B;
constexpr int reverse_feed_units_per_line = 36;  // ESC j n feeds back n/216 inch: 36 is one line at 6 per inch

// The page being printed: rows of cells, the print head at row and column.
struct Sheet {
    std::vector<std::u32string> rows;
    std::size_t row = 0;
    std::size_t column = 0;

    void put(char32_t glyph) {
        if (rows.size() <= row) rows.resize(row + 1);
        if (column < page_columns) {
            auto& cells = rows[row];
            if (cells.size() <= column) cells.resize(column + 1, U' ');
            // Printing over a line keeps what is already there where the new text is blank.
            if (glyph != U' ') cells[column] = glyph;
        }
        ++column;
    }
    void line_feed() {
        ++row;
        if (rows.size() <= row) rows.resize(row + 1);
    }
    PrintedPage finish(bool form_feed) {
        PrintedPage page{std::move(rows), form_feed};
        // The line feed that ends the page's last line opens no line of its own.
        if (!page.lines.empty() && page.lines.back().empty()) page.lines.pop_back();
        for (auto& line : page.lines) {
            while (!line.empty() && line.back() == U' ') line.pop_back();
        }
        *this = Sheet{};
        return page;
    }
};


}  // namespace

char32_t cp437_to_unicode(unsigned char byte) {
    if (byte >= 0x80) return high_half[byte - 0x80];
    if (byte == 0x7F) return U'⌂';
    return byte;
}

std::string to_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) common::append_utf8(out, c);
    return out;
}

std::vector<PrintedPage> render_pages(std::string_view bytes) {
    std::vector<PrintedPage> pages;
    Sheet sheet;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == escape) {
            const auto command = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
            if (command == 'j' && i + 2 < bytes.size()) {
                const int lines = (static_cast<unsigned char>(bytes[i + 2]) + reverse_feed_units_per_line / 2) /
                                  reverse_feed_units_per_line;
                sheet.row = sheet.row >= static_cast<std::size_t>(lines) ? sheet.row - static_cast<std::size_t>(lines) : 0;
                i += 2;
            } else if (command == 'k' || command == '"') {
                i += 2;  // a mode and its one parameter byte
            } else {
                i += 1;
            }
        } else if (b == '\r') {
            sheet.column = 0;
        } else if (b == '\n') {
            sheet.line_feed();
        } else if (b == 0x0C) {
            pages.push_back(sheet.finish(true));
            // The form feed's own line end starts no line on the new page.
            if (bytes.substr(i + 1, 2) == "\r\n") i += 2;
        } else if (b >= 0x20) {
            sheet.put(cp437_to_unicode(b));
        }
        // Other control bytes (0x12, condensed print off, among them) print nothing.
    }
    if (!sheet.rows.empty()) pages.push_back(sheet.finish(false));
    return pages;
}

std::string render_printout(std::string_view bytes) {
    std::string rule;
    for (std::size_t i = 0; i < page_columns; ++i) common::append_utf8(rule, U'═');
    std::string out;
    for (const auto& page : render_pages(bytes)) {
        for (const auto& line : page.lines) {
            out += to_utf8(line);
            out += '\n';
        }
        if (page.ended_by_form_feed) out += rule + "\n";
    }
    return out;
}

}  // namespace report
