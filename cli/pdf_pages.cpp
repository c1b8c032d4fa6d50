#include "cli/pdf_pages.h"

#include <cstdlib>
#include <ctime>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace cli {

namespace {

template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Pattern = std::unique_ptr<FcPattern, Freer<FcPattern, FcPatternDestroy>>;
using Surface = std::unique_ptr<cairo_surface_t, Freer<cairo_surface_t, cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Freer<cairo_t, cairo_destroy>>;
using FontOptions = std::unique_ptr<cairo_font_options_t, Freer<cairo_font_options_t, cairo_font_options_destroy>>;

bool has_family(FcPattern* font, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (std::strcmp(reinterpret_cast<const char*>(name), family) == 0) return true;
    }
    return false;
}

// A face's sizes at a font size of 1 (one em).
struct FaceMetrics {
    double advance;  // every glyph's: the face is monospaced
    double ascent;
    double descent;
};

struct PageGeometry {
    double font_size;
    double line_pitch;
    double first_baseline;  // from the top of the page
};

PageGeometry fit_pages(const FaceMetrics& face, std::size_t longest_page) {
    const double width = pdf_page_width - 2 * pdf_margin;
    const double height = pdf_page_height - 2 * pdf_margin;
    const double face_height = face.ascent + face.descent;
    double size = width / (static_cast<double>(report::page_columns) * face.advance);
    double pitch = size * face_height;
    const double lines = static_cast<double>(std::max<std::size_t>(longest_page, 1));
    if ((lines - 1) * pitch + size * face_height > height) {
        // The last line's descent stays inside the bottom margin.
        pitch = (height - size * face_height) / (lines - 1);
        if (pitch < size) {
            // A page far longer than a report's: smaller type, so that lines
            // do not run into each other.
            size = height / ((lines - 1) + face_height);
            pitch = size;
        }
    }
    return {size, pitch, pdf_margin + size * face.ascent};
}

FaceMetrics measure(cairo_t* cr) {
    cairo_set_font_size(cr, 1);
    cairo_font_extents_t font{};
    cairo_font_extents(cr, &font);
    cairo_text_extents_t cell{};
    cairo_text_extents(cr, "M", &cell);
    return {cell.x_advance, font.ascent, font.descent};
}

cairo_status_t write_to(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PageFont::~PageFont() {
    if (face_ == nullptr) return;
    cairo_font_face_destroy(face_);
    // fontconfig keeps its configuration for the life of the process unless
    // told to let it go: done with the font, so are we, and a leak checker
    // (the sanitized build's) finds nothing left.
    FcFini();
}

std::optional<PageFont> find_page_font() {
    cairo_font_face_t* face = nullptr;
    {
        const Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>(pdf_font_family)));
        FcResult result = FcResultNoMatch;
        if (wanted && FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern)) {
            FcDefaultSubstitute(wanted.get());
            // fontconfig always offers a best match: only its family says whether it is the font asked for.
            const Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
            if (match && result == FcResultMatch && has_family(match.get(), pdf_font_family)) {
                face = cairo_ft_font_face_create_for_pattern(match.get());
            }
        }
    }
    if (face != nullptr && cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS) return PageFont(face);
    if (face != nullptr) cairo_font_face_destroy(face);
    FcFini();  // as a PageFont would when done
    return std::nullopt;
}

std::optional<std::string> draw_pdf(const std::vector<report::PrintedPage>& pages, const PageFont& font, const PdfInfo& info) {
    std::string out;
    {
        const Surface surface(cairo_pdf_surface_create_for_stream(write_to, &out, pdf_page_width, pdf_page_height));
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, info.title.c_str());
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_SUBJECT, info.subject.c_str());
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, info.creator.c_str());
        // A reproducible build's clock (SOURCE_DATE_EPOCH) dates the PDF, so that one report draws one PDF byte for byte.
        if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
            const std::time_t t = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
            std::tm utc{};
            gmtime_r(&t, &utc);
            char date[32];
            std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, date);
        }
        const Context cr(cairo_create(surface.get()));
        cairo_set_font_face(cr.get(), font.face());
        // Unhinted: the advances are the face's own, so 80 of them span the width exactly.
        const FontOptions options(cairo_font_options_create());
        cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr.get(), options.get());

        std::size_t longest = 0;
        for (const auto& page : pages) longest = std::max(longest, page.lines.size());
        const PageGeometry geometry = fit_pages(measure(cr.get()), longest);
        cairo_set_font_size(cr.get(), geometry.font_size);
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        for (const auto& page : pages) {
            double baseline = geometry.first_baseline;
            for (const auto& line : page.lines) {
                if (!line.empty()) {
                    cairo_move_to(cr.get(), pdf_margin, baseline);
                    cairo_show_text(cr.get(), report::to_utf8(line).c_str());
                }
                baseline += geometry.line_pitch;
            }
            cairo_show_page(cr.get());
        }
        cairo_surface_finish(surface.get());
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace cli
