// ledgpair history: what the command line recorded of an account, entry by
// entry; with a number, one entry in full, and --pdf draws its detail report.
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/balances.h"
#include "cli/command.h"
#include "cli/company.h"
#include "cli/detail_report.h"
#include "cli/history.h"
#include "cli/report_pdf.h"
#include "common/number_format.h"
#include "worksheet/lines.h"
#include "worksheet/session.h"

namespace cli {

namespace {

// Shows what an account's history log holds: the entries in a list, or one entry in full as text,
// as JSON or as a PDF report. After parsing, run opens the account to look, reads the log and
// passes it to list or one, depending on whether a number was given. The list needs the log and
// the worksheet as it is now, to say whether it changed since. A single entry needs the snapshots
// and plan kept beside the log, which are fetched by the names the entry holds, and a failed fetch
// ends the command before anything is printed.
struct Options {
    std::string directory;
    std::string account;
    int number = 0;
    bool json = false;
    std::string pdf;
    double wait_seconds = default_wait_seconds;
};

std::string amount_text(common::Cents c) { return common::format_cents(c, common::amount_mask); }

// Names an entry by its kind: an undo or redo by the number of the entry it acted on, a report by
// its date, a match by its statement file. A kind without a case of its own, such as apply, is
// shown as it stands.
std::string what_of(const history::Entry& e) {
    if (e.kind == "undo") return "undo of " + std::to_string(e.target);
    if (e.kind == "redo") return "redo of " + std::to_string(e.target);
    if (e.kind == "report") return "report of " + e.report_date + (e.report_pdf.empty() ? "" : " (and its PDF)");
    if (e.kind == "match") return "match " + (e.statement ? e.statement->file : std::string("(no statement named)"));
    return e.kind;
}

// A report changes nothing, so it has one set of balances; a change shows both sides before and
// after, and whether the account reconciles is judged on the balances after it.
std::string figures_of(const history::Entry& e) {
    if (!e.is_change()) return balances_text(e.balances_after);
    return "bank " + amount_text(e.balances_before.bank) + " -> " + amount_text(e.balances_after.bank) + ", book " +
           amount_text(e.balances_before.book) + " -> " + amount_text(e.balances_after.book) + ", " +
           (e.balances_after.reconciled() ? "reconciled" : "not reconciled");
}

constexpr const char* gap_text = "   -- the worksheet was changed here by another program (the window, say) --";

// The worksheet now against the last one recorded.
// Whether the worksheet now differs, entry by entry, from the last one recorded.
bool changed_since(const Options& o, const history::Log& log) {
    const auto now = worksheet::bytes_as_opened();
    return now && !history::since_last(o.directory, log, *now).differences.empty();
}

// Asks about the worksheet once, before the output format is chosen, so text and JSON agree on
// whether it changed since the last entry.
int list(const Options& o, const history::Log& log) {
    const auto since = changed_since(o, log);
    if (o.json) {
        nlohmann::json j;
        j["account"] = o.account;
        j["entries"] = nlohmann::json::array();
        for (const auto& e : log.entries()) {
            nlohmann::json x = history::entry_json(e);
            // Only an apply or a match can stand or be undone; for an undo, a redo or a report the
            // field is false without asking the log.
            x["stands"] = e.is_change() && (e.kind == "apply" || e.kind == "match") ? log.stands(e) : false;
            j["entries"].push_back(std::move(x));
        }
        j["changed_since"] = since;
        std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        return exit_ok;
    }
    if (log.entries().empty()) {
        std::printf("account %s has no history yet: its first apply or match --apply begins one\n", o.account.c_str());
        return exit_ok;
    }
    std::printf("history of account %s: %zu entr%s\n", o.account.c_str(), log.entries().size(), log.entries().size() == 1 ? "y" : "ies");
    for (const auto& e : log.entries()) {
        // The mark comes before the entry that found the change, so it sits between the two
        // entries the other program worked between.
        if (e.changed_outside) std::printf("%s\n", gap_text);
        const bool undone = (e.kind == "apply" || e.kind == "match") && !log.stands(e);
        std::printf("%4d  %s  %s%s: %s\n", e.id, e.time.c_str(), what_of(e).c_str(), undone ? " (undone)" : "", figures_of(e).c_str());
    }
    if (since) std::printf("%s\n   since then: ledgpair changes %s %s lists it\n", gap_text, o.directory.c_str(), o.account.c_str());
    return exit_ok;
}

// Collects what the entry needs first, and only then draws, prints JSON or prints text, so a
// missing snapshot or plan leaves no half-written answer.
int one(const Options& o, const history::Log& log) {
    const history::Entry* e = log.find(o.number);
    if (!e) {
        // The range runs to the last entry's number, read only when there is one; an empty log has
        // its own wording.
        complain("account " + o.account + "'s history has no entry " + std::to_string(o.number) +
                 (log.entries().empty() ? " (it has none yet)" : " (1 to " + std::to_string(log.entries().back().id) + ")"));
        return exit_failure;
    }
    std::string error;
    // Filled only for a change. Each later use of them is behind is_change for that reason.
    std::optional<history::Content> before, after;
    if (e->is_change()) {
        const auto b = history::get_snapshot(o.directory, e->before, error);
        // The second snapshot is fetched only if the first was read, so one test of a covers both,
        // and error still tells of the one that failed.
        const auto a = b ? history::get_snapshot(o.directory, e->after, error) : std::nullopt;
        if (!a) {
            complain(error);
            return exit_failure;
        }
        before = history::content_of(*b);
        after = history::content_of(*a);
    }
    std::string plan_json, plan_text;
    if (!e->plan_json.empty()) {
        const auto pj = history::get_object(o.directory, e->plan_json, error);
        // Chained like the snapshots: the test of pt alone covers both objects. An entry with no
        // plan_json name, such as an apply, leaves both texts empty.
        const auto pt = pj ? history::get_object(o.directory, e->plan_text, error) : std::nullopt;
        if (!pt) {
            complain(error);
            return exit_failure;
        }
        plan_json = *pj;
        plan_text = *pt;
    }
    if (!o.pdf.empty()) {
        // The detail report compares two worksheets, so a report entry is refused before the PDF
        // file is prepared.
        if (!e->is_change()) {
            complain("entry " + std::to_string(e->id) + " is a report, not a reconciliation: its detail report is of a change");
            return exit_failure;
        }
        ReportPdf pdf(o.pdf, "Reconciliation Detail");
        // The destination is prepared before the report is drawn, so one that cannot be used stops
        // the command early.
        if (!pdf.prepare("")) return exit_failure;
        const std::string bytes = detail_report({o.account, e, *before, *after, plan_json});
        if (!pdf.write(bytes, "entry " + std::to_string(e->id) + " of account " + o.account)) return exit_failure;
        return exit_ok;
    }
    // A report has no snapshots to compare and gets an empty list, which lets the JSON below treat
    // both kinds alike.
    const auto found = e->is_change() ? history::differences(*before, *after) : std::vector<history::Difference>{};
    if (o.json) {
        nlohmann::json j = history::entry_json(*e);
        j["stands"] = (e->kind == "apply" || e->kind == "match") && log.stands(*e);
        j["differences"] = history::differences_json(found);
        // The plan is kept as JSON text; parsing it puts it into the answer as an object, not as a
        // quoted string. Without a plan the field is null.
        j["plan"] = plan_json.empty() ? nlohmann::json(nullptr) : nlohmann::json::parse(plan_json, nullptr, false);
        std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        return exit_ok;
    }
    std::string out = "entry " + std::to_string(e->id) + " of account " + o.account + ": " + what_of(*e) + ", " + e->time + "\n";
    out += "command: " + e->command + "\n";
    if (e->changed_outside) out += "the worksheet it began from had been changed by another program since the entry before\n";
    if (e->statement) {
        const history::StatementInfo& s = *e->statement;
        out += "statement: " + s.file + " (" + s.format + "), SHA-256 " + s.sha256 + "\n";
        out += "  bank account " + (s.bank_account.empty() ? std::string("not named") : s.bank_account) + ", period " +
               (s.period_start.empty() ? "?" : s.period_start) + " to " + (s.period_end.empty() ? "?" : s.period_end) + ", opening " +
               (s.opening ? amount_text(*s.opening) + " on " + s.opening_date : "not given") + ", closing " +
               (s.closing ? amount_text(*s.closing) + " on " + s.closing_date : "not given") + "\n";
    }
    if (e->kind == "report") {
        out += "report dated " + e->report_date + ": " + figures_of(*e) + "\n";
    } else {
        // What was cleared is listed from the entry itself, while the worksheet's changes come
        // from comparing the two snapshots.
        if (!e->cleared.empty()) {
            out += "cleared:";
            for (const auto& c : e->cleared) out += " " + c.key + " " + amount_text(c.cents);
            out += "\n";
        }
        out += found.empty() ? "the worksheet's entries are as they were\n" : "on the worksheet:\n" + history::differences_text(found);
        out += "balances: " + figures_of(*e) + "\n";
    }
    if (!plan_text.empty()) out += "the plan:\n" + plan_text;
    std::fwrite(out.data(), 1, out.size(), stdout);
    return exit_ok;
}

int run(const Options& o) {
    // Zero stands for no number given. Checked before the account is opened, as this is a usage
    // error whatever the account holds.
    if (!o.pdf.empty() && o.number == 0) {
        complain("--pdf draws one entry's detail report: give its number (ledgpair history DIR ACCOUNT N --pdf FILE)");
        return exit_usage;
    }
    worksheet::Session session;
    int status = exit_ok;
    const auto read = history::look_with_log(o.directory, o.account, o.wait_seconds, session, status);
    if (!read) return status;
    const history::Log& log = *read;
    return o.number == 0 ? list(o, log) : one(o, log);
}

constexpr const char* history_help =
    "Every change the command line made to the account (apply, match --apply, undo, redo) and every report\n"
    "it wrote, with the time, the command, the statement file and the balances before and after. A line\n"
    "marks where another program (the window, say) changed the worksheet in between. With N, the entry in\n"
    "full: the statement, what it cleared, entered and deleted, the plan; --pdf FILE draws its detail report.\n"
    "Kept in DIR/ledgpair-history/ (ACCOUNT.log, and objects/ for the worksheets, plans and reports).\n";

std::function<int()> define(CLI::App& c) {
    auto o = std::make_shared<Options>();
    add_account_arguments(c, o->directory, o->account);
    // A CLI11 validator accepts by returning an empty string and refuses by returning the message.
    // It refuses zero, so zero in Options can only mean that N was left out.
    static const CLI::Validator entry_number(
        [](const std::string& text) {
            // Nine digits at most keeps stoi within a 32-bit int: 999999999 fits, where ten digits
            // might not. The digit test also keeps out signs and blanks, and stoi runs only on
            // text that passed.
            const bool whole = !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
            return whole && std::stoi(text) > 0 ? std::string() : std::string("N is an entry's number: 1 or more, as ledgpair history lists them");
        },
        "");
    c.add_option("N", o->number, "One entry, in full")->check(entry_number);
    c.add_flag("--json", o->json, "Print it as JSON");
    c.add_option("--pdf", o->pdf, "Draw entry N's reconciliation detail report into a PDF")->type_name("FILE")->check(named_file);
    add_wait_option(c, o->wait_seconds);
    c.footer(history_help);
    return [o] { return run(*o); };
}

}  // namespace

extern const Command history_command{"history", "What the command line recorded of an account: changes and reports", define};

}  // namespace cli
