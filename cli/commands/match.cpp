// ledgpair match: the bank's statement file read (statement/), planned
// against the account's worksheet (matching/) and the plan said; with
// --apply, written back, all of it or nothing.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/command.h"
#include "cli/company.h"
#include "cli/input_file.h"
#include "cli/match.h"
#include "statement/statement.h"
#include "worksheet/session.h"

namespace cli {

namespace {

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

int run(const MatchOptions& o) {
    std::optional<common::Cents> ending;
    if (!o.ending.empty()) {
        ending = statement::read_statement_amount(o.ending);
        if (!ending) {
            complain("--ending \"" + o.ending + "\" is not an amount (like 22625.34 or 22,625.34)");
            return exit_usage;
        }
    }
    for (const auto& t : o.adjust) {
        if (!statement::holds_text(t)) {
            complain("--adjust needs a text to look for");
            return exit_usage;
        }
    }
    const auto bytes = read_whole_file(o.statement, "cannot read " + o.statement + ": it is a directory");
    if (!bytes) return exit_failure;
    const std::string source = source_name(o.statement);
    const statement::StatementRead read = statement::read_statement(*bytes);
    if (read.error) {
        complain(source + (read.error->line > 0 ? ":" + std::to_string(read.error->line) : "") + ": " + read.error->reason);
        return exit_failure;
    }

    // Only --apply may write: a plan opens the account only to look.
    const auto purpose = o.apply ? worksheet::Purpose::change : worksheet::Purpose::look;
    worksheet::Session session;
    if (const int status = open_account(o.directory, o.account, purpose, o.wait_seconds, session); status != exit_ok) return status;
    const MatchOutcome outcome = match_statement(o, read.statement, ending);
    // Written back only when planned whole and changing something.
    if (o.apply && !outcome.refusal && outcome.changes > 0) {
        if (commit(session, o.account) != exit_ok) return exit_failure;
    } else {
        session.discard();
    }
    if (const auto& refusal = outcome.refusal) {
        complain((refusal->line > 0 ? source + ":" + std::to_string(refusal->line) : std::string("--ending")) + ": " + refusal->reason);
        complain("nothing was changed");
        return exit_failure;
    }
    std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout);
    return exit_ok;
}

std::function<int()> define(CLI::App& c) {
    auto o = std::make_shared<MatchOptions>();
    add_account_arguments(c, o->directory, o->account);
    c.add_option("STATEMENT", o->statement, "The bank's statement file (-: standard input)")->required();
    c.add_flag("--apply", o->apply, "Carry the plan out: all of it, or nothing");
    c.add_flag("--json", o->json, "Print the plan as JSON");
    c.add_option("--ending", o->ending, "The ending balance per bank, when the statement gives none or another")->type_name("AMOUNT");
    c.add_option("--adjust", o->adjust, "A text that marks a bank charge or credit (again for more; replaces the usual ones)")
        ->take_all()
        ->expected(1);
    add_wait_option(c, o->wait_seconds);
    c.footer(match_help);
    return [o] { return run(*o); };
}

}  // namespace

extern const Command match_command{"match", "Reconcile from the bank's statement file (OFX, QIF or CSV): the plan, or with --apply done",
                                   define};

}  // namespace cli
