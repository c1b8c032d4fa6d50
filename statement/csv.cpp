// CSV with a header row, read by libcsv; the columns are found by their names.
#include <csv.h>

#include <algorithm>
#include <optional>

#include "common/ascii.h"
#include "common/code_page.h"
#include "statement/formats.h"

namespace statement {

namespace {

struct Record {
    int line = 0;  // where it starts: a quoted field may run over several lines
    std::vector<std::string> fields;
};

// What libcsv's callbacks fill, and the line a record started on.
struct Reading {
    std::vector<Record> records;
    Record current;
    int line = 0;  // the line being fed
};

void take_field(void* text, std::size_t size, void* context) {
    auto& r = *static_cast<Reading*>(context);
    r.current.fields.emplace_back(static_cast<const char*>(text), size);
}

void take_record(int, void* context) {
    auto& r = *static_cast<Reading*>(context);
    const std::size_t width = r.current.fields.size();
    r.records.push_back(std::move(r.current));
    r.current = Record{};
    // The next record is most likely as wide.
    r.current.fields.reserve(width);
}

// A header name as compared: ASCII case folded, blanks collapsed, a
// trailing "." or ":" dropped ("Check No." is "check no").
std::string header_name(std::string_view text) {
    std::string name = collapse_blanks(text);
    while (!name.empty() && (name.back() == '.' || name.back() == ':')) name.pop_back();
    return common::ascii_lowered(name);
}

constexpr std::size_t none = static_cast<std::size_t>(-1);

struct Columns {
    std::size_t date = none, check = none, amount = none, debit = none, credit = none, balance = none;
    bool check_is_reference = false;  // "number" or "ref": a check number only when it is figures
    std::vector<std::size_t> texts;   // description, payee, memo, details: the first one present describes
};

std::size_t find_column(const std::vector<std::string>& names, std::initializer_list<std::string_view> wanted) {
    for (const auto w : wanted) {
        const auto at = std::find(names.begin(), names.end(), w);
        if (at != names.end()) return static_cast<std::size_t>(at - names.begin());
    }
    return none;
}

Columns find_columns(const std::vector<std::string>& names) {
    Columns c;
    c.date = find_column(names, {"date"});
    // Banks that give several dates name them: the posting date is the first such.
    for (std::size_t i = 0; i < names.size() && c.date == none; ++i) {
        if (names[i].ends_with(" date")) c.date = i;
    }
    c.check = find_column(names, {"check", "check number", "check no"});
    if (c.check == none) {
        c.check = find_column(names, {"number", "ref"});
        c.check_is_reference = c.check != none;
    }
    for (const auto name : {"description", "payee", "memo", "details"}) {
        const std::size_t at = find_column(names, {name});
        if (at != none) c.texts.push_back(at);
    }
    c.amount = find_column(names, {"amount"});
    c.debit = find_column(names, {"debit"});
    c.credit = find_column(names, {"credit"});
    c.balance = find_column(names, {"balance"});
    return c;
}

}  // namespace

StatementRead read_csv_statement(std::string_view text, const ReadOptions&) {
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0) return refused(0, "out of memory");
    Reading r;
    // Fed a line at a time, so that a record knows the line it started on
    // and a parse error the line it is on. A CR alone ends a record as a
    // line end does, so it ends a piece too; the next record is on the same line.
    bool open_record = false;
    bool new_line = true;
    std::size_t from = 0;
    int failed_on = 0;
    while (from < text.size()) {
        auto end = text.find_first_of("\r\n", from);
        if (end != std::string_view::npos && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        const std::size_t size = (end == std::string_view::npos ? text.size() : end + 1) - from;
        const std::string_view piece = text.substr(from, size);
        if (new_line) ++r.line;
        new_line = piece.back() == '\n';
        const std::size_t records_before = r.records.size();
        if (!open_record && holds_text(piece)) {
            r.current.line = r.line;
            open_record = true;
        }
        if (csv_parse(&parser, piece.data(), piece.size(), take_field, take_record, &r) != piece.size()) {
            failed_on = r.line;
            break;
        }
        if (r.records.size() != records_before) open_record = false;
        from += size;
    }
    const int start_of_open = r.current.line;
    if (failed_on == 0 && csv_fini(&parser, take_field, take_record, &r) != 0) failed_on = start_of_open != 0 ? start_of_open : r.line;
    csv_free(&parser);
    if (failed_on != 0) {
        return refused(failed_on, "not CSV as it should be: a quote inside a field that is not quoted, or a quoted field not closed");
    }

    // Lines that hold nothing (",,,") say nothing.
    std::erase_if(r.records, [](const Record& rec) {
        return std::all_of(rec.fields.begin(), rec.fields.end(), [](const std::string& f) { return !holds_text(f); });
    });
    if (r.records.empty()) return refused(1, "no header row");
    for (const auto& rec : r.records) {
        for (const auto& f : rec.fields) {
            if (!common::is_utf8(f)) return refused(rec.line, "the line is not UTF-8 text");
        }
    }
    const Record& header = r.records.front();
    std::vector<std::string> names, shown_names;
    for (const auto& f : header.fields) {
        names.push_back(header_name(f));
        shown_names.push_back(collapse_blanks(f));
    }
    if (names.size() < 2) return refused(header.line, "not a statement this reads: OFX, QIF (!Type:Bank), or CSV with a header row");
    const Columns c = find_columns(names);
    if (c.date == none) return refused(header.line, "no date column in the header row (date)");
    if (c.amount == none && (c.debit == none || c.credit == none)) {
        return refused(header.line, "no amount column in the header row (amount, or debit and credit)");
    }

    StatementRead read;
    read.statement.format = "CSV";
    struct BalanceSeen {
        common::Cents amount;
        Date date;
        int line;
    };
    std::vector<BalanceSeen> balances;
    read.statement.lines.reserve(r.records.size() - 1);
    for (std::size_t k = 1; k < r.records.size(); ++k) {
        Record& rec = r.records[k];
        while (rec.fields.size() > names.size() && !holds_text(rec.fields.back())) rec.fields.pop_back();
        if (rec.fields.size() != names.size()) {
            return refused(rec.line, "the line has " + std::to_string(rec.fields.size()) + " fields, the header row " +
                                         std::to_string(names.size()));
        }
        const auto field = [&](std::size_t column) { return column == none ? std::string() : collapse_blanks(rec.fields[column]); };
        StatementLine l;
        l.line = rec.line;
        const std::string date = field(c.date);
        std::optional<Date> when;
        for (const DateOrder o : {DateOrder::year_first, DateOrder::month_first, DateOrder::day_first}) {
            if (!when) when = read_statement_date(date, o);
        }
        if (!when) return refused(rec.line, "date \"" + date + "\" is not a date (2026-11-30, 11/30/2026, 11-30-2026, 30.11.2026)");
        l.date = *when;

        auto amount_of = [&](std::size_t column, std::optional<common::Cents>& out) -> std::optional<StatementError> {
            const std::string value = field(column);
            if (value.empty()) return std::nullopt;
            out = read_statement_amount(value);
            if (!out) return StatementError{rec.line, shown_names[column] + " \"" + value + "\" is not an amount (like -1,234.56, (12.50) or $12.50)"};
            return std::nullopt;
        };
        std::optional<common::Cents> amount, debit, credit;
        if (c.amount != none) {
            if (auto e = amount_of(c.amount, amount)) return refused(e->line, e->reason);
        }
        if (!amount && c.debit != none && c.credit != none) {
            if (auto e = amount_of(c.debit, debit)) return refused(e->line, e->reason);
            if (auto e = amount_of(c.credit, credit)) return refused(e->line, e->reason);
            if (debit && credit && *debit != 0 && *credit != 0) return refused(rec.line, "the line has both a debit and a credit");
            // A debit is money out however it is signed.
            if (debit && *debit != 0) amount = *debit < 0 ? *debit : -*debit;
            else if (credit) amount = credit;
            else if (debit) amount = debit;
        }
        if (!amount) return refused(rec.line, "the line has no amount");
        l.amount = *amount;

        const std::string check = field(c.check);
        if (!c.check_is_reference || all_digits(check)) l.check = check_number(check);
        for (const std::size_t column : c.texts) {
            const std::string value = field(column);
            if (value.empty()) continue;
            if (l.description.empty()) {
                l.description = value;
            } else {
                l.memo += (l.memo.empty() ? "" : " ") + value;
            }
        }
        if (c.check_is_reference && l.check.empty() && !check.empty()) l.memo += (l.memo.empty() ? "" : " ") + check;

        const std::string balance = field(c.balance);
        if (!balance.empty()) {
            const auto b = read_statement_amount(balance);
            if (!b) return refused(rec.line, shown_names[c.balance] + " \"" + balance + "\" is not an amount (like -1,234.56)");
            balances.push_back({*b, l.date, rec.line});
        }
        read.statement.lines.push_back(std::move(l));
    }
    if (!balances.empty()) {
        // The last day's balance; of several lines on that day, the one the
        // bank wrote last: files run oldest first or newest first.
        const auto& lines = read.statement.lines;
        const bool newest_first = lines.size() > 1 && lines.front().date > lines.back().date;
        const BalanceSeen* closing = nullptr;
        for (const auto& b : balances) {
            if (!closing || b.date > closing->date || (b.date == closing->date && !newest_first)) closing = &b;
        }
        read.statement.closing = ClosingBalance{closing->amount, closing->date, closing->line};
    }
    return read;
}

}  // namespace statement
