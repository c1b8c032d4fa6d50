// ledgpair match: the bank's statement file read (statement/), planned
// against the account's worksheet (matching/) and the plan said; with
// --apply, written back, all of it or nothing. What the account's statements
// need to be read right, and the bank account they are of, are remembered
// beside the worksheet (cli/match_settings.h).
#include <cstdio>
#include <memory>
#include <string>

#include "cli/command.h"
#include "cli/company.h"
#include "cli/digest.h"
#include "cli/history.h"
#include "cli/input_file.h"
#include "cli/match.h"
#include "cli/match_settings.h"
#include "cli/replacement_file.h"
#include "common/ascii.h"
#include "matching/plan.h"
#include "statement/statement.h"
#include "worksheet/lines.h"
#include "worksheet/session.h"

namespace cli {

namespace {

// The usual adjustment words, in the help's column, and --adjust's.
std::string usual_words() {
    // 39 blanks bring the words under the column where the rules' explanations begin in the help.
    const std::string indent(39, ' ');
    std::string out, line;
    for (const auto& w : matching::Options::default_adjust_texts()) {
        // The 2 is for the blank before the word and the comma after it. A line of 55 characters
        // takes a word of 5, since 55 + 5 + 2 is 62, but a word of 6 starts a new line. The first
        // word on a line is taken whatever its length.
        if (!line.empty() && line.size() + w.size() + 2 > 62) {
            out += indent + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + w + ",";
    }
    // The last line still ends in a comma, so the closing words read on from it as the end of the
    // list.
    return out + indent + line + " or any --adjust TEXT\n";
}

// The rules, with the matching's own bounds.
std::string match_help() {
    // Takes any number type, and its std::string result is what lets the neighbouring literals be
    // joined with +, which two bare literals cannot be.
    const auto n = [](auto v) { return std::to_string(v); };
    return
    "Each statement line, in the file's order:\n"
    "  a check (a check number, money out)  clears that check on the bank side at the bank's amount\n"
    "                                       (a difference goes to the book side); one the bank side\n"
    "                                       lacks is \"not outstanding here\"\n"
    "  money in of a deposit in transit     deletes that bank entry: the deposit has arrived\n"
    "  a bank charge or credit              a book adjustment Smmdd and a free letter, unless the ledger's\n"
    "                                       transaction file holds it within " + n(matching::books_days) + " days: OFX's FEE, SRVCHG,\n"
    "                                       INT, DIV, CAMT's sub-families CHRG, FEES, INTR, COMM, COMT,\n"
    "                                       TAXE, or a description holding, as whole words, one of\n" +
           usual_words() +
    "Then, of the lines left:\n"
    "  money in that is 2 or 3 deposits in transit dated up to " + n(matching::combine_days) + " days before it deletes them all (banked\n"
    "  as one); 2 or 3 credits within " + n(matching::split_days) + " days that sum to a deposit in transit delete it (credited in\n"
    "  parts); of the nearest " + n(matching::pairing_candidates) + " only, the fewest and nearest first\n"
    "  anything else is looked for in the ledger's transaction file: \"in the books\" names the journal\n"
    "  line of the cash account with that amount within " + n(matching::books_days) + " days (each stands for one statement line);\n"
    "  \"not in the books: enter it in the ledger, or look\" where the file's dates cover the day and no\n"
    "  such line is there; \"not checked\" where they do not (a file without dates goes by the amount)\n"
    "The ending balance per bank becomes the statement's closing balance (OFX's ledger balance, CAMT's\n"
    "closing booked balance, the balance column of a CSV's last day; QIF has none) or --ending.\n"
    "When the plan does not reconcile, it ends with the likely causes of the difference (ledgpair explain).\n"
    "A line applied before, from this file or one it overlaps, is \"applied DATE from FILE\" and does nothing\n"
    "again (the account's history, ledgpair history, remembers each); a statement that does not open where\n"
    "the last one ended, or a worksheet changed since, is said first.\n"
    "The plan's head says how the file was read (its encoding, a CSV's separator and columns, the date\n"
    "order and the line that shows it, the sign rule), the days the transaction file covers, and lists\n"
    "every line of the file it left out.\n"
    "The bank account a statement is of is remembered by the first match --apply of a cash account, with\n"
    "--date-order, --columns and the --adjust words, in DIR/ledgpair-<account>.ini; a statement of\n"
    "another bank account is refused unless --bank-account names it. Without --apply nothing is written.\n";
}

// Whether what the user (or the file of settings) names is this account.
bool names(const std::string& wanted, const statement::BankAccount& account) {
    // Either form is taken, so a bank account can be given by its bare id or as the messages show
    // it.
    return wanted == account.shown() || wanted == account.id;
}

// Joins with a comma and a blank, so three roles read "date, amount, skip"; an empty list gives an
// empty string.
std::string listed(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

// Holds the values of options that need reading beyond the parser's own. An empty field means the
// option was not given, and run_match then falls back on what is remembered.
struct MatchParsed {
    std::optional<common::Cents> ending;
    std::optional<statement::DateOrder> date_order;
    std::vector<std::string> columns;
};

// The options' values checked; a usage error said, and exit_usage.
int parse_options(const MatchOptions& o, MatchParsed& p) {
    if (!o.ending.empty()) {
        p.ending = statement::read_statement_amount(o.ending);
        if (!p.ending) {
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
    if (!o.date_order.empty()) {
        p.date_order = statement::date_order_named(o.date_order);
        if (!p.date_order) {
            complain("--date-order is dmy (day first), mdy (month first) or ymd, not \"" + o.date_order + "\"");
            return exit_usage;
        }
    }
    // Splits at the commas: "date,amount" gives "date", then the rest without its first five
    // characters gives "amount", and finding no further comma ends the loop. The last role is
    // added before that test, so a trailing comma leaves an empty role for the check below. Roles
    // are lowered, so "Date" is taken as "date".
    if (!o.columns.empty()) {
        std::string_view rest = o.columns;
        for (;;) {
            const auto comma = rest.find(',');
            std::string role = common::ascii_lowered(statement::collapse_blanks(rest.substr(0, comma)));
            p.columns.push_back(role);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (const auto bad = bad_column_role(p.columns)) {
            complain("--columns: \"" + *bad + "\" is no column's role (" + listed(column_roles()) + ")");
            return exit_usage;
        }
    }
    return exit_ok;
}

// Writes the account's settings file whole. Empty when done, else the system's reason.
std::string write_settings(const std::string& file, const std::string& text) {
    ReplacementFile f(file, platform::NameForm::host);
    // Each step runs only while reason is empty, so the first failure is the one returned. The new
    // text is put in place last, after it has been written out whole.
    std::string reason = f.open();
    if (reason.empty()) reason = f.write_out(text);
    if (reason.empty()) reason = f.put_in_place();
    return reason;
}

}  // namespace

int run_match(const MatchOptions& o) {
    // From here to the opening of the account only the options and the statement's bytes are
    // handled. A wrong option or an unreadable file ends the run first, and a slow standard input
    // does not hold the session open.
    MatchParsed p;
    if (const int status = parse_options(o, p); status != exit_ok) return status;
    const auto bytes = read_whole_file(o.statement, "cannot read " + o.statement + ": it is a directory");
    if (!bytes) return exit_failure;
    const std::string source = source_name(o.statement);

    // Only --apply may write: a plan opens the account only to look.
    const auto purpose = o.apply ? worksheet::Purpose::change : worksheet::Purpose::look;
    worksheet::Session session;
    if (const int status = open_account(o.directory, o.account, purpose, o.wait_seconds, session); status != exit_ok) return status;
    // A copy goes to account_stem, so the account's name in the options stays as the user gave it
    // for the messages.
    std::string stem_of = o.account;
    const std::string settings_file = match_settings_file(o.directory, worksheet::account_stem(stem_of));
    const SettingsRead remembered = read_match_settings(settings_file);
    // Settings that cannot be read stop even a plan: going on without them could read the dates
    // another way or miss that the statement is of another bank account.
    if (!remembered.error.empty()) {
        complain(remembered.error + "; nothing was changed");
        return exit_failure;
    }
    // The account's history: what was applied before, where the last statement ended.
    std::optional<history::Recording> recording;
    // Either recording or looked is filled, by whether --apply was given, and log below refers
    // into that one. Both are declared at this level so that the reference holds to the end.
    std::optional<history::Log> looked;
    if (o.apply) {
        recording = history::begin_recording(o.directory, o.account);
        if (!recording) return exit_failure;
    } else if (looked = history::read_log(o.directory, o.account); !looked) {
        return exit_failure;
    }
    const history::Log& log = recording ? recording->log : *looked;

    // What the options say over what is remembered.
    MatchSettings used = remembered.settings;
    if (p.date_order) used.date_order = p.date_order;
    if (!p.columns.empty()) used.columns = p.columns;
    // The words given replace the remembered ones and are not added to them: with FEE remembered,
    // --adjust LEVY leaves only LEVY beside the usual words.
    if (!o.adjust.empty()) used.adjust = o.adjust;
    // The option can only switch the usual words off; leaving it out keeps whatever is remembered.
    if (o.no_default_adjust) used.default_adjust = false;
    statement::ReadOptions reading;
    reading.date_order = used.date_order;
    // Noted only when the order comes from the settings, so that it is not taken for one given on
    // the command line.
    if (!p.date_order && used.date_order) reading.date_order_from = "remembered";
    reading.columns = used.columns;
    // The option goes before the remembered account. The reader needs one of them when a file
    // holds several accounts.
    reading.bank_account = o.bank_account.empty() ? remembered.settings.bank_account : o.bank_account;
    reading.ending_given = p.ending.has_value();

    const statement::StatementRead read = statement::read_statement(*bytes, reading);
    if (read.error) {
        // The line number is added only when it is above zero; an error of the file as a whole has
        // none.
        complain(source + (read.error->line > 0 ? ":" + std::to_string(read.error->line) : "") + ": " + read.error->reason);
        return exit_failure;
    }

    // The bank account is the statement's identity.
    PlanContext context;
    const statement::Statement& s = read.statement;
    if (s.account) {
        const std::string id = s.account->shown();
        // A --bank-account that the statement contradicts is refused. It says which account is
        // meant and does not override what the file says.
        if (!o.bank_account.empty() && !names(o.bank_account, *s.account)) {
            complain(source + " is a statement of bank account " + id + ", not " + o.bank_account + " (--bank-account)");
            return exit_failure;
        }
        // Refers to the remembered settings, not to used, so setting used.bank_account below does
        // not change it and the wording can still name the earlier account.
        const std::string& before = remembered.settings.bank_account;
        // Guards against reconciling a cash account with another bank account's statement. With
        // nothing remembered, the first statement is taken; with --bank-account given, the change
        // of account is deliberate and goes through.
        if (o.bank_account.empty() && !before.empty() && !names(before, *s.account)) {
            complain(source + " is a statement of bank account " + id + ", but account " + o.account + "'s statements are of bank account " +
                     before + " (" + shown_name(settings_file) + "); --bank-account " + s.account->id + " takes this one; nothing was changed");
            return exit_failure;
        }
        // Kept in the shown form, even where the remembered text was the bare id; the settings
        // then differ and an --apply writes them anew.
        used.bank_account = id;
        // Four cases: nothing remembered yet, the same account as remembered, another one taken
        // now by --apply, and another one that a plan only announces. A plan never claims to have
        // remembered anything.
        context.bank_account = id + (before.empty()        ? (o.apply ? ", remembered from now on" : ", new: match --apply remembers it")
                                     : names(before, *s.account) ? ", as remembered for account " + o.account
                                     : o.apply                   ? ", from now on in place of " + before
                                                                 : ", in place of " + before + " once match --apply takes it");
    } else {
        context.bank_account = "the file names none";
        // The file cannot confirm the account, so the user's word is taken; without the option,
        // used keeps the remembered one.
        if (!o.bank_account.empty()) used.bank_account = o.bank_account;
    }
    // The usual words come first and the user's after them, all in one list for the matching.
    if (used.default_adjust) context.adjust_words = matching::Options::default_adjust_texts();
    context.adjust_words.insert(context.adjust_words.end(), used.adjust.begin(), used.adjust.end());
    // Said when anything but the bank account comes from the file of settings.
    std::vector<std::string> from_file;
    // Reading used.date_order is sound here: one is remembered and no option replaced it, so used
    // still holds that same order.
    if (remembered.settings.date_order && !p.date_order) from_file.push_back(std::string("date order ") + statement::date_order_name(*used.date_order));
    if (!remembered.settings.columns.empty() && p.columns.empty()) from_file.push_back("columns " + listed(used.columns));
    if (!remembered.settings.adjust.empty() && o.adjust.empty()) from_file.push_back("adjustment words " + listed(used.adjust));
    if (!remembered.settings.default_adjust && !o.no_default_adjust) from_file.push_back("no usual adjustment words");
    if (!from_file.empty()) context.settings = listed(from_file) + ", remembered in " + shown_name(settings_file);

    // The name under which the history is asked for earlier statements, and under which this one
    // is recorded, so both must come from here for a later run to find it. It is empty when
    // neither the file, the option nor the settings name an account.
    const std::string bank = s.account ? s.account->shown() : used.bank_account;
    // The lines of the statement's days applied before.
    std::optional<statement::Date> first_day, last_day;
    // Takes the earliest and latest day whatever order the file lists them in: lines of the 5th,
    // 3rd and 9th give the 3rd and the 9th. The two are set together, so testing first_day is
    // enough for both.
    for (const auto& l : s.lines) {
        if (!first_day || l.date < *first_day) first_day = l.date;
        if (!last_day || *last_day < l.date) last_day = l.date;
    }
    std::string error;
    // A statement without lines has no days to look up and gets an empty set, which is not the
    // empty optional that means the history could not be read.
    const auto applied = first_day ? log.applied_lines(o.directory, bank, statement::iso_text(*first_day), statement::iso_text(*last_day), error)
                                   : std::optional<matching::AppliedLines>(matching::AppliedLines{});
    if (!applied) {
        complain(error + "; nothing was changed");
        return exit_failure;
    }
    // Only a pointer is passed on, so applied has to outlive the call of match_statement.
    context.applied = &*applied;
    context.last_ending = log.last_ending(bank);
    // The history's keys go through check_key so that the matching can look a check up by its own
    // form of the key.
    for (const auto& [key, cleared] : log.cleared_checks()) context.cleared_on[matching::check_key(key)] = cleared.second;
    history::SinceLast since;
    if (recording) {
        // begin_recording has already made this comparison; a plan without a recording makes it
        // here from the bytes as opened.
        since = recording->since;
    } else if (const auto now = worksheet::bytes_as_opened()) {
        since = history::since_last(o.directory, log, *now);
    }
    context.changed_outside = !since.differences.empty();
    // Not knowing is a warning and does not stop the match, unlike in ledgpair changes, where this
    // comparison is the whole answer.
    if (!since.unreadable.empty()) {
        context.warnings.push_back("whether the worksheet changed since the history's last entry is unknown: " + since.unreadable);
    } else if (context.changed_outside) {
        // Relies on since_last finding differences only when there is a last entry to differ from.
        const history::Entry& last = *since.last;
        context.warnings.push_back("the worksheet was changed since the history's last entry (" + std::to_string(last.id) + ", " + last.time +
                                   "): ledgpair changes " + o.directory + " " + o.account + " lists what");
    }

    // The plan is worked on the opened worksheet in memory, with or without --apply; what is
    // written is decided only after it returns.
    const MatchOutcome outcome = match_statement(o, s, p.ending, context);
    if (const auto& refusal = outcome.refusal) {
        session.discard();
        // A refusal without a line number is about the ending balance, so it is said of --ending
        // and not of the file.
        complain((refusal->line > 0 ? source + ":" + std::to_string(refusal->line) : std::string("--ending")) + ": " + refusal->reason);
        complain("nothing was changed");
        return exit_failure;
    }
    if (o.apply) {
        // The worksheet first: what the statements were read with is only
        // remembered once the changes they made are in the files. The
        // history's entry goes in with the worksheet.
        if (outcome.changes > 0) {
            history::Entry entry;
            entry.kind = "match";
            history::StatementInfo info;
            info.file = source;
            info.sha256 = sha256_hex(*bytes);
            info.format = s.format;
            info.bank_account = bank;
            if (s.period_start) info.period_start = statement::iso_text(*s.period_start);
            if (s.period_end) info.period_end = statement::iso_text(*s.period_end);
            if (s.opening) {
                info.opening = s.opening->amount;
                info.opening_date = statement::iso_text(s.opening->date);
            }
            // An --ending goes before the statement's own closing balance, as it did in the plan.
            // Its date is still the statement's closing day, or the end of the period where no
            // closing balance is given.
            if (p.ending) {
                info.closing = p.ending;
                info.closing_date = s.closing ? statement::iso_text(s.closing->date) : info.period_end;
            } else if (s.closing) {
                info.closing = s.closing->amount;
                info.closing_date = statement::iso_text(s.closing->date);
            }
            // Last resort: with neither a closing balance nor a period end, as a plain list of
            // lines may have, the latest line's day is taken. Without lines the date stays empty.
            if (info.closing_date.empty() && last_day) info.closing_date = statement::iso_text(*last_day);
            entry.statement = info;
            entry.lines = outcome.applied_lines;
            entry.cleared = outcome.cleared;
            // keep returns the name the text is stored under, and ledgpair history fetches the
            // plan by it; the entry itself does not hold the text.
            entry.plan_json = recording->keep(outcome.json);
            entry.plan_text = recording->keep(outcome.text);
            const worksheet::WorksheetBytes after = worksheet::bytes_to_write();
            // Runs before commit because the history's own files are handed over as companions and
            // go in together with the worksheet. If it fails, the worksheet has not been written.
            const auto companions = history::finish_recording(*recording, entry, after);
            if (!companions) return exit_failure;
            // The bytes worked out for the history are the ones written.
            if (commit(session, o.account, *companions, &after) != exit_ok) return exit_failure;
        }
        session.discard();
        // Written only when something differs. This is outside the test for changes, so an --apply
        // that finds nothing to do can still remember a new bank account or date order.
        if (used != remembered.settings) {
            if (const std::string reason = write_settings(settings_file, match_settings_text(used, o.account)); !reason.empty()) {
                // The plan is still printed, as the worksheet may already be written and the user
                // has to see what was done to it; the failure status then tells only of the
                // settings.
                std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout);
                complain("cannot write " + shown_name(settings_file) + ": " + reason +
                         (outcome.changes > 0 ? "; the worksheet is written, but the bank account and the settings it was read with are not remembered"
                                              : "; nothing was changed"));
                return exit_failure;
            }
        }
    }
    session.discard();
    // Written by its length in one piece, after everything that could fail, so output followed by
    // a success status is the complete plan.
    std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout);
    return exit_ok;
}

// Shared by match and explain, so both read a statement alike. The parser keeps references to the
// fields of o, which must therefore live until the command has run.
void add_statement_options(CLI::App& c, MatchOptions& o) {
    c.add_option("--ending", o.ending, "The ending balance per bank, when the statement gives none or another")->type_name("AMOUNT");
    // With expected(1) each --adjust takes a single text, and take_all gathers the repeats:
    // "--adjust FEE --adjust LEVY" gives two. Without that limit a list option would also swallow
    // the arguments that follow it, such as the statement's name.
    c.add_option("--adjust", o.adjust, "A text that marks a bank charge or credit, besides the usual ones (again for more)")
        ->take_all()
        ->expected(1);
    c.add_flag("--no-default-adjust", o.no_default_adjust, "Drop the usual adjustment words: only --adjust's mark a charge");
    c.add_option("--date-order", o.date_order, "How the file's dates read, when they read both ways: dmy, mdy or ymd")->type_name("ORDER");
    c.add_option("--columns", o.columns, "A CSV's columns in order (date,description,amount,debit,credit,balance,check,type,memo,skip)")
        ->type_name("LIST");
    c.add_option("--bank-account", o.bank_account, "The bank account meant: of a file of several, or another than the remembered one")
        ->type_name("ID");
}

namespace {

std::function<int()> define(CLI::App& c) {
    auto o = std::make_shared<MatchOptions>();
    add_account_arguments(c, o->directory, o->account);
    c.add_option("STATEMENT", o->statement, "The bank's statement file (-: standard input)")->required();
    // Off unless asked for, so a plain match only plans. Explain does not offer this flag,
    // although it runs the same code.
    c.add_flag("--apply", o->apply, "Carry the plan out: all of it, or nothing");
    c.add_flag("--json", o->json, "Print the plan as JSON");
    add_statement_options(c, *o);
    add_wait_option(c, o->wait_seconds);
    c.footer(match_help());
    return [o] { return run_match(*o); };
}

}  // namespace

// A const at namespace scope is private to its source file by default; extern gives it outside
// linkage, so that other code can refer to the command by name.
extern const Command match_command{"match", "Reconcile from the bank's statement file (OFX, CAMT, QIF or CSV): the plan, or with --apply done",
                                   define};

}  // namespace cli
