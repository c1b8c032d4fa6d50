// The Windows build has no cairo to draw with: there ledgpair refuses a PDF
// and says so, and prints through the host's printing libraries instead.
#include "cli/company.h"
#include "cli/report_pdf.h"

#include <utility>

namespace cli {

struct ReportPdf::Parts {};

ReportPdf::ReportPdf(std::string destination, std::string title) : destination_(std::move(destination)), title_(std::move(title)) {}

ReportPdf::~ReportPdf() = default;

bool ReportPdf::prepare(const std::string&) {
    complain("cannot write " + destination_ + ": this build of ledgpair draws no PDF (the Linux build does)");
    return false;
}

bool ReportPdf::draw(std::string_view, const std::string&) { return false; }

bool ReportPdf::put_in_place(const std::string&) { return false; }

}  // namespace cli
