/*
 * Turns a report file's printed pages into a PDF without touching the destination until the last
 * step. prepare runs first and makes what the later steps need, the font and an open temporary
 * file, both held in parts_. draw renders the pages in memory, writes them to that temporary file
 * and closes it; put_in_place then moves it over the destination. A step may run only after the
 * one before it returned true, since draw and put_in_place use parts_ unchecked.
 */
#include "cli/report_pdf.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "cli/company.h"
#include "cli/pdf_pages.h"
#include "cli/replacement_file.h"
#include "common/version.h"
#include "report/printed_page.h"

namespace cli {

namespace {

constexpr int links_followed = 40;  // as many as the system follows in one path

// Where the PDF goes: through links, as writing to one would go (the links
// themselves stay). Empty when it can take a file there, else why not.
std::string resolve_destination(std::string& destination) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path target(destination);
    // A relative link is read from the folder that holds it: out/a.pdf linking to b.pdf gives
    // out/b.pdf.
    for (int hops = 0; hops < links_followed && fs::is_symlink(fs::symlink_status(target, error)); ++hops) {
        const fs::path next = fs::read_symlink(target, error);
        if (error) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    const fs::file_status status = fs::status(target, error);
    if (fs::is_directory(status)) return "it is a directory";
    if (target.filename().empty()) return "it names no file";
    // The checks run on the file itself because the final move replaces it rather than writing
    // into it, so the move alone would not respect the file's own write permission.
    if (fs::exists(status)) {
        // A device or a pipe is never replaced by a file, and a file the user may not write is not replaced either.
        if (!fs::is_regular_file(status)) return "it is not a regular file";
        if (::access(target.c_str(), W_OK) != 0) return std::strerror(errno);
    }
    // A bare name such as report.pdf has no parent path, so the current directory is checked.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error)) return "there is no directory " + folder.string();
    destination = target.string();
    return "";
}

}  // namespace

// Members are destroyed in reverse order: the temporary file is removed first, then the font lets
// fontconfig go.
struct ReportPdf::Parts {
    PageFont font;
    ReplacementFile file;
};

ReportPdf::ReportPdf(std::string destination, std::string title) : destination_(std::move(destination)), title_(std::move(title)) {}

// Defined here, where Parts is complete, as the unique_ptr needs that to delete it.
ReportPdf::~ReportPdf() = default;

bool ReportPdf::prepare(const std::string& source) {
    std::error_code destination_error;
    std::error_code source_error;
    // Canonical forms let two spellings of one file compare equal, and the weak variant accepts a
    // file that does not exist yet. If either path cannot be resolved, the comparison is skipped.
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
    std::string target = destination_;
    if (const std::string reason = resolve_destination(target); !reason.empty()) {
        complain("cannot write " + destination_ + ": " + reason);
        return false;
    }
    // The links are resolved in a copy, so messages keep the name the user gave while the
    // temporary file sits beside the real target.
    parts_.reset(new Parts{std::move(*font), ReplacementFile(target, platform::NameForm::system)});
    if (const std::string reason = parts_->file.open(); !reason.empty()) {
        complain("cannot write " + destination_ + ": " + reason);
        parts_.reset();
        return false;
    }
    return true;
}

bool ReportPdf::draw(std::string_view bytes, const std::string& source) {
    const std::vector<report::PrintedPage> pages = report::render_pages(bytes);
    if (pages.empty()) {
        complain("cannot write " + destination_ + ": " + source + " prints no page");
        return false;
    }
    // The subject carries the file name alone: reports/nov.txt becomes nov.txt.
    const PdfInfo info{title_, std::filesystem::path(source).filename().string(),
                       std::string("ledgpair ") + LEDGPAIR_VERSION_TEXT};
    const std::optional<std::string> pdf = draw_pdf(pages, parts_->font, info);
    if (!pdf) {
        complain("cannot write " + destination_ + ": the PDF could not be drawn");
        return false;
    }
    drawn_ = *pdf;
    if (const std::string reason = parts_->file.write_out(*pdf); !reason.empty()) {
        complain("cannot write " + destination_ + ": " + reason);
        return false;
    }
    pages_ = pages.size();
    return true;
}

bool ReportPdf::put_in_place(const std::string& meanwhile) {
    if (const std::string reason = parts_->file.put_in_place(); !reason.empty()) {
        complain("cannot write " + destination_ + ": " + reason + (meanwhile.empty() ? "" : "; " + meanwhile));
        return false;
    }
    std::printf("wrote %s: %zu page%s\n", destination_.c_str(), pages_, pages_ == 1 ? "" : "s");
    return true;
}

}  // namespace cli
