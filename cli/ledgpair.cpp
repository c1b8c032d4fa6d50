// ledgpair: the reconciliation module's work without a window, for scripts,
// statement files and printouts. Its commands are in cli/commands/, listed in
// one table (cli/commands.cpp).
#include <CLI/CLI.hpp>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/history.h"
#include "cli/company.h"
#include "common/version.h"
#include "platform/interrupts.h"

namespace {

// The synopsis of the command that went wrong (or of ledgpair), and what was wrong.
int usage_error(const CLI::App& app, const CLI::ParseError& error, int argc, char** argv) {
    const CLI::App* command = &app;
    for (const CLI::App* sub : app.get_subcommands({})) {
        if (sub->parsed()) command = sub;
    }
    // A first word that names no command is said as that.
    if (command == &app && argc > 1 && argv[1][0] != '-') {
        cli::complain("unknown command \"" + std::string(argv[1]) + "\"; 'ledgpair --help' lists them");
        return cli::exit_usage;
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
        if (sub->get_name() == topic && topic != "help") {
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
    CLI::App app("Bank reconciliation for the general ledger, from the command line. Text in and out is UTF-8.", "ledgpair");
    app.set_version_flag("--version", std::string("ledgpair ") + LEDGPAIR_VERSION_TEXT);
    app.require_subcommand(1);
    app.footer(std::string("'ledgpair help COMMAND' or 'ledgpair COMMAND --help' tells more of a command.\n") + cli::exit_status_help);

    std::vector<std::pair<CLI::App*, std::function<int()>>> runs;
    for (const cli::Command* command : cli::commands()) {
        CLI::App* sub = app.add_subcommand(command->name, command->summary);
        std::function<int()> run = command->define(*sub);
        const std::string own = sub->get_footer();
        sub->footer(own.empty() ? cli::exit_status_help : own + "\n" + cli::exit_status_help);
        runs.emplace_back(sub, std::move(run));
    }
    std::string help_topic;
    CLI::App* help = app.add_subcommand("help", "Tell more of ledgpair or of one command");
    help->add_option("COMMAND", help_topic, "The command");
    help->footer(cli::exit_status_help);

    try {
        cli::history::remember_command_line(argc, argv);
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and the version go to stdout and end well; anything else is a usage error.
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
        return usage_error(app, error, argc, argv);
    }
    for (const auto& [sub, run] : runs) {
        if (sub->parsed()) return run();
    }
    return run_help(app, help_topic);
}
