/*
 * Lays out one history entry as a paged text report in code page 437, 80 columns wide.
 * detail_report compares the worksheet before and after the entry, sorts the differences into
 * cleared and entered lines, and then lists what is left on each side with its totals. Pages
 * gathers the lines and starts a new headed page when one is full. Text from the history is UTF-8
 * and must pass through cp437 before it is cut or padded, because the layout counts one byte as
 * one column.
 */
#include "cli/detail_report.h"

#include <nlohmann/json.hpp>

#include <map>
#include <vector>

#include "report/printed_page.h"

namespace cli {

namespace {

constexpr std::size_t width = 80;
constexpr std::size_t lines_per_page = 60;

// "-1,227.49": the report's own grouping, for any size.
std::string grouped(common::Cents cents) {
    const bool negative = cents < 0;
    // Negated as an unsigned value, so that even the most negative amount has a magnitude;
    // negating it as a signed number would overflow.
    const unsigned long long whole = negative ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    const std::string figures = std::to_string(whole / 100);
    const unsigned long long rest = whole % 100;
    std::string out = negative ? "-" : "";
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // A comma goes in where the figures still to come are a multiple of three: in "1227" that
        // holds at the second figure, with three left, which gives "1,227".
        if (i > 0 && (figures.size() - i) % 3 == 0) out += ',';
        out += figures[i];
    }
    out += '.';
    out += static_cast<char>('0' + rest / 10);
    out += static_cast<char>('0' + rest % 10);
    return out;
}

// UTF-8 text as code page 437 bytes; a character it lacks prints as "?".
std::string cp437(std::string_view utf8) {
    static const std::map<char32_t, char> to_byte = [] {
        std::map<char32_t, char> m;
        // Runs downward so that the lowest byte wins if two bytes stand for the same character.
        // Only the upper half is mapped, since ASCII is passed through as it is.
        for (int b = 255; b >= 128; --b) m[report::cp437_to_unicode(static_cast<unsigned char>(b))] = static_cast<char>(b);
        return m;
    }();
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t code = c;
        std::size_t n = 1;
        // The lead byte gives the length of the sequence and its first bits, and each following
        // byte adds six more: C3 A9 starts with 3 and becomes 3 * 64 + 41 = 233, which is é. A
        // sequence cut off by the end of the text is decoded from the bytes there are.
        if (c >= 0xF0) code = c & 0x07, n = 4;
        else if (c >= 0xE0) code = c & 0x0F, n = 3;
        else if (c >= 0xC0) code = c & 0x1F, n = 2;
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (const auto it = to_byte.find(code); it != to_byte.end()) {
            out += it->second;
        } else {
            out += '?';
        }
    }
    return out;
}

// Cut or blank-padded to `n` columns (code page 437: a byte a column).
std::string column(std::string text, std::size_t n) {
    if (text.size() > n) text.resize(n);
    return text + std::string(n - text.size(), ' ');
}
// Unlike column, this does not cut: a figure too long for its column pushes the line wider instead
// of losing digits.
std::string right(const std::string& text, std::size_t n) { return text.size() >= n ? text : std::string(n - text.size(), ' ') + text; }

const std::string rule(width, '\xC4');         // ─
const std::string double_rule(width, '\xCD');  // ═

std::string spaced(std::string_view title) {
    std::string out;
    for (const char c : title) {
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}

// Pads on the left only; a text as wide as the page or wider starts in the first column.
std::string centered(const std::string& text) { return std::string(text.size() < width ? (width - text.size()) / 2 : 0, ' ') + text; }

// Collects the report's bytes line by line. Headings are written only when a line needs a page, so
// the report never ends with a headed page that has nothing under it.
class Pages {
public:
    Pages(std::string date, std::string account) : date_(std::move(date)), account_(std::move(account)) {}
    void line(const std::string& text = "") {
        // The count is zero only before the first line, as head() leaves it at 5; this one test
        // therefore covers both the first page and a full one.
        if (count_ == 0 || count_ >= lines_per_page) head();
        out_ += text + "\r\n";
        ++count_;
    }
    std::string take() {
        // Ends the last page, which head() does only for the pages before it. The buffer is moved
        // out, so the object is finished after this call.
        out_ += "\f";
        return std::move(out_);
    }

private:
    void head() {
        if (page_ > 0) out_ += "\f";
        ++page_;
        count_ = 0;
        const std::string page = "Page " + std::to_string(page_);
        // One column stays free at the right edge: a date of 10 and "Page 1" of 6 leave 63 blanks.
        // Date and page number together must stay under the page width, or the subtraction would
        // wrap.
        out_ += "\r\n" + date_ + std::string(width - date_.size() - page.size() - 1, ' ') + page + "\r\n";
        out_ += centered(spaced("RECONCILIATION DETAIL")) + "\r\n";
        out_ += centered("ACCOUNT: " + account_) + "\r\n";
        out_ += rule + "\r\n";
        // The blank line, the date, the title, the account and the rule count toward the page,
        // which leaves 55 lines for the body.
        count_ = 5;
    }
    std::string date_, account_, out_;
    std::size_t page_ = 0, count_ = 0;
};

struct Listed {
    std::string date, key, description, what;
    common::Cents cents = 0;
};

std::string entry_line(const Listed& l) {
    // The columns of 12, 7, 24 and 13 are the ones the headings and the totals use; the totals'
    // label width of 43 is the sum of the first three.
    return column(l.date, 12) + column(cp437(l.key), 7) + column(cp437(l.description), 24) + right(grouped(l.cents), 13) + "  " + l.what;
}

}  // namespace

std::string detail_report(const DetailInput& in) {
    // The caller must supply the entry: the pointer is followed without a test.
    const history::Entry& e = *in.entry;
    // MM-DD-YYYY, as the reconciliation report dates itself.
    const std::string day = e.time.size() >= 10 ? e.time.substr(5, 2) + "-" + e.time.substr(8, 2) + "-" + e.time.substr(0, 4) : e.time;
    Pages p(day, in.account);
    // A label of 16 columns; a value past the 64 left goes on under itself.
    const auto field = [&](const char* name, const std::string& value) {
        const std::string text = cp437(value);
        // The test for zero lets an empty value still print its label. A value of 100 bytes gives
        // a line of 64 and one of 36; as it is already in code page 437, the cut cannot split a
        // character.
        for (std::size_t from = 0; from == 0 || from < text.size(); from += width - 16) {
            p.line(column(from == 0 ? name : "", 16) + text.substr(from, width - 16));
        }
    };

    p.line("STATEMENT");
    if (e.statement) {
        const history::StatementInfo& s = *e.statement;
        field("File", s.file + " (" + s.format + ")");
        field("SHA-256", s.sha256);
        field("Bank account", s.bank_account.empty() ? "not named in the file" : s.bank_account);
        field("Period", s.period_start.empty() && s.period_end.empty() ? "not given in the file"
                                                                       : (s.period_start.empty() ? "?" : s.period_start) + " to " +
                                                                             (s.period_end.empty() ? "?" : s.period_end));
        field("Opening balance", s.opening ? grouped(*s.opening) + " on " + s.opening_date : "not given in the file");
        field("Closing balance", s.closing ? grouped(*s.closing) + " on " + s.closing_date : "not given in the file");
    } else {
        field("File", "none: " + e.kind + " of the worksheet");
    }
    field("Recorded", e.time + ", entry " + std::to_string(e.id));
    field("Command", e.command);
    p.line(rule);

    // What the reconciliation did, each with its date: a statement line's
    // own where it came from one, the day of the change otherwise.
    std::vector<Listed> cleared, entered;
    std::map<std::string, std::string> dated;  // key -> statement date
    if (!in.plan_json.empty()) {
        // Parsing is told not to throw. A plan that cannot be read gives a value that is no
        // object, so the dates simply fall back to the day of the change.
        const nlohmann::json plan = nlohmann::json::parse(in.plan_json, nullptr, false);
        if (plan.is_object() && plan.contains("lines") && plan["lines"].is_array()) {
            for (const auto& l : plan["lines"]) {
                const std::string action = l.value("action", "");
                const std::string key = l.value("key", "");
                if (action == "clear_check" || action == "deposit_arrived" || action == "book_adjustment") dated[key] = l.value("date", "");
            }
        }
    }
    // The ending balance per bank is the statement's closing balance, of its day.
    if (e.statement && e.statement->closing) dated["~~~~~~"] = e.statement->closing_date;
    // Needs no special case for undo or apply: without a plan the map holds no keys from one, and
    // the entry's own day is used.
    const auto when = [&](const std::string& key) {
        const auto it = dated.find(key);
        return it != dated.end() ? it->second : e.time.substr(0, 10);
    };
    for (const history::Difference& d : history::differences(in.before, in.after)) {
        const bool bank = std::string_view(d.side) == "bank";
        if (d.old_item && !d.new_item) {
            // On the bank side the sign tells the two kinds apart: checks are negative, deposits
            // in transit positive. An item gone from the bank side has cleared, while one gone
            // from the book side is listed as a deletion under the changes.
            const bool deposit = d.old_item->cents > 0;
            (bank ? cleared : entered)
                .push_back({when(d.old_item->key), d.old_item->key, d.old_item->description,
                            bank ? (deposit ? "deposit arrived" : "check cleared") : "book entry deleted", d.old_item->cents});
        } else if (d.new_item && !d.old_item) {
            entered.push_back({when(d.new_item->key), d.new_item->key, d.new_item->description,
                               std::string(bank ? "bank" : "book") + " entry added", d.new_item->cents});
        } else {
            // Both items are present here, as a difference has at least one of them. The new
            // amount is printed with the old one beside it; where only the description changed the
            // two are equal.
            entered.push_back({when(d.new_item->key), d.new_item->key, d.new_item->description,
                               std::string(d.side) + ", was " + grouped(d.old_item->cents), d.new_item->cents});
        }
    }
    const std::string head = column("Date", 12) + column("Key", 7) + column("Description", 24) + right("Amount", 13);
    p.line("CLEARED");
    p.line(head);
    for (const Listed& l : cleared) p.line(entry_line(l));
    if (cleared.empty()) p.line("none");
    p.line();
    p.line("ENTERED AND CHANGED");
    p.line(head);
    for (const Listed& l : entered) p.line(entry_line(l));
    if (entered.empty()) p.line("none");
    p.line(rule);

    p.line("OUTSTANDING AFTERWARDS (PER BANK)");
    common::Cents checks = 0, deposits = 0;
    for (const history::Item& i : in.after.bank) {
        // This key holds the ending balance, which is a starting figure and not an outstanding
        // item; counted in, it would swell the deposits total.
        if (i.key == "~~~~~~") continue;
        p.line(column("", 12) + column(cp437(i.key), 7) + column(cp437(i.description), 24) + right(grouped(i.cents), 13) + "  " +
               (i.cents < 0 ? "check" : "deposit in transit"));
        (i.cents < 0 ? checks : deposits) += i.cents;
    }
    p.line(column("TOTAL OUTSTANDING CHECKS", 43) + right(grouped(checks), 13));
    p.line(column("TOTAL DEPOSITS IN TRANSIT", 43) + right(grouped(deposits), 13));
    p.line();
    p.line("BOOK ADJUSTMENTS AFTERWARDS (PER BOOK)");
    common::Cents adjustments = 0;
    for (const history::Item& i : in.after.book) {
        if (i.key == "~~~~~~") continue;
        p.line(column("", 12) + column(cp437(i.key), 7) + column(cp437(i.description), 24) + right(grouped(i.cents), 13));
        adjustments += i.cents;
    }
    p.line(column("TOTAL BOOK ADJUSTMENTS", 43) + right(grouped(adjustments), 13));
    p.line(rule);
    // Taken from the entry as it was recorded, not added up from the lists above.
    const Balances& b = e.balances_after;
    p.line(column("ADJUSTED BALANCE PER BANK", 43) + right(grouped(b.bank), 13));
    p.line(column("ADJUSTED BALANCE PER BOOK", 43) + right(grouped(b.book), 13));
    p.line(column("DIFFERENCE", 43) + right(grouped(b.difference), 13) + (b.reconciled() ? "  reconciled" : "  not reconciled"));
    p.line(double_rule);
    return p.take();
}

}  // namespace cli
