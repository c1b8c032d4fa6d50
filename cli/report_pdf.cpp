#include "cli/report_pdf.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "cli/commands.h"
#include "cli/pdf_pages.h"
#include "cli/replacement_file.h"
#include "common/version.h"
#include "hosts/text_printer.h"

namespace cli {

struct ReportPdf::Parts {
    PageFont font;
    ReplacementFile file;
};

ReportPdf::ReportPdf(std::string destination) : destination_(std::move(destination)) {}

ReportPdf::~ReportPdf() = default;

bool ReportPdf::prepare(const std::string& source) {
    std::error_code destination_error;
    std::error_code source_error;
    const auto destination = std::filesystem::weakly_canonical(destination_, destination_error);
    const auto report_file = std::filesystem::weakly_canonical(source, source_error);
    if (!destination_error && !source_error && destination == report_file) {
        complain("cannot write " + destination_ + ": it is the report file itself");
        return false;
    }
    std::optional<PageFont> font = find_page_font();
    if (!font) {
        complain(std::string("cannot write ") + destination_ + ": the font " + pdf_font_family +
                 " is not installed (Debian's fonts-dejavu-core has it)");
        return false;
    }
    parts_.reset(new Parts{std::move(*font), ReplacementFile(destination_)});
    if (const std::string reason = parts_->file.open(); !reason.empty()) {
        complain("cannot write " + destination_ + ": " + reason);
        parts_.reset();
        return false;
    }
    return true;
}

bool ReportPdf::write(std::string_view bytes, const std::string& source) {
    const std::vector<host::PrintedPage> pages = host::render_pages(bytes);
    if (pages.empty()) {
        complain("cannot write " + destination_ + ": " + source + " prints no page");
        return false;
    }
    const PdfInfo info{"Bank Reconciliation", std::filesystem::path(source).filename().string(),
                       std::string("ledgpair ") + LEDGPAIR_VERSION_TEXT};
    if (!draw_pdf(pages, parts_->font, info, parts_->file.stream())) {
        complain("cannot write " + destination_ + ": the PDF could not be drawn, or the disk took no more");
        return false;
    }
    if (const std::string reason = parts_->file.put_in_place(); !reason.empty()) {
        complain("cannot write " + destination_ + ": " + reason);
        return false;
    }
    std::printf("wrote %s: %zu page%s\n", destination_.c_str(), pages.size(), pages.size() == 1 ? "" : "s");
    return true;
}

}  // namespace cli
