// ledgpair report: the reconciliation report of an account, written as the
// print command writes it (ledgpair.txt), and as a PDF or on the printer.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/command.h"
#include "cli/company.h"
#include "cli/replacement_file.h"
#include "cli/balances.h"
#include "cli/history.h"
#include "cli/report_pdf.h"
#include "common/code_page.h"
#include "platform/files.h"
#include "platform/system.h"
#include "report/print_run.h"
#include "report/spool_command.h"
#include "worksheet/session.h"

namespace cli {

namespace {

struct Options {
    std::string directory;
    std::string account;
    std::string date;  // empty: today, as the window's date prompt offers it
    bool print = false;
    std::string pdf;  // empty: no PDF
    double wait_seconds = default_wait_seconds;
};

// What the window's date prompt takes.
constexpr std::size_t report_date_limit = 255;

int run(const Options& options) {
    // As the window's date prompt offers it when nothing is typed over it.
    const std::string typed = options.date.empty() ? report::date_text(platform::local_date()) : options.date;
    const auto date = common::from_utf8(typed);
    if (!date || date->empty() || date->size() > report_date_limit || common::has_control_character(*date)) {
        complain("the report date must be 1 to 255 characters of the files' code page (Windows-1252), no control characters");
        return exit_usage;
    }
    const std::string name = options.directory + std::string(report::report_file_suffix);
    const std::string shown = shown_name(name);
    // The PDF's font and destination are made sure of before the report file changes.
    ReportPdf pdf(options.pdf);
    if (!options.pdf.empty() && !pdf.prepare(shown)) return exit_failure;
    report::ReportText text;
    Balances figures;
    {
        // Read while the account is held, so that no rewrite runs under it.
        worksheet::Session session;
        if (const int status = open_account(options.directory, options.account, worksheet::Purpose::look, options.wait_seconds, session);
            status != exit_ok) {
            return status;
        }
        text = report::reconciliation_text(*date);
        figures = balances();
    }

    // As the print command, never over a report another program holds, nor
    // one this user may not write; and by replacement, so that a failure or
    // an interrupt leaves the last report whole.
    if (platform::file_exists(name)) {
        const platform::FileHandle old = platform::open_file(name, platform::Sharing::none);
        if (old == platform::no_file) {
            const platform::FileError error = platform::last_file_error();
            complain("cannot write " + shown + ": " + (error.in_use ? std::string("it is in use by another program") : error.reason));
            return exit_failure;
        }
        platform::close_file(old);
    }
    // Both files whole on the disk before either is moved into place.
    ReplacementFile file(name, platform::NameForm::host);
    std::string reason = file.open();
    if (reason.empty()) reason = file.write_out(text.bytes);
    if (!reason.empty()) {
        complain("cannot write " + shown + ": " + reason);
        return exit_failure;
    }
    if (!options.pdf.empty() && !pdf.draw(text.bytes, shown)) return exit_failure;
    // The history's entry too is written before anything moves.
    history::ReportRecord record;
    if (const std::string error = record.prepare(options.directory, options.account, typed, text.bytes, pdf.drawn(), figures, options.wait_seconds);
        !error.empty()) {
        complain(error);
        return exit_failure;
    }
    if (reason = file.put_in_place(); !reason.empty()) {
        complain("cannot write " + shown + ": " + reason);
        return exit_failure;
    }
    std::printf("wrote %s: %d page%s\n", shown.c_str(), text.pages, text.pages == 1 ? "" : "s");
    // The entry with the report: the PDF, outside the company's folder, comes last.
    if (const std::string error = record.put_in_place(); !error.empty()) {
        complain(error);
        return exit_failure;
    }
    if (!options.pdf.empty() && !pdf.put_in_place(shown + " is written")) return exit_failure;
    std::fflush(stdout);
    if (options.print) report::print_report_file(options.directory);
    return exit_ok;
}

std::function<int()> define(CLI::App& c) {
    auto o = std::make_shared<Options>();
    add_account_arguments(c, o->directory, o->account);
    c.add_option("--date", o->date, "The report date, printed as given (today, MM-DD-YYYY, when left out)");
    c.add_flag("--print", o->print, "Print the report file on the printer the printing library picks");
    c.add_option("--pdf", o->pdf, "Also draw the printed report into the PDF file OUT")->type_name("OUT")->check(named_file);
    add_wait_option(c, o->wait_seconds);
    return [o] { return run(*o); };
}

}  // namespace

extern const Command report_command{"report", "Write the reconciliation report (ledgpair.txt in DIR)", define};

}  // namespace cli
