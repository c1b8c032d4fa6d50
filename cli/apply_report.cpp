#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "cli/balances.h"
#include "cli/code_page.h"
#include "cli/commands.h"
#include "cli/company.h"
#include "cli/operations.h"
#include "cli/report_pdf.h"
#include "common/record_file.h"
#include "platform/files.h"
#include "report/print_run.h"
#include "report/spool_command.h"
#include "worksheet/open_account.h"
#include "worksheet/state.h"

namespace cli {

namespace {

void say(const std::string& source, const Refusal& r) { complain(source + ":" + std::to_string(r.line) + ": " + r.reason); }

// What the window's date prompt takes.
constexpr std::size_t report_date_limit = 255;


}  // namespace

int apply(const ApplyOptions& options) {
    const std::string source = options.file.empty() ? "stdin" : options.file;
    std::ifstream file;
    if (!options.file.empty()) {
        std::error_code error;
        if (std::filesystem::is_directory(options.file, error)) {
            complain("cannot read " + options.file + ": it is a directory");
            return exit_failure;
        }
        file.open(options.file, std::ios::binary);
        if (!file) {
            complain("cannot read " + options.file);
            return exit_failure;
        }
    }
    // Every line's shape is checked before anything is opened.
    const Parsed parsed = parse_operations(options.file.empty() ? std::cin : file);
    if (parsed.error) {
        say(source, *parsed.error);
        return exit_usage;
    }
    // Opening creates a new account's worksheet files; what is not applied takes them away again.
    const std::vector<std::string> created = missing_files(worksheet_files(options.directory, options.account));
    if (const int status = open_account(options.directory, options.account, common::Access::read_write); status != exit_ok) {
        remove_unwritten(created);
        return status;
    }
    const Applied applied =
        apply_operations(parsed.operations, options.as_typed ? Reading::as_typed : Reading::checked);
    for (const auto& warning : applied.warnings) say(source, warning);
    if (applied.refusal) {
        // All or nothing: the files stay as they were.
        say(source, *applied.refusal);
        common::close_all_files();
        remove_unwritten(created);
        complain("nothing was changed");
        return exit_failure;
    }
    const std::string figures = balances_text(balances());
    if (options.dry_run) {
        common::close_all_files();
        remove_unwritten(created);
    } else {
        worksheet::close_account();
    }
    std::printf("%s %d operation%s to account %s%s: %s\n", options.dry_run ? "checked" : "applied", applied.operations,
                applied.operations == 1 ? "" : "s", options.account.c_str(), options.dry_run ? " (dry run: nothing written)" : "",
                figures.c_str());
    return exit_ok;
}

int report(const ReportOptions& options) {
    const auto date = from_utf8(options.date);
    if (!date || date->empty() || date->size() > report_date_limit || has_control_character(*date)) {
        complain("the report date must be 1 to 255 characters of the files' code page (Windows-1252), no control characters");
        return exit_usage;
    }
    // The PDF's font and destination are made sure of before the report file changes.
    ReportPdf pdf(options.pdf);
    if (!options.pdf.empty() && !pdf.prepare(shown_name(options.directory + std::string(report::report_file_suffix)))) {
        return exit_failure;
    }
    if (const int status = open_account(options.directory, options.account, common::Access::read_write); status != exit_ok) {
        return status;
    }
    const std::string& dir = worksheet::state().data_directory;
    const std::string name = dir + std::string(report::report_file_suffix);
    // Nothing but this tool waits on the file, so no pause before writing.
    const std::optional<int> pages = report::write_reconciliation_file(dir, *date, report::Pause::none);
    if (!pages) {
        common::close_all_files();
        complain("cannot write " + shown_name(name) + " (held by another program, or the folder takes no more)");
        return exit_failure;
    }
    std::printf("wrote %s: %d page%s\n", shown_name(name).c_str(), *pages, *pages == 1 ? "" : "s");
    if (!options.pdf.empty()) {
        const std::optional<std::string> bytes = read_report_file(shown_name(name));
        if (!bytes || !pdf.write(*bytes, shown_name(name))) {
            common::close_all_files();
            return exit_failure;
        }
    }
    std::fflush(stdout);
    if (options.print) report::print_report_file(dir);
    common::close_all_files();
    return exit_ok;
}

}  // namespace cli
