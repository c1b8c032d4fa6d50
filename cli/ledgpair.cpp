// ledgpair: the reconciliation module's work without a window, for scripts,
// statement files and printouts.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "cli/commands.h"
#include "common/version.h"
#include "platform/interrupts.h"

namespace {

constexpr const char* operations_help =
    "Operations, one per line, fields separated by TAB (blank lines and lines\n"
    "starting with # are skipped):\n"
    "  add          bank|book KEY DESCRIPTION AMOUNT   (AMOUNT \"/\" and a figure clears a bank check)\n"
    "  delete       bank|book KEY\n"
    "  ending-bank  AMOUNT\n"
    "  ending-book  [AMOUNT]                           (the cash account's balance by default)\n"
    "  import       JOURNAL\n";

// How long to wait for another program: a figure of seconds, 0 or more.
const CLI::Validator wait_seconds_check(
    [](const std::string& text) {
        try {
            std::size_t used = 0;
            const double value = std::stod(text, &used);
            if (used == text.size() && value >= 0 && value <= 86400) return std::string();
        } catch (const std::exception&) {
        }
        return std::string("the wait is a number of seconds from 0 to 86400");
    },
    "");

void wait_option(CLI::App* command, double& seconds) {
    command->add_option("--wait", seconds, "Seconds to wait while another program has the account or its files (default 5)")
        ->type_name("SECONDS")
        ->check(wait_seconds_check);
}

// A PDF's file name, which an empty text is not.
const CLI::Validator named_file(
    [](const std::string& name) { return name.empty() ? std::string("the file name is empty") : std::string(); }, "");

constexpr const char* match_help =
    "Each statement line, in the file's order:\n"
    "  a check (a check number, money out)  clears that check on the bank side at the bank's amount\n"
    "                                       (a difference goes to the book side); one the bank side\n"
    "                                       lacks is \"not outstanding here\"\n"
    "  money in of a deposit in transit     deletes that bank entry: the deposit has arrived\n"
    "  a bank charge or credit              a book adjustment Smmdd and a free letter (OFX FEE, SRVCHG,\n"
    "                                       INT, DIV, or a description holding an --adjust text; by\n"
    "                                       default SERVICE CHARGE, SERVICE FEE, MONTHLY FEE, INTEREST,\n"
    "                                       NSF, OVERDRAFT)\n"
    "  anything else                        \"in both, nothing to enter\"\n"
    "The ending balance per bank becomes the statement's closing balance (OFX's ledger balance, the\n"
    "balance column of a CSV's last day; QIF has none) or --ending. Without --apply nothing is written.\n";

struct Options {
    cli::AccountsOptions accounts;
    cli::ShowOptions show;
    cli::ApplyOptions apply;
    cli::ReportOptions report;
    cli::ViewOptions view;
    cli::MatchOptions match;
    std::string demo_directory;
    std::string help_topic;
};

void describe(CLI::App& app, Options& o) {
    app.description("Bank reconciliation for the general ledger, from the command line. Text in and out is UTF-8.");
    app.set_version_flag("--version", std::string("ledgpair ") + LEDGPAIR_VERSION_TEXT);
    app.require_subcommand(1);
    app.footer("'ledgpair help COMMAND' or 'ledgpair COMMAND --help' tells more of a command.\n"
               "Exit status: 0 done, 1 refused or failed (the message says what, if anything, changed), 2 bad usage or\n"
               "an account the chart does not hold, 128 + the signal when interrupted (130 for Ctrl-C).");

    CLI::App* accounts = app.add_subcommand("accounts", "List the chart of accounts as the account picker lists it");
    accounts->add_option("DIR", o.accounts.directory, "The company's data directory")->required();
    accounts->add_flag("--json", o.accounts.json, "Print JSON");
    wait_option(accounts, o.accounts.wait_seconds);

    CLI::App* show = app.add_subcommand("show", "Show both sides of an account's worksheet and their adjusted balances");
    show->add_option("DIR", o.show.directory, "The company's data directory")->required();
    show->add_option("ACCOUNT", o.show.account, "The cash account's number")->required();
    show->add_flag("--json", o.show.json, "Print JSON: each side's lines, the adjusted balances, the difference");
    wait_option(show, o.show.wait_seconds);

    CLI::App* apply = app.add_subcommand("apply", "Work an account's worksheet: every operation, or none");
    apply->add_option("DIR", o.apply.directory, "The company's data directory")->required();
    apply->add_option("ACCOUNT", o.apply.account, "The cash account's number")->required();
    apply->add_option("FILE", o.apply.file, "The operations (standard input when left out)");
    apply->add_flag("--as-typed", o.apply.as_typed, "Take each text as typing it into the window's boxes would");
    apply->add_flag("--dry-run", o.apply.dry_run, "Check and work everything in memory, write nothing");
    wait_option(apply, o.apply.wait_seconds);
    apply->footer(operations_help);

    CLI::App* report = app.add_subcommand("report", "Write the reconciliation report (ledgpair.txt in DIR)");
    report->add_option("DIR", o.report.directory, "The company's data directory")->required();
    report->add_option("ACCOUNT", o.report.account, "The cash account's number")->required();
    report->add_option("--date", o.report.date, "The report date, printed as given")->required();
    report->add_flag("--print", o.report.print, "Print the report file on the printer the printing library picks");
    report->add_option("--pdf", o.report.pdf, "Also draw the printed report into the PDF file OUT")->type_name("OUT")->check(named_file);
    wait_option(report, o.report.wait_seconds);

    CLI::App* match = app.add_subcommand("match", "Reconcile from the bank's statement file (OFX, QIF or CSV): the plan, or with --apply done");
    match->add_option("DIR", o.match.directory, "The company's data directory")->required();
    match->add_option("ACCOUNT", o.match.account, "The cash account's number")->required();
    match->add_option("STATEMENT", o.match.statement, "The bank's statement file")->required();
    match->add_flag("--apply", o.match.apply, "Carry the plan out: all of it, or nothing");
    match->add_flag("--json", o.match.json, "Print the plan as JSON");
    match->add_option("--ending", o.match.ending, "The ending balance per bank, when the statement gives none or another")
        ->type_name("AMOUNT");
    match->add_option("--adjust", o.match.adjust, "A text that marks a bank charge or credit (again for more; replaces the usual ones)")
        ->take_all()
        ->expected(1);
    wait_option(match, o.match.wait_seconds);
    match->footer(match_help);

    CLI::App* view = app.add_subcommand("view", "Show a report file as a text printer prints it");
    view->add_option("FILE", o.view.file, "The report file")->required();
    view->add_option("--pdf", o.view.pdf, "Draw the printed pages into the PDF file OUT instead")->type_name("OUT")->check(named_file);

    CLI::App* demo = app.add_subcommand("demo", "Write a demo company into DIR, which holds none");
    demo->add_option("DIR", o.demo_directory, "The folder for the company")->required();

    CLI::App* help = app.add_subcommand("help", "Tell more of ledgpair or of one command");
    help->add_option("COMMAND", o.help_topic, "The command");
}

// The synopsis of the command that went wrong (or of ledgpair), and what was wrong.
int usage_error(const CLI::App& app, const CLI::ParseError& error) {
    const CLI::App* command = &app;
    for (const CLI::App* sub : app.get_subcommands({})) {
        if (sub->parsed()) command = sub;
    }
    const std::string name = command == &app ? "ledgpair" : "ledgpair " + command->get_name();
    std::cerr << "ledgpair: " << error.what() << "\n" << CLI::Formatter().make_usage(command, name)
              << "'" << name << " --help' tells more.\n";
    return cli::exit_usage;
}

int run_help(const CLI::App& app, const std::string& topic) {
    if (topic.empty()) {
        // Not app.help(): that tells of the command given, here "help".
        std::cout << app.get_formatter()->make_help(&app, "ledgpair", CLI::AppFormatMode::Normal);
        return cli::exit_ok;
    }
    for (const CLI::App* sub : app.get_subcommands({})) {
        if (sub->get_name() == topic) {
            std::cout << sub->help("ledgpair");
            return cli::exit_ok;
        }
    }
    cli::complain("no command " + topic + "; 'ledgpair --help' lists them");
    return cli::exit_usage;
}

}  // namespace

int main(int argc, char** argv) {
    // Ctrl-C, a closed terminal or a kill leaves no temporary file behind and
    // never a half-written one in place.
    platform::end_cleanly_on_interrupt();
    CLI::App app("", "ledgpair");
    Options o;
    describe(app, o);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and the version go to stdout and end well; anything else is a usage error.
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
        return usage_error(app, error);
    }
    const std::string command = app.get_subcommands().front()->get_name();
    if (command == "accounts") return cli::accounts(o.accounts);
    if (command == "show") return cli::show(o.show);
    if (command == "apply") return cli::apply(o.apply);
    if (command == "report") return cli::report(o.report);
    if (command == "match") return cli::match(o.match);
    if (command == "view") return cli::view(o.view);
    if (command == "demo") return cli::demo(o.demo_directory);
    return run_help(app, o.help_topic);
}
