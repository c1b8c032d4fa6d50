// ledgpair view: a report file as a text printer prints it, on the terminal
// or as a PDF.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/command.h"
#include "cli/company.h"
#include "cli/input_file.h"
#include "cli/report_pdf.h"
#include "report/printed_page.h"

namespace cli {

namespace {

struct Options {
    std::string file;
    std::string pdf;  // empty: the pages go to the terminal
};

int run(const Options& options) {
    const std::optional<std::string> bytes =
        read_whole_file(options.file, "cannot show " + options.file + ": it is a directory, not a report file");
    if (!bytes) return exit_failure;
    if (!options.pdf.empty()) {
        ReportPdf pdf(options.pdf);
        const std::string source = source_name(options.file);
        return pdf.prepare(options.file) && pdf.write(*bytes, source) ? exit_ok : exit_failure;
    }
    const std::string text = report::render_printout(*bytes);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return exit_ok;
}

std::function<int()> define(CLI::App& c) {
    auto o = std::make_shared<Options>();
    c.add_option("FILE", o->file, "The report file (-: standard input)")->required();
    c.add_option("--pdf", o->pdf, "Draw the printed pages into the PDF file OUT instead")->type_name("OUT")->check(named_file);
    return [o] { return run(*o); };
}

}  // namespace

extern const Command view_command{"view", "Show a report file as a text printer prints it", define};

}  // namespace cli
