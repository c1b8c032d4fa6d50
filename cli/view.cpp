#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/commands.h"
#include "cli/report_pdf.h"
#include "hosts/text_printer.h"

namespace cli {

std::optional<std::string> read_report_file(const std::string& file) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        complain("cannot show " + file + ": it is a directory, not a report file");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        complain("cannot read " + file);
        return std::nullopt;
    }
    std::string bytes;
    // A read that fails half-way (a file that went away, say) is said, never an abort.
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        complain("cannot read " + file);
        return std::nullopt;
    }
    if (in.bad()) {
        complain("cannot read " + file);
        return std::nullopt;
    }
    return bytes;
}

int view(const ViewOptions& options) {
    const std::optional<std::string> bytes = read_report_file(options.file);
    if (!bytes) return exit_failure;
    if (!options.pdf.empty()) {
        ReportPdf pdf(options.pdf);
        return pdf.prepare(options.file) && pdf.write(*bytes, options.file) ? exit_ok : exit_failure;
    }
    const std::string text = host::render_printout(*bytes);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return exit_ok;
}

}  // namespace cli
