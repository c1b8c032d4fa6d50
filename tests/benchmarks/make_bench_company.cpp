// Writes the companies scripts/cli-bench.sh times ledgpair on, all at the
// module's limits, into FOLDER:
//
//   full/        cash account 1010 with both sides full (32767 entries each)
//                and a journal of 32767 lines (show, report)
//   adds/        the same with 1000 bank entries left out; adds.tsv puts them
//                back, which fills the bank side again (apply)
//   import/      a bank side of a few entries; import.tsv imports journal CD,
//                whose 32767 lines are all checks on 1010 (apply)
//   import-new   how many entries that import should add
//   statement/   cash account 1010 with 30000 outstanding checks, and
//   statement.csv, .qif, .ofx, .camt.xml
//                a statement of 20000 of them cleared, in each format (match)
//   cleared/     the same account once those 20000 are gone: every line of
//                the statement finds no check on the bank side
//
// Everything comes from a fixed seed, so every run times the same files.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli/demo_ledger.h"
#include "tests/support/worksheet_files.h"
#include "worksheet/state.h"

namespace {

using testing_support::Idx;
using testing_support::Rec;

constexpr int full_side = worksheet::max_entries;  // the ending balance and 32766 others
constexpr int left_out = 1000;
constexpr int journal_lines = 32767;  // the transaction count is 16-bit signed
constexpr int outstanding_checks = 30000;
constexpr int statement_lines = 20000;

using Random = std::mt19937;

// Fisher-Yates with our own draws, so the order does not depend on the
// standard library's shuffle.
template <typename T>
void shuffle(std::vector<T>& items, Random& random) {
    for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[random() % i]);
}

std::string cents_text(std::int64_t cents) {
    const std::int64_t magnitude = cents < 0 ? -cents : cents;
    const std::string hundredths = std::to_string(magnitude % 100);
    return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + (hundredths.size() < 2 ? "0" : "") + hundredths;
}

const char* const payees[] = {"Harbor Office Supply", "Lakeside Properties", "Metro Electric", "Acme Wholesale",
                              "Coastal Telephone", "Valley Hardware", "Fleet Fuel Card", "Summit Accounting"};
const char* const expense_accounts[] = {"5000", "6000", "6100", "6200", "6300", "6400", "6600"};

// One side: the ending balance, then `others` entries with distinct keys
// `prefix` + a number, non-zero amounts (mostly checks, every tenth a deposit).
std::vector<Rec> side_entries(int others, const std::string& prefix, int first_number, int step, Random& random) {
    std::vector<Rec> side{{std::string(worksheet::ending_key), "", "250000.00"}};
    for (int i = 0; i < others; ++i) {
        const std::int64_t cents = 1 + static_cast<std::int64_t>(random() % 250000);
        side.push_back({prefix + std::to_string(first_number + i * step), payees[random() % std::size(payees)],
                        cents_text(i % 10 == 9 ? cents : -cents)});
    }
    return side;
}

// The side's data records in a shuffled order, and its index in another, each
// index record naming the data record its entry went to.
bool write_side_files(const std::string& folder, const std::string& prefix, std::vector<Rec> entries, Random& random) {
    shuffle(entries, random);
    std::vector<Idx> index;
    for (std::size_t k = 0; k < entries.size(); ++k) index.push_back({entries[k].key, static_cast<int>(k + 1)});
    shuffle(index, random);
    const auto write = [&](const std::string& name, const testing_support::Bytes& bytes) {
        std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    };
    return write(prefix + "1010", testing_support::data_file(entries)) &&
           write(prefix + "1010.IDX", testing_support::index_file(index));
}

struct Journal {
    std::vector<demo::JournalLine> lines;
    std::vector<std::string> checks;  // the check numbers, in posting order
};

// Cash disbursements as a journal holds them: one to four lines per check,
// each a debit to an expense; check numbers ascending with posting order,
// with now and then a voided number skipped or two checks posted the wrong
// way round.
Journal disbursements(Random& random) {
    std::vector<int> numbers;
    std::vector<int> lines_of;
    int next = 10001;
    for (int lines = 0; lines < journal_lines;) {
        if (random() % 40 == 0) ++next;  // voided
        const unsigned draw = random() % 20;
        const int parts = std::min(draw < 10 ? 1 : draw < 16 ? 2 : draw < 19 ? 3 : 4, journal_lines - lines);
        numbers.push_back(next++);
        lines_of.push_back(parts);
        lines += parts;
    }
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        if (random() % 50 == 0) std::swap(numbers[i - 1], numbers[i]);
    }
    Journal journal;
    for (std::size_t c = 0; c < numbers.size(); ++c) {
        const std::string check = std::to_string(numbers[c]);
        const char* payee = payees[random() % std::size(payees)];
        for (int p = 0; p < lines_of[c]; ++p) {
            const double amount = static_cast<double>(1 + random() % 300000) / 100.0;
            journal.lines.push_back({"CD", check, payee, expense_accounts[random() % std::size(expense_accounts)], amount});
        }
        journal.checks.push_back(check);
    }
    return journal;
}

demo::Ledger ledger_with(const Journal& journal) {
    demo::Ledger ledger;
    ledger.accounts = {{"1010", "Cash - Operating", {25000000, 0, 0, 0}}, {"2000", "Accounts Payable", {-1250000, 0, 0, 0}}};
    for (const char* account : expense_accounts) ledger.accounts.push_back({account, "Expense", {100000, 0, 0, 0}});
    ledger.journal = journal.lines;
    ledger.transaction_count = journal_lines;
    return ledger;
}

bool write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

bool make_companies(const std::string& folder) {
    namespace fs = std::filesystem;
    for (const char* sub : {"full", "adds", "import", "statement", "cleared"}) {
        if (fs::exists(fs::path(folder) / sub)) {
            std::fprintf(stderr, "make_bench_company: %s/%s already exists\n", folder.c_str(), sub);
            return false;
        }
        std::error_code error;
        fs::create_directories(fs::path(folder) / sub, error);
        if (error) {
            std::fprintf(stderr, "make_bench_company: cannot make %s/%s\n", folder.c_str(), sub);
            return false;
        }
    }
    Random random(20261130);
    const Journal journal = disbursements(random);
    const demo::Ledger ledger = ledger_with(journal);
    // Bank keys 100003 to 198298, book keys B10000 to B42765: distinct on each side.
    const std::vector<Rec> bank = side_entries(full_side - 1, "", 100003, 3, random);
    const std::vector<Rec> book = side_entries(full_side - 1, "B", 10000, 1, random);

    bool ok = true;
    for (const char* sub : {"full", "adds", "import"}) {
        ok = ok && demo::write_ledger(folder + "/" + sub, ledger) && write_side_files(folder + "/" + sub, "BO", book, random);
    }
    ok = ok && write_side_files(folder + "/full", "BA", bank, random);

    // 1000 entries picked all over the side (never the ending balance), left
    // out of the file and added back in another random order.
    std::vector<std::size_t> positions;
    for (std::size_t k = 1; k < bank.size(); ++k) positions.push_back(k);
    shuffle(positions, random);
    positions.resize(left_out);
    std::vector<bool> out(bank.size(), false);
    std::string adds;
    for (const std::size_t k : positions) {
        out[k] = true;
        adds += "add\tbank\t" + bank[k].key + "\t" + bank[k].description + "\t" + bank[k].amount + "\n";
    }
    std::vector<Rec> kept;
    for (std::size_t k = 0; k < bank.size(); ++k) {
        if (!out[k]) kept.push_back(bank[k]);
    }
    ok = ok && write_side_files(folder + "/adds", "BA", kept, random) && write_text(folder + "/adds.tsv", adds);

    // Three checks from before the journal's, and one of its own the import replaces.
    const std::string replaced = journal.checks[journal.checks.size() / 2];
    const std::vector<Rec> few = {{std::string(worksheet::ending_key), "", "250000.00"},
                                  {"9985", "Metro Electric Oct", "-212.40"},
                                  {"9990", "Coastal Telephone Oct", "-96.35"},
                                  {"9997", "Acme Wholesale Oct", "-1240.00"},
                                  {replaced, "Entered by hand", "-1.00"}};
    const std::size_t new_entries = journal.checks.size() - 1;
    ok = ok && write_side_files(folder + "/import", "BA", few, random) && write_text(folder + "/import.tsv", "import\tCD\n") &&
         write_text(folder + "/import-new", std::to_string(new_entries) + "\n");

    // The checks outstanding at the month's end, a statement that clears
    // two thirds of them in the bank's own order (by date, the amounts the
    // bank paid), and the account once they are cleared.
    std::vector<Rec> outstanding{{std::string(worksheet::ending_key), "", "250000.00"}};
    std::vector<Rec> left;
    for (int i = 0; i < outstanding_checks; ++i) {
        const std::int64_t cents = 1 + static_cast<std::int64_t>(random() % 250000);
        outstanding.push_back({std::to_string(300000 + i), payees[random() % std::size(payees)], cents_text(-cents)});
    }
    std::vector<std::size_t> cleared_ones;
    for (std::size_t k = 1; k < outstanding.size(); ++k) cleared_ones.push_back(k);
    shuffle(cleared_ones, random);
    cleared_ones.resize(statement_lines);
    std::vector<bool> on_statement(outstanding.size(), false);
    for (const std::size_t k : cleared_ones) on_statement[k] = true;
    for (std::size_t k = 0; k < outstanding.size(); ++k) {
        if (!on_statement[k]) left.push_back(outstanding[k]);
    }
    std::string csv = "Date,Check,Description,Amount\n";
    std::string qif = "!Type:Bank\n";
    // OFX 1 as banks write it, one element a line, closing tags left out.
    std::string ofx =
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
        "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX>\r\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO"
        "</STATUS><DTSERVER>20261201<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\r\n<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0"
        "<SEVERITY>INFO</STATUS>\r\n<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>021000021<ACCTID>4410001010<ACCTTYPE>CHECKING"
        "</BANKACCTFROM>\r\n<BANKTRANLIST><DTSTART>20261101<DTEND>20261130\r\n";
    std::string camt =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">\n"
        "<BkToCstmrStmt><GrpHdr><MsgId>BENCH-1</MsgId><CreDtTm>2026-12-01T06:00:00</CreDtTm></GrpHdr>\n<Stmt><Id>2026-11</Id>"
        "<CreDtTm>2026-12-01T06:00:00</CreDtTm><FrToDt><FrDtTm>2026-11-01T00:00:00</FrDtTm><ToDtTm>2026-11-30T23:59:59</ToDtTm></FrToDt>\n"
        "<Acct><Id><IBAN>DE89370400440532013000</IBAN></Id><Ccy>EUR</Ccy><Svcr><FinInstnId><BIC>COBADEFFXXX</BIC></FinInstnId></Svcr></Acct>\n"
        "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">1000.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
        "<Dt><Dt>2026-11-30</Dt></Dt></Bal>\n";
    for (std::size_t n = 0; n < cleared_ones.size(); ++n) {
        const Rec& check = outstanding[cleared_ones[n]];
        const int day = 1 + static_cast<int>(n * 30 / cleared_ones.size());
        const std::string dd = std::string(day < 10 ? "0" : "") + std::to_string(day);
        const std::string date = "11/" + dd + "/2026";
        const std::string paid = check.amount.substr(check.amount.front() == '-' ? 1 : 0);
        csv += date + "," + check.key + ",CHECK " + check.key + "," + check.amount + "\n";
        qif += "D" + date + "\nT" + check.amount + "\nN" + check.key + "\nPCHECK " + check.key + "\n^\n";
        ofx += "<STMTTRN>\r\n<TRNTYPE>CHECK\r\n<DTPOSTED>202611" + dd + "120000.000[-5:EST]\r\n<TRNAMT>" + check.amount +
               "\r\n<FITID>" + std::to_string(900000 + n) + "\r\n<CHECKNUM>" + check.key + "\r\n<NAME>CHECK " + check.key +
               "\r\n</STMTTRN>\r\n";
        camt += "<Ntry><Amt Ccy=\"EUR\">" + paid + "</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-11-" + dd +
                "</Dt></BookgDt><ValDt><Dt>2026-11-" + dd + "</Dt></ValDt><AcctSvcrRef>" + std::to_string(900000 + n) +
                "</AcctSvcrRef>\n<BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>ICHQ</Cd><SubFmlyCd>CCHQ</SubFmlyCd></Fmly></Domn></BkTxCd>"
                "<NtryDtls><TxDtls><Refs><ChqNb>" + check.key + "</ChqNb></Refs><RmtInf><Ustrd>CHECK " + check.key +
                "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
    }
    ofx += "</BANKTRANLIST>\r\n<LEDGERBAL><BALAMT>1000.00<DTASOF>20261130</LEDGERBAL>\r\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n"
           "</OFX>\r\n";
    camt += "</Stmt>\n</BkToCstmrStmt>\n</Document>\n";
    ok = ok && demo::write_ledger(folder + "/statement", ledger) && write_side_files(folder + "/statement", "BA", outstanding, random) &&
         demo::write_ledger(folder + "/cleared", ledger) && write_side_files(folder + "/cleared", "BA", left, random) &&
         write_text(folder + "/statement.csv", csv) && write_text(folder + "/statement.qif", qif) &&
         write_text(folder + "/statement.ofx", ofx) && write_text(folder + "/statement.camt.xml", camt);
    if (!ok) std::fprintf(stderr, "make_bench_company: cannot write the companies into %s\n", folder.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_bench_company FOLDER\n", stderr);
        return 2;
    }
    return make_companies(argv[1]) ? 0 : 1;
}
