// A report file's printed pages as a PDF file, made in two steps: the font
// and the destination are made sure of before the command changes anything,
// the pages are drawn once the report is there.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace cli {

class ReportPdf {
public:
    explicit ReportPdf(std::string destination);
    ReportPdf(const ReportPdf&) = delete;
    ReportPdf& operator=(const ReportPdf&) = delete;
    // Leaves nothing behind unless `write` succeeded.
    ~ReportPdf();

    // True when the font is there and the destination can take the file
    // (and is not the report file `source` itself); otherwise the reason is said.
    bool prepare(const std::string& source);
    // After `prepare`: draws the pages of the report file `bytes` (read from
    // `source`, whose name the PDF carries), puts the PDF at the destination
    // and says so with its number of pages. False, with the reason said and
    // nothing left behind, when it cannot.
    bool write(std::string_view bytes, const std::string& source);

private:
    struct Parts;
    std::string destination_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace cli
