/*
 * Shows a report file either as text on standard output or, when a PDF name is given, as a PDF
 * file.
 */
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/report_pdf.h"
#include "report/printed_page.h"

namespace cli {

std::optional<std::string> read_report_file(const std::string& file) {
    return read_whole_file(file, "cannot show " + file + ": it is a directory, not a report file");
}

int view(const ViewOptions& options) {
    const std::optional<std::string> bytes = read_report_file(options.file);
    if (!bytes) return exit_failure;
    if (!options.pdf.empty()) {
        ReportPdf pdf(options.pdf);
        // The && stops at the first step that fails; write needs the font and temporary file that
        // prepare made.
        return pdf.prepare(options.file) && pdf.write(*bytes, options.file) ? exit_ok : exit_failure;
    }
    const std::string text = report::render_printout(*bytes);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return exit_ok;
}

}  // namespace cli
