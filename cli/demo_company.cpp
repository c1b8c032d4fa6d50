/*
 * Writes a complete sample company into a folder: ledger files generated from fixed tables, then a
 * worksheet left as if October had been reconciled. The tables of checks and deposits become
 * journal lines whose running totals also feed the chart's cash balances, so journal and chart
 * agree. make_demo_company first refuses a folder that holds a ledger file, then writes the
 * ledger, then the worksheet, which is opened as a session on those ledger files. If either step
 * fails, remove_company deletes what was written, so a later try is not refused over leftovers.
 */
#include "cli/demo_company.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/company.h"
#include "cli/demo_ledger.h"
#include "platform/files.h"
#include "ledger/ledger_files.h"
#include "worksheet/entries.h"
#include "worksheet/load.h"
#include "worksheet/open_account.h"
#include "worksheet/session.h"
#include "worksheet/state.h"

namespace cli {

namespace {

// One debit of a check. Two parts may name the same account and still become separate journal
// lines, as check 1047 does with 1240.00 and 362.50 to 5000.
struct Part {
    const char* account;
    double amount;
};
struct Check {
    const char* number;
    const char* date;  // the journal line's reference field: MMDDYY
    const char* payee;
    std::vector<Part> parts;  // what the check paid for, debits
};

// November's cash disbursements from the operating account.
const std::vector<Check> november_checks = {
    {"1041", "110326", "Harbor Office Supply", {{"6200", 86.40}}},
    {"1042", "110326", "Lakeside Properties rent", {{"6000", 1850.00}}},
    {"1043", "110426", "City Water Dept", {{"6100", 52.18}}},
    {"1044", "110526", "Metro Electric", {{"6100", 214.77}}},
    {"1045", "110626", "Delgado Cleaning", {{"6400", 175.00}}},
    {"1046", "110626", "Coastal Telephone", {{"6300", 96.35}}},
    {"1047", "110926", "Acme Wholesale", {{"5000", 1240.00}, {"5000", 362.50}}},
    {"1048", "111026", "State Sales Tax", {{"2100", 618.22}}},
    {"1049", "111026", "Northwind Insurance", {{"1400", 1125.00}}},
    {"1050", "111126", "Quick Print Shop", {{"6200", 48.90}}},
    {"1051", "111226", "Valley Hardware", {{"6400", 63.14}, {"6200", 12.86}}},
    {"1052", "111326", "Acme Wholesale", {{"5000", 980.00}}},
    {"1053", "111326", "Harbor Office Supply", {{"6200", 134.65}}},
    {"1054", "111626", "Fleet Fuel Card", {{"6400", 221.48}}},
    {"1055", "111626", "J. Alvarez owner draw", {{"3100", 1500.00}}},
    {"1056", "111726", "Sunrise Courier", {{"6200", 37.50}}},
    {"1057", "111826", "Tech Repair Co", {{"1500", 899.00}, {"6400", 65.00}, {"2100", 77.08}}},
    {"1058", "111926", "Green Thumb Landscaping", {{"6400", 120.00}}},
    {"1059", "112026", "Acme Wholesale", {{"5000", 1410.75}}},
    {"1060", "112026", "Lakeside Properties CAM", {{"6000", 240.00}}},
    {"1061", "112326", "City Waste Services", {{"6100", 88.00}}},
    {"1062", "112326", "Harbor Office Supply", {{"6200", 59.99}}},
    {"1063", "112426", "Summit Accounting", {{"6600", 450.00}}},
    {"1064", "112426", "County Tax Collector", {{"6700", 312.40}}},
    {"1065", "112526", "Coastal Telephone", {{"6300", 45.00}}},
    {"1066", "112526", "Acme Wholesale", {{"5000", 760.20}, {"5000", 48.00}}},
    {"1067", "112726", "Bright Signs", {{"6200", 275.00}}},
    {"1068", "113026", "Delgado Cleaning", {{"6400", 175.00}}},
    {"1069", "113026", "Valley Hardware", {{"6400", 41.27}}},
    {"1070", "113026", "Rivera Consulting", {{"6600", 600.00}}},
};

// Money received, as a positive amount; the date has the same MMDDYY form as a check's, since both
// go into the journal line's reference field.
struct Deposit {
    const char* date;
    const char* description;
    double amount;
};
const std::vector<Deposit> november_deposits = {
    {"110326", "Deposit week 44", 3412.50}, {"111026", "Deposit week 45", 2980.00}, {"111726", "Deposit week 46", 4105.25},
    {"112426", "Deposit week 47", 2760.40}, {"113026", "Deposit week 48", 2315.60},
};

// The books' opening cash for November. The started worksheet enters the same figure as text for
// its book side, and its bank side is chosen to reach it, so the three places must change
// together.
constexpr double october_book_balance = 16767.72;

// Rounds to the nearest cent instead of truncating: a decimal such as 86.40 has no exact binary
// form, and a product a hair under the whole cent would otherwise lose one.
common::Cents cents(double value) { return static_cast<common::Cents>(std::llround(value * 100)); }

// Builds the ledger in memory with debits positive and credits negative, so that the lines of each
// transaction add to zero. The journal loops must run before the accounts are listed, because they
// gather the totals that the cash, sales and wages balances are made from.
demo::Ledger demo_ledger() {
    double receipts = 0;
    double disbursements = 0;
    demo::Ledger l;
    for (const auto& check : november_checks) {
        double total = 0;
        for (const auto& part : check.parts) {
            l.journal.push_back({"CD", check.number, check.payee, part.account, part.amount, check.date});
            total += part.amount;
        }
        // One credit to cash for the whole check, after its debits: 1047 gives 1240.00 and 362.50
        // to 5000, then -1602.50 to 1010. The bank pays a check as one amount, so this line is the
        // one that can be compared with a statement.
        l.journal.push_back({"CD", check.number, check.payee, "1010", -total, check.date});
        disbursements += total;
    }
    for (const auto& d : november_deposits) {
        // A deposit has no check number, so that field stays empty; cash rises by the amount and
        // sales is credited with the same figure.
        l.journal.push_back({"CR", "", d.description, "1010", d.amount, d.date});
        l.journal.push_back({"CR", "", d.description, "4000", -d.amount, d.date});
        receipts += d.amount;
    }
    // Payroll checks come from their own account and journal.
    const struct {
        const char* number;
        const char* payee;
        double net;
    } payroll[] = {{"2201", "M. Chen payroll", 1384.62}, {"2202", "R. Okafor payroll", 1209.18}, {"2203", "L. Novak payroll", 988.40}};
    double payroll_total = 0;
    for (const auto& p : payroll) {
        // The three net amounts add up to 3582.20, which is credited to 1015. None of it touches
        // 1010, so these checks do not enter the operating account's disbursements.
        l.journal.push_back({"PR", p.number, p.payee, "6800", p.net, "113026"});
        l.journal.push_back({"PR", p.number, p.payee, "1015", -p.net, "113026"});
        payroll_total += p.net;
    }
    // A correction that names a check but belongs to the general journal.
    l.journal.push_back({"GJ", "1052", "Acme credit memo", "2000", 45.00, "112826"});
    l.journal.push_back({"GJ", "1052", "Acme credit memo", "5000", -45.00, "112826"});
    // No cash account is touched by this pair.
    l.journal.push_back({"GJ", "", "November depreciation", "6900", 210.00, "113026"});
    l.journal.push_back({"GJ", "", "November depreciation", "1510", -210.00, "113026"});

    // The cash accounts spread their balance over the parts: opening, receipts, disbursements as a
    // negative, and zero. For 1010 that is 16767.72, 15573.75 and -14485.64, together 17855.83.
    // Other accounts put the whole balance in the first part and leave the rest zero. The expense
    // balances are typed in and equal November's postings, for example 5000 at 4801.45 of checks
    // less the 45.00 credit memo, so changing a check means changing its account's figure here
    // too.
    l.accounts = {
        {"1010", "Cash - Operating", {cents(october_book_balance), cents(receipts), -cents(disbursements), 0}},
        {"1015", "Cash - Payroll", {cents(6250.00), 0, -cents(payroll_total), 0}},
        {"10.20", "Cash - Savings", {cents(25000.00), cents(31.25), 0, 0}},
        {"1100", "Petty Cash", {cents(200.00)}},
        {"1200", "Accounts Receivable", {cents(8420.15)}},
        {"1300", "Inventory", {cents(31250.80)}},
        {"1400", "Prepaid Insurance", {cents(2250.00)}},
        {"1500", "Office Equipment", {cents(14899.00)}},
        {"1510", "Accum. Depreciation", {-cents(5210.00)}},
        {"1600", "***DELETED***"},
        {"2000", "Accounts Payable", {-cents(6875.33)}},
        {"2100", "Sales Tax Payable", {-cents(1412.09)}},
        {"3000", "Owner's Capital", {-cents(60000.00)}},
        {"3100", "Owner's Draw", {cents(1500.00)}},
        {"4000", "Sales", {-cents(receipts)}},
        {"5000", "Cost of Goods Sold", {cents(4756.45)}},
        {"6000", "Rent Expense", {cents(2090.00)}},
        {"6100", "Utilities", {cents(354.95)}},
        {"6200", "Office Supplies", {cents(655.30)}},
        {"6300", "Telephone", {cents(141.35)}},
        {"6400", "Repairs & Maintenance", {cents(860.89)}},
        {"6600", "Professional Fees", {cents(1050.00)}},
        {"6700", "Taxes & Licenses", {cents(312.40)}},
        {"6800", "Wages", {cents(payroll_total)}},
        {"6900", "Depreciation", {cents(210.00)}},
    };
    return l;
}

// Last month's reconciliation, as the module left it: the bank's figure,
// the books' figure and one check the bank had not paid yet. False, the
// reason said, when it cannot be written.
bool write_started_worksheet(const std::string& folder) {
    // The entry functions below take no session: they work on state shared by the whole module. It
    // is cleared before the session loads the account and again after the commit, so that nothing
    // of the sample account stays behind for the caller.
    worksheet::reset_state();
    worksheet::Opening opening;
    worksheet::Session session = worksheet::Session::open(folder, demo_account, worksheet::Purpose::change, 0, opening);
    if (!session.is_open()) {
        complain("cannot write " + shown_name(opening.file) + ": " + opening.error.reason);
        return false;
    }
    // The amounts go in as typed text. Bank side: 16980.12 less the unpaid check of 212.40 is
    // 16767.72, the figure entered for the book side below, so the worksheet starts out
    // reconciled.
    worksheet::enter_ending_balance(worksheet::bank_side, "16980.12");
    std::string key = "0987";
    worksheet::add_or_replace_entry(worksheet::bank_side, key, "Metro Electric Oct", "-212.40");
    worksheet::enter_ending_balance(worksheet::book_side, "16767.72");
    // Until this commit the entries exist only in memory. The outcome is kept in a local, as the
    // message is made after the state has been reset.
    const std::optional<worksheet::WriteFailure> failed = session.commit();
    worksheet::reset_state();
    if (failed) complain("cannot write " + shown_name(failed->file) + ": " + failed->error.reason);
    return !failed;
}

// A company half made is none: what was written goes again.
void remove_company(const std::string& folder) {
    // The overload taking an error code does not throw, so a file that was never written or cannot
    // be removed does not stop the others from being deleted. The failure worth telling is the one
    // that led here.
    std::error_code ignored;
    for (const std::string_view name : ledger::ledger_file_names) {
        std::filesystem::remove(std::filesystem::path(folder) / ledger::listed_name(name), ignored);
    }
    for (const std::string& name : worksheet_files(folder, demo_account)) platform::delete_file(name);
}

}  // namespace

bool make_demo_company(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Any ledger file, by the host's names in any case.
    for (const std::string_view name : ledger::ledger_file_names) {
        // The check comes before anything is written because write_ledger truncates the files it
        // opens, and a later failure would have remove_company delete them. One ledger file found
        // is enough to refuse.
        if (platform::file_exists(folder + std::string(name))) {
            std::fprintf(stderr, "ledgpair: %s already holds a company; nothing was changed\n", folder.c_str());
            return false;
        }
    }
    if (!demo::write_ledger(folder, demo_ledger())) {
        // Saved at once, since the file calls in remove_company can overwrite errno before the
        // message is put together.
        const int reason = errno;
        remove_company(folder);
        complain("cannot write the company into " + folder + ": " + std::strerror(reason));
        return false;
    }
    // The worksheet comes second because its session opens the account from the ledger files just
    // written. write_started_worksheet has already given its reason, so no second message follows
    // here.
    if (!write_started_worksheet(folder)) {
        remove_company(folder);
        return false;
    }
    return true;
}

}  // namespace cli
