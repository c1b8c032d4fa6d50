// OFX 1 (SGML) and 2 (XML), read by libofx. libofx reads what it can of a
// damaged file without saying where, and takes "-8x6.40" for -8, so the
// values the plan rests on (each transaction's amount and date, the ledger
// balance) are also read here from the text, with their lines: a value that
// is not what it should be is refused by its line, and amounts come in
// cents exactly as written.
#include <libofx/libofx.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "common/ascii.h"
#include "common/code_page.h"
#include "platform/files.h"
#include "statement/formats.h"

namespace statement {

namespace {

// ---- The values as the text writes them.

struct Value {
    std::string text;
    int line = 0;
};

struct ScannedTransaction {
    int line = 0;  // of its <STMTTRN>
    std::optional<Value> amount, date;
};

struct Scan {
    std::vector<ScannedTransaction> transactions;
    std::optional<Value> ledger_amount, ledger_date;
    int bank_statements = 0;   // <STMTRS>
    int other_statements = 0;  // credit card and investment statements
    bool closed = false;       // </OFX> seen
};

Scan scan(std::string_view text) {
    Scan s;
    bool in_transaction = false;
    bool in_ledger = false;
    const auto lines = split_lines(text);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int number = static_cast<int>(k) + 1;
        const std::string_view line = lines[k];
        for (std::size_t open = line.find('<'); open != std::string_view::npos; open = line.find('<', open + 1)) {
            const auto close = line.find('>', open);
            if (close == std::string_view::npos) break;
            const std::string tag = common::ascii_uppered(line.substr(open + 1, close - open - 1));
            const auto next = line.find('<', close);
            const Value value{collapse_blanks(line.substr(close + 1, next == std::string_view::npos ? next : next - close - 1)), number};
            if (tag == "STMTTRN") {
                s.transactions.push_back({number, {}, {}});
                in_transaction = true;
            } else if (tag == "/STMTTRN" || tag == "/BANKTRANLIST") {
                in_transaction = false;
            } else if (tag == "LEDGERBAL") {
                in_ledger = true;
            } else if (tag == "/LEDGERBAL") {
                in_ledger = false;
            } else if (tag == "STMTRS") {
                ++s.bank_statements;
            } else if (tag == "CCSTMTRS" || tag == "INVSTMTRS") {
                ++s.other_statements;
            } else if (tag == "/OFX") {
                s.closed = true;
            } else if (in_transaction && tag == "TRNAMT") {
                s.transactions.back().amount = value;
            } else if (in_transaction && tag == "DTPOSTED") {
                s.transactions.back().date = value;
            } else if (in_ledger && tag == "BALAMT") {
                s.ledger_amount = value;
            } else if (in_ledger && tag == "DTASOF") {
                s.ledger_date = value;
            }
        }
    }
    return s;
}

// OFX writes an amount with "." or "," before its decimals and no grouping.
std::optional<common::Cents> ofx_amount(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
    common::Cents whole = 0;
    const std::size_t digits_from = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (__builtin_mul_overflow(whole, 10, &whole) || __builtin_add_overflow(whole, text[i] - '0', &whole)) return std::nullopt;
    }
    bool any_digit = i > digits_from;
    common::Cents hundredths = 0;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        for (int place = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++place) {
            any_digit = true;
            if (place < 2) hundredths += (text[i] - '0') * (place == 0 ? 10 : 1);
            else if (text[i] != '0') return std::nullopt;  // a fraction of a cent
        }
    }
    common::Cents cents = 0;
    if (!any_digit || i != text.size() || __builtin_mul_overflow(whole, 100, &cents) || __builtin_add_overflow(cents, hundredths, &cents)) {
        return std::nullopt;
    }
    return negative ? -cents : cents;
}

// YYYYMMDD, then perhaps a time and a time zone: the date is the one the bank wrote.
std::optional<Date> ofx_date(std::string_view text) {
    if (text.size() < 8) return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    std::size_t i = 0;
    for (int p = 0; p < 3; ++p) {
        for (int w = 0; w < widths[p]; ++w, ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            parts[p] = parts[p] * 10 + (text[i] - '0');
        }
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[') break;
        if ((c < '0' || c > '9') && c != '.') return std::nullopt;
    }
    if (i < text.size() && text.back() != ']') return std::nullopt;
    return make_date(parts[0], parts[1], parts[2]);
}

// ---- What libofx makes of the file.

struct OfxTransaction {
    std::string type, check, name, memo;
    double amount = 0;
    bool amount_valid = false;
};

struct OfxRead {
    std::vector<OfxTransaction> transactions;
    int statements = 0;
};

const char* type_name(TransactionType type) {
    static constexpr const char* names[] = {"CREDIT", "DEBIT",   "INT",     "DIV",       "FEE",         "SRVCHG",
                                            "DEP",    "ATM",     "POS",     "XFER",      "CHECK",       "PAYMENT",
                                            "CASH",   "DIRECTDEP", "DIRECTDEBIT", "REPEATPMT", "OTHER"};
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(names) ? names[i] : "OTHER";
}

int take_transaction(const OfxTransactionData data, void* context) {
    OfxTransaction t;
    if (data.transactiontype_valid) t.type = type_name(data.transactiontype);
    if (data.check_number_valid) t.check = data.check_number;
    // Some banks give a check's number only as its reference.
    if (t.check.empty() && t.type == "CHECK" && data.reference_number_valid) t.check = data.reference_number;
    if (data.name_valid) t.name = data.name;
    if (data.memo_valid) t.memo = data.memo;
    t.amount = data.amount;
    t.amount_valid = data.amount_valid != 0;
    static_cast<OfxRead*>(context)->transactions.push_back(std::move(t));
    return 0;
}

int take_statement(const OfxStatementData, void* context) {
    ++static_cast<OfxRead*>(context)->statements;
    return 0;
}

// libofx tells of what it cannot read on stderr; this keeps that off the
// tool's own stderr and hands it over for the message.
class CapturedStderr {
public:
    CapturedStderr() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = dup(STDERR_FILENO);
        if (file_ && saved_ >= 0) dup2(fileno(file_), STDERR_FILENO);
    }
    ~CapturedStderr() { text(); }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    // Ends the capture (once) and returns what was written.
    std::string text() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
        if (file_) {
            std::rewind(file_);
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) captured_.append(buffer, n);
            std::fclose(file_);
            file_ = nullptr;
        }
        return captured_;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
    std::string captured_;
};

// The first error libofx reported, without the name of its own temporary
// copy and that copy's line numbers (which are not the file's).
std::string first_error(const std::string& messages) {
    for (const auto line : split_lines(messages)) {
        const auto e = line.find(":E: ");
        if (e != std::string_view::npos) return std::string(line.substr(e + 4));
    }
    for (const auto line : split_lines(messages)) {
        const auto e = line.find("ERROR");
        if (e != std::string_view::npos) return collapse_blanks(line.substr(e));
    }
    return "";
}

// The statement as a file libofx can read: its own when it has one, else a
// temporary in the system's folder for them, gone with this object.
class TextFile {
public:
    TextFile(const std::string& path, std::string_view text) : path_(path) {
        if (!path_.empty()) return;
        std::error_code error;
        const std::string beside = (std::filesystem::temp_directory_path(error) / "ledgpair-statement.ofx").string();
        platform::Temporary t = platform::create_temporary_file(beside, platform::NameForm::system);
        if (t.file == platform::no_file) {
            reason_ = platform::last_file_error().reason;
            return;
        }
        const bool written = platform::write_file(t.file, 0, text.data(), text.size());
        if (!written) reason_ = platform::last_file_error().reason;
        if (!platform::close_file(t.file) && written) reason_ = platform::last_file_error().reason;
        temporary_ = t.name;
        if (reason_.empty()) path_ = temporary_;
    }
    ~TextFile() {
        if (!temporary_.empty()) platform::delete_file(temporary_, platform::NameForm::system);
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::string temporary_;
    std::string reason_;
};

}  // namespace

StatementRead read_ofx_statement(std::string_view text, const ReadOptions&) {
    const std::string path;
    const Scan s = scan(text);
    const int last_line = static_cast<int>(split_lines(text).size());
    if (!s.closed) return refused(last_line, "the OFX ends before its </OFX>: the file is cut short");

    StatementRead read;
    read.statement.format = "OFX";
    std::vector<Date> dates;
    for (const auto& t : s.transactions) {
        if (!t.amount) return refused(t.line, "a transaction without its amount (TRNAMT)");
        if (!t.date) return refused(t.line, "a transaction without its date (DTPOSTED)");
        const auto cents = ofx_amount(t.amount->text);
        if (!cents) return refused(t.amount->line, "TRNAMT \"" + t.amount->text + "\" is not an amount in cents (like -1234.56)");
        const auto date = ofx_date(t.date->text);
        if (!date) return refused(t.date->line, "DTPOSTED \"" + t.date->text + "\" is not a date (YYYYMMDD)");
        StatementLine l;
        l.line = t.line;
        l.amount = *cents;
        l.date = *date;
        read.statement.lines.push_back(std::move(l));
    }
    if (s.ledger_amount) {
        const auto cents = ofx_amount(s.ledger_amount->text);
        if (!cents) return refused(s.ledger_amount->line, "BALAMT \"" + s.ledger_amount->text + "\" is not an amount in cents");
        if (!s.ledger_date) return refused(s.ledger_amount->line, "the ledger balance has no date (DTASOF)");
        const auto date = ofx_date(s.ledger_date->text);
        if (!date) return refused(s.ledger_date->line, "DTASOF \"" + s.ledger_date->text + "\" is not a date (YYYYMMDD)");
        read.statement.closing = ClosingBalance{*cents, *date, s.ledger_amount->line};
    }

    // libofx reads files only: text that came from elsewhere (standard
    // input) goes to it through a temporary file.
    const TextFile file(path, text);
    if (!file.ok()) return refused(0, "no temporary file for libofx to read the OFX from: " + file.reason());
    OfxRead ofx;
    int status = 0;
    std::string messages;
    {
        ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = ofx_DEBUG4_msg = ofx_DEBUG5_msg = 0;
        ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = 0;
        ofx_ERROR_msg = 1;
        ofx_show_position = 0;
        CapturedStderr captured;
        LibofxContextPtr context = libofx_get_new_context();
        ofx_set_transaction_cb(context, take_transaction, &ofx);
        ofx_set_statement_cb(context, take_statement, &ofx);
        status = libofx_proc_file(context, file.path().c_str(), OFX);
        libofx_free_context(context);
        messages = captured.text();
    }
    const std::string error = first_error(messages);
    if (status != 0 || !error.empty()) {
        return refused(0, "libofx cannot read the OFX" + (error.empty() ? std::string() : ": " + error));
    }
    if (s.other_statements > 0 || s.bank_statements != 1 || ofx.statements != 1) {
        if (s.bank_statements > 1) return refused(0, "the OFX holds " + std::to_string(s.bank_statements) + " bank statements; match reads one");
        return refused(0, "the OFX holds no bank account's statement (STMTRS)");
    }
    if (ofx.transactions.size() != read.statement.lines.size()) {
        return refused(0, "libofx reads " + std::to_string(ofx.transactions.size()) + " transactions where the file has " +
                              std::to_string(read.statement.lines.size()) + " <STMTTRN>");
    }
    for (std::size_t i = 0; i < ofx.transactions.size(); ++i) {
        const OfxTransaction& t = ofx.transactions[i];
        StatementLine& l = read.statement.lines[i];
        if (!t.amount_valid || std::fabs(t.amount * 100 - static_cast<double>(l.amount)) > 0.5) {
            return refused(l.line, "libofx reads this transaction's amount differently from its TRNAMT");
        }
        for (const std::string* field : {&t.check, &t.name, &t.memo}) {
            if (!common::is_utf8(*field)) return refused(l.line, "the transaction's text is not in the character set its header names");
        }
        l.type = t.type;
        l.check = collapse_blanks(t.check);
        l.description = collapse_blanks(t.name.empty() ? t.memo : t.name);
        l.memo = collapse_blanks(t.name.empty() ? "" : t.memo);
    }
    return read;
}

}  // namespace statement
