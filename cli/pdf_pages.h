// A text printer's pages drawn into a PDF with cairo: one US Letter page per
// printed page, 80 columns across the space between the margins, in a
// monospaced face whose box-drawing glyphs join up line to line.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "report/printed_page.h"

namespace cli {

// In points: US Letter, with margins of three quarters of an inch.
inline constexpr double pdf_page_width = 612;
inline constexpr double pdf_page_height = 792;
inline constexpr double pdf_margin = 54;

inline constexpr const char* pdf_font_family = "DejaVu Sans Mono";

// The face the pages are drawn in, held for as long as the object lives;
// fontconfig is let go with it.
class PageFont {
public:
    explicit PageFont(cairo_font_face_t* face) : face_(face) {}
    PageFont(PageFont&& other) noexcept : face_(other.face_) { other.face_ = nullptr; }
    PageFont& operator=(PageFont&&) = delete;
    ~PageFont();
    cairo_font_face_t* face() const { return face_; }

private:
    cairo_font_face_t* face_;
};

// The face of `pdf_font_family` through fontconfig; none when fontconfig's
// best match for it is some other family (the font is not installed).
std::optional<PageFont> find_page_font();

struct PdfInfo {
    std::string title;
    std::string subject;
    std::string creator;
};

// The PDF of `pages`, made in memory: it is written out as one whole by
// replacement (cli/replacement_file.h). The font size fits 80 columns to the
// width between the margins; the lines are set at the face's own height
// (ascent and descent), at which the vertical rules of one line meet those of
// the next, unless the longest page would then run past the bottom margin:
// then closer, the rules overlapping a little. Text is drawn as text, so a
// reader can select and copy it. Nothing when cairo failed.
std::optional<std::string> draw_pdf(const std::vector<report::PrintedPage>& pages, const PageFont& font, const PdfInfo& info);

}  // namespace cli
