// A report file's printed pages as a PDF file, made in steps: the font and
// the destination are made sure of before the command changes anything, the
// pages are drawn once the report is there, and the file is put in place
// last, so that a report and its PDF are both written before either moves.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace cli {

class ReportPdf {
public:
    // `title` is the PDF's title.
    explicit ReportPdf(std::string destination, std::string title = "Bank Reconciliation");
    ReportPdf(const ReportPdf&) = delete;
    ReportPdf& operator=(const ReportPdf&) = delete;
    // Leaves nothing behind unless it was put in place.
    ~ReportPdf();

    // True when the font is there and the destination can take the file
    // (and is not the report file `source` itself); otherwise the reason is said.
    bool prepare(const std::string& source);
    // After `prepare`: draws the pages of the report file `bytes` (read from
    // `source`, whose name the PDF carries) into the file beside the
    // destination. False, with the reason said and nothing left behind,
    // when it cannot.
    bool draw(std::string_view bytes, const std::string& source);
    // After `draw`: puts the PDF at the destination and says so with its
    // number of pages. False, with the reason said (and `meanwhile`, what
    // else the command has done, after it) and nothing left behind.
    bool put_in_place(const std::string& meanwhile = "");
    // Both.
    bool write(std::string_view bytes, const std::string& source) { return draw(bytes, source) && put_in_place(); }
    // The PDF as drawn (after `draw`).
    const std::string& drawn() const { return drawn_; }

private:
    struct Parts;
    std::string destination_;
    std::string title_;
    std::string drawn_;
    std::unique_ptr<Parts> parts_;
    std::size_t pages_ = 0;
};

}  // namespace cli
