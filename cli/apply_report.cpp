#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "cli/balances.h"
#include "common/code_page.h"
#include "cli/commands.h"
#include "cli/company.h"
#include "cli/operations.h"
#include "cli/replacement_file.h"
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
    // A dry run only looks; a change writes back only what commit writes.
    const auto purpose = options.dry_run ? worksheet::Purpose::look : worksheet::Purpose::change;
    worksheet::Session session;
    if (const int status = open_account(options.directory, options.account, purpose, options.wait_seconds, session); status != exit_ok) {
        return status;
    }
    const Applied applied =
        apply_operations(parsed.operations, options.as_typed ? Reading::as_typed : Reading::checked);
    for (const auto& warning : applied.warnings) say(source, warning);
    if (applied.refusal) {
        // All or nothing: the files stay as they were.
        say(source, *applied.refusal);
        session.discard();
        complain("nothing was changed");
        return exit_failure;
    }
    const std::string figures = balances_text(balances());
    if (commit(session, options.account) != exit_ok) return exit_failure;
    std::printf("%s %d operation%s to account %s%s: %s\n", options.dry_run ? "checked" : "applied", applied.operations,
                applied.operations == 1 ? "" : "s", options.account.c_str(), options.dry_run ? " (dry run: nothing written)" : "",
                figures.c_str());
    return exit_ok;
}

int report(const ReportOptions& options) {
    const auto date = common::from_utf8(options.date);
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
    {
        // Read while the account is held, so that no rewrite runs under it.
        worksheet::Session session;
        if (const int status = open_account(options.directory, options.account, worksheet::Purpose::look, options.wait_seconds, session);
            status != exit_ok) {
            return status;
        }
        text = report::reconciliation_text(*date);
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
    if (reason = file.put_in_place(); !reason.empty()) {
        complain("cannot write " + shown + ": " + reason);
        return exit_failure;
    }
    std::printf("wrote %s: %d page%s\n", shown.c_str(), text.pages, text.pages == 1 ? "" : "s");
    if (!options.pdf.empty() && !pdf.put_in_place(shown + " is written")) return exit_failure;
    std::fflush(stdout);
    if (options.print) report::print_report_file(options.directory);
    return exit_ok;
}

}  // namespace cli
