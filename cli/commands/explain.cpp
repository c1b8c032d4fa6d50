// ledgpair explain: why the account does not reconcile, the likely causes
// of its difference first; with a statement file, as match would leave the
// account, its lines and the books' weighed too.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/command.h"
#include "cli/company.h"
#include "cli/match.h"
#include "worksheet/session.h"

namespace cli {

namespace {

// Prints the likely causes of an account's difference, by one of two paths. With a statement file,
// the work goes to run_match, the same code the match command uses, with the explain flag set and
// no way here to ask for writing. Without one, the worksheet is opened only to look at and
// explain_worksheet builds the whole answer. Both paths share MatchOptions, so one set of options
// serves them.
constexpr const char* explain_help =
    "The likely causes of the difference, most likely first, each naming the entry, the statement line or the\n"
    "journal line:\n"
    "  a deposit in transit the bank credited in parts, or several it credited as one\n"
    "  an entry, or a statement line the books lack, or a journal line on neither the statement nor the\n"
    "  worksheet, equal to the difference\n"
    "  an entry with its sign reversed (the difference is twice it)\n"
    "  an entry with two figures swapped (the difference divides by 9)\n"
    "  an item equal to the difference with the sign reversed\n"
    "  a check cleared at another amount than the bank paid\n"
    "  two or three items that sum to the difference\n"
    "  lines of the statement the plan took nothing from\n"
    "When the ending balance per book is not the cash account's balance in the ledger, that is said first and\n"
    "the causes are of the difference with the ledger's balance. With STATEMENT the account is taken as\n"
    "match would leave it (nothing is written); match prints the same at the end of a plan that does not\n"
    "reconcile. Without it, the worksheet alone is looked at.\n";

int run(const MatchOptions& o) {
    // An empty name means no STATEMENT was given; "-" is not empty, so standard input takes the
    // matching path too.
    if (!o.statement.empty()) return run_match(o);
    worksheet::Session session;
    if (const int status = open_account(o.directory, o.account, worksheet::Purpose::look, o.wait_seconds, session); status != exit_ok) {
        return status;
    }
    // The session is not passed: explain_worksheet works on the worksheet opened above, so it must
    // run after open_account and before the discard.
    const std::string out = explain_worksheet(o);
    session.discard();
    std::fwrite(out.data(), 1, out.size(), stdout);
    return exit_ok;
}

std::function<int()> define(CLI::App& c) {
    auto o = std::make_shared<MatchOptions>();
    // Set here and not by an option: it is what tells run_match to answer with the causes.
    o->explain = true;
    add_account_arguments(c, o->directory, o->account);
    c.add_option("STATEMENT", o->statement, "The bank's statement file (-: standard input); without it, the worksheet alone");
    c.add_flag("--json", o->json, "Print the causes as JSON");
    add_statement_options(c, *o);
    add_wait_option(c, o->wait_seconds);
    c.footer(explain_help);
    return [o] { return run(*o); };
}

}  // namespace

extern const Command explain_command{"explain", "Why the account does not reconcile: the likely causes of the difference, most likely first",
                                     define};

}  // namespace cli
