// OFX 1 (SGML) and OFX 2 (XML), QFX and QBO alike. OFX 1 is made XML here:
// its KEY:VALUE header dropped, each element that holds a value and has no
// end tag closed at the next tag, a stray '&' or '<' escaped, processing
// instructions, comments and the document type left out (no DTD is ever
// read), every line end kept, so that the lines libxml2 counts are the
// file's. OFX 2 goes the same way, where there is nothing to close. libxml2's
// SAX parser then hands over the elements one by one; only the ones the
// statement needs are kept, anything else a bank adds is passed over.
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/ascii.h"
#include "statement/formats.h"

namespace statement {

namespace {

// ---- The elements the reading looks at.

enum class Tag {
    other,
    // Aggregates: they hold elements, never a value of their own.
    ofx, signon_messages, sonrs, status, bank_messages, card_messages, investment_messages, stmttrnrs, cc_stmttrnrs,
    inv_stmttrnrs, stmtrs, ccstmtrs, invstmtrs, bankacctfrom, ccacctfrom, invacctfrom, banktranlist, banktranlistp, invtranlist,
    stmttrn, stmttrnp, ledgerbal, availbal,
    // Values.
    code, severity, message, bankid, acctid, accttype, brokerid, dtstart, dtend, trntype, dtposted, trnamt, fitid, name, payee,
    memo, checknum, refnum, balamt, dtasof, intu_bid,
};

bool is_aggregate(Tag t) { return t >= Tag::ofx && t <= Tag::availbal; }

struct Named {
    std::string_view name;
    Tag tag;
};
constexpr Named tags[] = {
    {"OFX", Tag::ofx}, {"SIGNONMSGSRSV1", Tag::signon_messages}, {"SONRS", Tag::sonrs}, {"STATUS", Tag::status},
    {"BANKMSGSRSV1", Tag::bank_messages}, {"CREDITCARDMSGSRSV1", Tag::card_messages}, {"INVSTMTMSGSRSV1", Tag::investment_messages},
    {"STMTTRNRS", Tag::stmttrnrs}, {"CCSTMTTRNRS", Tag::cc_stmttrnrs}, {"INVSTMTTRNRS", Tag::inv_stmttrnrs}, {"STMTRS", Tag::stmtrs},
    {"CCSTMTRS", Tag::ccstmtrs}, {"INVSTMTRS", Tag::invstmtrs}, {"BANKACCTFROM", Tag::bankacctfrom}, {"CCACCTFROM", Tag::ccacctfrom},
    {"INVACCTFROM", Tag::invacctfrom}, {"BANKTRANLIST", Tag::banktranlist}, {"BANKTRANLISTP", Tag::banktranlistp},
    {"INVTRANLIST", Tag::invtranlist}, {"STMTTRN", Tag::stmttrn}, {"STMTTRNP", Tag::stmttrnp}, {"LEDGERBAL", Tag::ledgerbal},
    {"AVAILBAL", Tag::availbal}, {"CODE", Tag::code}, {"SEVERITY", Tag::severity}, {"MESSAGE", Tag::message}, {"BANKID", Tag::bankid},
    {"ACCTID", Tag::acctid}, {"ACCTTYPE", Tag::accttype}, {"BROKERID", Tag::brokerid}, {"DTSTART", Tag::dtstart}, {"DTEND", Tag::dtend},
    {"TRNTYPE", Tag::trntype}, {"DTPOSTED", Tag::dtposted}, {"TRNAMT", Tag::trnamt}, {"FITID", Tag::fitid}, {"NAME", Tag::name},
    {"PAYEE", Tag::payee}, {"MEMO", Tag::memo}, {"CHECKNUM", Tag::checknum}, {"REFNUM", Tag::refnum}, {"BALAMT", Tag::balamt},
    {"DTASOF", Tag::dtasof}, {"INTU.BID", Tag::intu_bid},
};

// The names hashed into a small open table once: every element of the file
// is looked up, twice (normalizing, then parsing).
class TagTable {
public:
    TagTable() {
        for (const Named& n : tags) {
            std::size_t slot = hash(n.name) % size;
            while (slots_[slot].name.data() != nullptr) slot = (slot + 1) % size;
            slots_[slot] = n;
        }
    }
    Tag find(std::string_view name) const {
        if (name.size() > longest) return Tag::other;
        for (std::size_t slot = hash(name) % size; slots_[slot].name.data() != nullptr; slot = (slot + 1) % size) {
            if (common::equal_ignoring_case(slots_[slot].name, name)) return slots_[slot].tag;
        }
        return Tag::other;
    }

private:
    static constexpr std::size_t size = 128;
    static constexpr std::size_t longest = 18;
    static std::size_t hash(std::string_view name) {
        std::size_t h = 2166136261u;
        for (const char c : name) h = (h ^ static_cast<unsigned char>(common::ascii_upper(c))) * 16777619u;
        return h;
    }
    std::array<Named, size> slots_{};
};

Tag tag_of(std::string_view name) {
    static const TagTable table;
    return table.find(name);
}

// ---- OFX 1's SGML made XML.

bool name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool name_character(char c) { return name_start(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An XML character reference's value is a character XML allows.
bool allowed_character(unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the entity or character reference at `at` ("&amp;",
// "&#233;", "&#xE9;"), 0 when the '&' starts none XML knows without a DTD.
std::size_t reference_length(std::string_view text, std::size_t at) {
    // The longest reference is "&#x10FFFF;": a stray '&' looks no further.
    const std::size_t end = text.substr(0, std::min(text.size(), at + 12)).find(';', at);
    if (end == std::string_view::npos) return 0;
    const std::string_view body = text.substr(at + 1, end - at - 1);
    for (const std::string_view named : {"amp", "lt", "gt", "quot", "apos"}) {
        if (body == named) return end - at + 1;
    }
    if (body.size() < 2 || body[0] != '#') return 0;
    const bool hex = body[1] == 'x';
    const std::string_view figures = body.substr(hex ? 2 : 1);
    if (figures.empty() || figures.size() > 8) return 0;
    unsigned long value = 0;
    for (const char c : figures) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return 0;
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    }
    return allowed_character(value) ? end - at + 1 : 0;
}

struct Normalized {
    std::string xml;
    bool complete = false;  // the <OFX> was closed
    std::size_t end = 0;    // in the text, just after the </OFX>
    int end_line = 0;       // the </OFX>'s
    std::size_t transactions = 0;  // <STMTTRN>s, to make room for them at once
    std::optional<StatementError> error;
};

class Normalizer {
public:
    explicit Normalizer(std::string_view text) : text_(text) { out_.reserve(text.size() + text.size() / 4); }

    Normalized run() {
        // The header (OFX 1's KEY:VALUE lines) is everything before the first tag.
        std::size_t i = text_.find('<');
        if (i == std::string_view::npos) i = text_.size();
        newlines(text_.substr(0, i));
        while (i < text_.size() && !result_.complete && !result_.error) {
            const char c = text_[i];
            switch (c) {
            case '<': i = markup(i); break;
            case '&': {
                const std::size_t length = reference_length(text_, i);
                if (length == 0) {
                    put_text("&amp;");
                    ++i;
                } else {
                    put_text(text_.substr(i, length));
                    i += length;
                }
                break;
            }
            case '>':
                put_text("&gt;");  // "]]>" is not allowed in text
                ++i;
                break;
            case '\r':
                out_ += '\n';
                i += i + 1 < text_.size() && text_[i + 1] == '\n' ? 2 : 1;
                break;
            case '\n':
            case ' ':
            case '\t':
                // Blanks alone are no value.
                out_ += c;
                ++i;
                break;
            default: {
                // XML forbids the other control characters and U+FFFE, U+FFFF: a blank stands for them.
                const auto b = static_cast<unsigned char>(c);
                if (b < 0x20) {
                    out_ += ' ';
                    ++i;
                } else if (b == 0xEF && i + 2 < text_.size() && text_[i + 1] == '\xBF' && (text_[i + 2] == '\xBE' || text_[i + 2] == '\xBF')) {
                    out_ += ' ';
                    i += 3;
                } else {
                    // A run of plain text at once.
                    std::size_t j = i + 1;
                    while (j < text_.size() && plain(text_[j])) ++j;
                    put_text(text_.substr(i, j - i));
                    i = j;
                }
            }
            }
        }
        if (!empties_.empty()) insert_empty_ends();
        result_.xml = std::move(out_);
        return std::move(result_);
    }

private:
    static constexpr std::size_t max_depth = 256;

    struct Open {
        std::string_view name;
        Tag tag;
        std::size_t after_start;  // in out_
        bool text;                // a value right after its start tag
        bool child;
    };

    static bool plain(char c) {
        return c != '<' && c != '&' && c != '>' && c != '\r' && c != '\n' && (static_cast<unsigned char>(c) >= 0x20 || c == '\t') && c != '\xEF';
    }

    void newlines(std::string_view s) {
        for (std::size_t k = 0; k < s.size(); ++k) {
            if (s[k] == '\n' || (s[k] == '\r' && (k + 1 == s.size() || s[k + 1] != '\n'))) out_ += '\n';
        }
    }

    int line_now() const { return static_cast<int>(std::count(out_.begin(), out_.end(), '\n')) + 1; }

    void put_text(std::string_view s) {
        // Text outside the <OFX> has no place in XML.
        if (open_.empty()) return;
        Open& top = open_.back();
        if (!top.child) top.text = true;
        out_ += s;
    }

    // An element with a value and no end tag ends where the next tag starts.
    void close_value() {
        if (open_.empty()) return;
        const Open& top = open_.back();
        if (top.text && !top.child && !is_aggregate(top.tag)) {
            end_tag_out(top.name);
            open_.pop_back();
        }
    }

    void end_tag_out(std::string_view name) {
        out_ += "</";
        out_ += name;
        out_ += '>';
    }

    void start(std::string_view name, bool empty) {
        const Tag tag = tag_of(name);
        if (!root_seen_) {
            if (tag != Tag::ofx) {
                result_.error = StatementError{line_now(), "the OFX's first element is <" + std::string(name) + ">, not <OFX>"};
                return;
            }
            root_seen_ = true;
        }
        if (tag == Tag::stmttrn) ++result_.transactions;
        close_value();
        // As deep as libxml2 goes; deeper is no bank's statement.
        if (open_.size() >= max_depth) {
            result_.error = StatementError{line_now(), "elements nested more than " + std::to_string(max_depth) + " deep"};
            return;
        }
        if (!open_.empty()) open_.back().child = true;
        out_ += '<';
        out_ += name;
        out_ += empty ? "/>" : ">";
        if (!empty) open_.push_back({name, tag, out_.size(), false, false});
    }

    void end(std::string_view name) {
        if (open_.empty()) return;
        if (!common::equal_ignoring_case(open_.back().name, name)) close_value();
        auto match = std::find_if(open_.rbegin(), open_.rend(), [&](const Open& o) { return common::equal_ignoring_case(o.name, name); });
        // An end tag of nothing open says nothing.
        if (match == open_.rend()) return;
        const std::size_t keep = static_cast<std::size_t>(open_.rend() - match) - 1;
        // Left open inside it: an aggregate ends here, anything else was an
        // empty element (SGML's <MEMO> with no value) and ends where it started.
        while (open_.size() > keep + 1) {
            const Open& o = open_.back();
            if (is_aggregate(o.tag) && o.child) end_tag_out(o.name);
            else empties_.push_back({o.after_start, o.name});
            open_.pop_back();
        }
        end_tag_out(open_.back().name);
        open_.pop_back();
        if (open_.empty()) {
            result_.complete = true;
            result_.end_line = line_now();
        }
    }

    // The markup at `i` ('<'); returns where the text goes on.
    std::size_t markup(std::size_t i) {
        const std::string_view rest = text_.substr(i);
        if (rest.size() > 1 && (rest[1] == '?' || rest[1] == '!')) return declaration(i);
        return tag_at(i);
    }

    // A processing instruction, a comment, a CDATA section or the document type at `i`.
    std::size_t declaration(std::size_t i) {
        const std::string_view rest = text_.substr(i);
        const auto skip_to = [&](std::string_view close, std::size_t from) -> std::size_t {
            const std::size_t e = text_.find(close, i + from);
            // Unfinished: the file is cut short.
            if (e == std::string_view::npos) return text_.size();
            newlines(text_.substr(i, e + close.size() - i));
            return e + close.size();
        };
        if (rest.starts_with("<?")) return skip_to("?>", 2);
        if (rest.starts_with("<!--")) return skip_to("-->", 4);
        if (rest.starts_with("<![CDATA[")) {
            const std::size_t e = text_.find("]]>", i + 9);
            if (e == std::string_view::npos) return text_.size();
            // Its text, escaped as any other, its line ends LF as elsewhere.
            const std::string_view data = text_.substr(i + 9, e - i - 9);
            for (std::size_t k = 0; k < data.size(); ++k) {
                const char c = data[k];
                if (c == '\r') {
                    if (k + 1 < data.size() && data[k + 1] == '\n') ++k;
                    put_text("\n");
                } else if (c == '&') put_text("&amp;");
                else if (c == '<') put_text("&lt;");
                else if (c == '>') put_text("&gt;");
                else if (c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20) put_text(std::string_view(&c, 1));
                else put_text(" ");
            }
            return e + 3;
        }
        return skip_to(">", 2);
    }

    // A start or end tag at `i`, or a '<' that starts none.
    std::size_t tag_at(std::size_t i) {
        const std::string_view rest = text_.substr(i);
        const bool closing = rest.starts_with("</");
        std::size_t k = closing ? 2 : 1;
        if (k >= rest.size() || !name_start(rest[k])) {
            put_text("&lt;");
            return i + 1;
        }
        const std::size_t name_from = k;
        while (k < rest.size() && name_character(rest[k])) ++k;
        const std::string_view name = rest.substr(name_from, k - name_from);
        // What follows the name up to '>' (OFX has no attributes): left out, its line ends kept.
        std::size_t close = k;
        if (close < rest.size() && is_blank(rest[close])) {
            while (close < rest.size() && rest[close] != '>' && rest[close] != '<') ++close;
        }
        const bool empty = !closing && close < rest.size() && rest[close] == '/' && close + 1 < rest.size() && rest[close + 1] == '>';
        if (empty) ++close;
        if (close >= rest.size() || rest[close] != '>') {
            if (close >= rest.size()) return text_.size();  // a tag cut off at the end
            put_text("&lt;");
            return i + 1;
        }
        if (closing) end(name);
        else start(name, empty);
        newlines(rest.substr(k, close - k));
        if (result_.complete) result_.end = i + close + 1;
        return i + close + 1;
    }

    void insert_empty_ends() {
        std::sort(empties_.begin(), empties_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string with;
        with.reserve(out_.size() + empties_.size() * 12);
        std::size_t from = 0;
        for (const auto& [at, name] : empties_) {
            with.append(out_, from, at - from);
            with += "</";
            with += name;
            with += '>';
            from = at;
        }
        with.append(out_, from);
        out_ = std::move(with);
    }

    std::string_view text_;
    std::string out_;
    std::vector<Open> open_;
    std::vector<std::pair<std::size_t, std::string_view>> empties_;
    bool root_seen_ = false;
    Normalized result_;
};

// ---- The values as the file writes them.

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

// ---- What the parser hands over, kept.

struct Value {
    std::string text;
    int line = 0;  // 0: not in the file
    bool given() const { return line != 0; }
};

// A <STMTTRN> as it is read, until its end tag.
struct Transaction {
    int line = 0;
    Value type, date, amount, id, name, payee, memo, check, reference;
};

// The statement's line a transaction is, or the first reason it is none.
std::optional<StatementError> to_line(Transaction& t, StatementLine& l) {
    if (!t.amount.given()) return StatementError{t.line, "a transaction without its amount (TRNAMT)"};
    if (!t.date.given()) return StatementError{t.line, "a transaction without its date (DTPOSTED)"};
    const auto cents = ofx_amount(t.amount.text);
    if (!cents) return StatementError{t.amount.line, "TRNAMT \"" + t.amount.text + "\" is not an amount in cents (like -1234.56)"};
    const auto date = ofx_date(t.date.text);
    if (!date) return StatementError{t.date.line, "DTPOSTED \"" + t.date.text + "\" is not a date (YYYYMMDD)"};
    l.line = t.line;
    l.date = *date;
    l.amount = *cents;
    for (char& c : t.type.text) c = common::ascii_upper(c);
    l.type = std::move(t.type.text);
    l.bank_id = std::move(t.id.text);
    std::string& name = t.name.given() && !t.name.text.empty() ? t.name.text : t.payee.text;
    if (name.empty()) {
        l.description = std::move(t.memo.text);
    } else {
        l.description = std::move(name);
        l.memo = std::move(t.memo.text);
    }
    l.check = check_number(t.check.text);
    // Some banks give a check's number only as its reference, others only in its name.
    if (l.check.empty() && l.type == "CHECK" && all_digits(t.reference.text)) l.check = check_number(t.reference.text);
    if (is_fee_naming_a_check(l.description)) {
        l.check.clear();
    } else if (l.check.empty()) {
        l.check = check_in_description(l.description);
        if (l.check.empty() && !l.memo.empty()) l.check = check_in_description(l.memo);
    }
    return std::nullopt;
}

enum class Kind { bank, card, investment };

// One STMTRS, CCSTMTRS or INVSTMTRS.
struct Found {
    Kind kind = Kind::bank;
    int line = 0;
    BankAccount account;
    int account_line = 0;
    std::vector<StatementLine> lines;
    std::size_t transactions = 0;         // booked ones, read or not
    std::optional<StatementError> error;  // its first transaction that cannot be read
    int ledger_line = 0;
    Value balance, as_of, start, end;
    std::vector<SkippedLine> skipped;  // lines of its transaction list that hold no transaction (their text filled in later)
};

struct Frame {
    Tag tag;
    int line;
};

class Reader {
public:
    Reader(xmlParserCtxtPtr context, std::size_t transactions) : context_(context), expected_transactions_(transactions) {}

    std::vector<Found> found;
    bool qfx = false;  // INTU.BID
    std::optional<StatementError> error;

    static void start_element(void* self, const xmlChar* localname, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                              const xmlChar**) {
        static_cast<Reader*>(self)->start(localname);
    }
    static void end_element(void* self, const xmlChar*, const xmlChar*, const xmlChar*) { static_cast<Reader*>(self)->end(); }
    static void characters(void* self, const xmlChar* text, int length) {
        static_cast<Reader*>(self)->take_text(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
    }
    static void parse_error(void* self, xmlErrorPtr e) {
        auto* r = static_cast<Reader*>(self);
        if (e == nullptr || e->level < XML_ERR_ERROR || r->xml_error_) return;
        r->xml_error_ = StatementError{e->line, collapse_blanks(e->message ? e->message : "not XML")};
    }

    std::optional<StatementError> xml_error() const { return xml_error_; }

private:
    int line() const { return context_->input ? context_->input->line : 0; }

    // libxml2 keeps each name once: its tag is looked up once too.
    Tag tag_of_name(const xmlChar* name) {
        const std::size_t slot = (reinterpret_cast<std::uintptr_t>(name) >> 3) % names_.size();
        if (names_[slot].first != name) names_[slot] = {name, tag_of(reinterpret_cast<const char*>(name))};
        return names_[slot].second;
    }

    void refuse(int at, std::string reason) {
        if (!error) error = StatementError{at, std::move(reason)};
        xmlStopParser(context_);
    }

    Tag parent() const { return frames_.empty() ? Tag::other : frames_.back().tag; }
    Found* statement() { return open_statements_.empty() ? nullptr : &found[open_statements_.back()]; }

    void start(const xmlChar* localname) {
        const Tag tag = tag_of_name(localname);
        const int at = line();
        const Tag above = parent();
        switch (tag) {
        case Tag::stmtrs:
        case Tag::ccstmtrs:
        case Tag::invstmtrs:
            if (in_transaction_) return refuse(at, "a statement inside a transaction");
            found.push_back({});
            found.back().kind = tag == Tag::stmtrs ? Kind::bank : tag == Tag::ccstmtrs ? Kind::card : Kind::investment;
            found.back().line = at;
            // Most files hold one statement: room for all the transactions at once.
            if (found.size() == 1) found.back().lines.reserve(expected_transactions_);
            open_statements_.push_back(found.size() - 1);
            break;
        case Tag::stmttrn:
        case Tag::stmttrnp:
            if (!statement()) return refuse(at, "a transaction outside any statement (STMTRS)");
            if (in_transaction_) return refuse(at, "a transaction inside another");
            transaction_ = Transaction{};
            transaction_.line = at;
            pending_ = tag == Tag::stmttrnp || above == Tag::banktranlistp;
            in_transaction_ = true;
            break;
        case Tag::ledgerbal:
            if (statement()) statement()->ledger_line = at;
            break;
        case Tag::intu_bid: qfx = true; break;
        default: break;
        }
        if (above == Tag::banktranlist && tag != Tag::stmttrn && tag != Tag::stmttrnp && tag != Tag::dtstart && tag != Tag::dtend &&
            statement()) {
            statement()->skipped.push_back({at, "", "not a transaction (<" + std::string(reinterpret_cast<const char*>(localname)) +
                                                        "> in the transaction list)"});
        }
        frames_.push_back({tag, at});
        text_.clear();
        text_line_ = 0;
    }

    void take_text(std::string_view chunk) {
        const auto first = std::find_if(chunk.begin(), chunk.end(), [](char c) { return !is_blank(c); });
        if (first == chunk.end()) {
            text_ += chunk;
            return;
        }
        // The parser has read the chunk when it hands it over: its first
        // letter is as many lines up as there are line ends after it.
        const int at = line() - static_cast<int>(std::count(first, chunk.end(), '\n'));
        if (text_line_ == 0) text_line_ = at;
        if (parent() == Tag::banktranlist && statement() && !in_transaction_) {
            statement()->skipped.push_back({at, "", "text in the transaction list, outside any transaction"});
        }
        text_ += chunk;
    }

    void take(Value& into, const Frame& f) const {
        into.text = collapse_blanks(text_);
        into.line = text_line_ != 0 ? text_line_ : f.line;
    }

    void end_transaction() {
        in_transaction_ = false;
        Found& s = *statement();
        if (pending_) {
            s.skipped.push_back({transaction_.line, "", "a pending transaction, not booked yet"});
            return;
        }
        ++s.transactions;
        if (s.error) return;
        StatementLine l;
        s.error = to_line(transaction_, l);
        if (!s.error) s.lines.push_back(std::move(l));
    }

    void end() {
        if (frames_.empty()) return;
        const Frame f = frames_.back();
        frames_.pop_back();
        const Tag above = parent();
        Found* s = statement();
        Transaction* t = in_transaction_ ? &transaction_ : nullptr;
        const bool in_trn = t && (above == Tag::stmttrn || above == Tag::stmttrnp);
        switch (f.tag) {
        case Tag::stmtrs:
        case Tag::ccstmtrs:
        case Tag::invstmtrs:
            if (!open_statements_.empty()) open_statements_.pop_back();
            break;
        case Tag::stmttrn:
        case Tag::stmttrnp:
            if (t) end_transaction();
            break;
        case Tag::trntype: if (in_trn) take(t->type, f); break;
        case Tag::dtposted: if (in_trn) take(t->date, f); break;
        case Tag::trnamt: if (in_trn) take(t->amount, f); break;
        case Tag::fitid: if (in_trn) take(t->id, f); break;
        case Tag::memo: if (in_trn) take(t->memo, f); break;
        case Tag::checknum: if (in_trn) take(t->check, f); break;
        case Tag::refnum: if (in_trn) take(t->reference, f); break;
        case Tag::name:
            if (in_trn) take(t->name, f);
            else if (t && above == Tag::payee) take(t->payee, f);
            break;
        case Tag::payee:
            // A payee written as a value, not as its aggregate.
            if (in_trn && !t->payee.given() && holds_text(text_)) take(t->payee, f);
            break;
        case Tag::acctid:
        case Tag::bankid:
        case Tag::brokerid:
        case Tag::accttype:
            if (s && !t && (above == Tag::bankacctfrom || above == Tag::ccacctfrom || above == Tag::invacctfrom)) {
                if (f.tag == Tag::acctid) {
                    s->account.id = collapse_blanks(text_);
                    s->account_line = f.line;
                } else if (f.tag == Tag::accttype) {
                    s->account.kind = common::ascii_lowered(collapse_blanks(text_));
                } else {
                    s->account.bank = collapse_blanks(text_);
                }
            }
            break;
        case Tag::balamt: if (s && above == Tag::ledgerbal) take(s->balance, f); break;
        case Tag::dtasof: if (s && above == Tag::ledgerbal) take(s->as_of, f); break;
        case Tag::dtstart: if (s && above == Tag::banktranlist) take(s->start, f); break;
        case Tag::dtend: if (s && above == Tag::banktranlist) take(s->end, f); break;
        case Tag::code: if (above == Tag::status) status_code_ = collapse_blanks(text_); break;
        case Tag::severity: if (above == Tag::status) status_severity_ = collapse_blanks(text_); break;
        case Tag::message: if (above == Tag::status) status_message_ = collapse_blanks(text_); break;
        case Tag::status:
            // The bank's answer is an error in place of the statement.
            if (!status_code_.empty() && status_code_ != "0" && common::equal_ignoring_case(status_severity_, "ERROR")) {
                refuse(f.line, "the bank sent an error in place of the statement: " +
                                   (status_message_.empty() ? std::string("no message") : "\"" + status_message_ + "\"") + " (code " +
                                   status_code_ + ")");
            }
            status_code_.clear();
            status_severity_.clear();
            status_message_.clear();
            break;
        default: break;
        }
        text_.clear();
        text_line_ = 0;
    }

    xmlParserCtxtPtr context_;
    std::size_t expected_transactions_;
    std::vector<Frame> frames_;
    std::vector<std::size_t> open_statements_;
    Transaction transaction_;
    bool in_transaction_ = false;
    bool pending_ = false;
    std::string text_;
    int text_line_ = 0;
    std::string status_code_, status_severity_, status_message_;
    std::optional<StatementError> xml_error_;
    std::array<std::pair<const xmlChar*, Tag>, 64> names_{};
};

// The statements the file holds, or why it cannot be read.
struct Parsed {
    std::vector<Found> found;
    bool qfx = false;
    std::optional<StatementError> error;
};

Parsed parse(const Normalized& normalized) {
    const std::string& xml = normalized.xml;
    if (xml.size() > static_cast<std::size_t>(INT_MAX)) return {{}, false, StatementError{0, "the OFX is too large to read"}};
    static const bool initialized = (xmlInitParser(), true);
    (void)initialized;
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = Reader::start_element;
    handler.endElementNs = Reader::end_element;
    handler.characters = Reader::characters;
    handler.ignorableWhitespace = Reader::characters;
    handler.serror = Reader::parse_error;

    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(xml.data(), static_cast<int>(xml.size()));
    if (context == nullptr) return {{}, false, StatementError{0, "no memory to read the OFX"}};
    // The text is UTF-8 already; the network and entities are never looked at.
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOWARNING);
    *context->sax = handler;
    Reader reader(context, normalized.transactions);
    context->userData = &reader;
    xmlParseDocument(context);
    const bool well_formed = context->wellFormed != 0;
    xmlFreeParserCtxt(context);
    // The parser also leaves its last error in a global of its own: gone, so that none is left behind.
    xmlResetLastError();

    Parsed p;
    if (reader.error) {
        p.error = reader.error;
    } else if (reader.xml_error()) {
        p.error = StatementError{reader.xml_error()->line, "the OFX cannot be read here: " + reader.xml_error()->reason};
    } else if (!well_formed) {
        p.error = StatementError{0, "the OFX cannot be read as XML"};
    }
    p.found = std::move(reader.found);
    p.qfx = reader.qfx;
    return p;
}

// ---- The statement.

const char* kind_name(Kind k) {
    switch (k) {
    case Kind::bank: return "a bank account's statement";
    case Kind::card: return "a credit card's statement";
    case Kind::investment: return "an investment account's statement";
    }
    return "";
}

std::string account_named(const Found& f) { return f.account.shown().empty() ? "no account number" : "account " + f.account.shown(); }

bool names_account(std::string_view wanted, const BankAccount& account) {
    const std::string w = collapse_blanks(wanted);
    return w == account.id || w == account.shown();
}

// The file's line `k`, for the lines left out.
class FileLines {
public:
    explicit FileLines(std::string_view text) : text_(text) {}
    std::string_view at(int k) {
        if (!split_) {
            lines_ = split_lines(text_);
            split_ = true;
        }
        return k >= 1 && static_cast<std::size_t>(k) <= lines_.size() ? lines_[static_cast<std::size_t>(k) - 1] : std::string_view();
    }

private:
    std::string_view text_;
    std::vector<std::string_view> lines_;
    bool split_ = false;
};

int line_count(std::string_view text) {
    int ends = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++ends;
    }
    return ends + (!text.empty() && text.back() != '\n' && text.back() != '\r' ? 1 : 0);
}

std::optional<StatementError> read_date(const Value& v, const char* what, std::optional<Date>& into) {
    if (!v.given() || v.text.empty()) return std::nullopt;
    into = ofx_date(v.text);
    if (!into) return StatementError{v.line, std::string(what) + " \"" + v.text + "\" is not a date (YYYYMMDD)"};
    return std::nullopt;
}

}  // namespace

StatementRead read_ofx_statement(std::string_view text, const ReadOptions& options) {
    Normalized normalized = Normalizer(text).run();
    if (normalized.error) return StatementRead{{}, normalized.error};
    if (!normalized.complete) return refused(line_count(text), "the OFX ends before its </OFX>: the file is cut short");
    Parsed parsed = parse(normalized);
    if (parsed.error) return StatementRead{{}, parsed.error};
    normalized.xml = std::string();

    // The bank account's statements; of several accounts, the one --bank-account names.
    std::vector<BankAccount> accounts;
    for (const Found& f : parsed.found) {
        if (f.kind == Kind::bank && std::find(accounts.begin(), accounts.end(), f.account) == accounts.end()) accounts.push_back(f.account);
    }
    if (accounts.empty()) {
        if (!parsed.found.empty()) {
            const Found& f = parsed.found.front();
            return refused(f.line, std::string("the OFX is ") + kind_name(f.kind) + " (" + account_named(f) + "), not a bank account's");
        }
        return refused(0, "the OFX holds no bank account's statement (STMTRS)");
    }
    BankAccount chosen = accounts.front();
    if (accounts.size() > 1) {
        std::string listed;
        for (const BankAccount& a : accounts) listed += (listed.empty() ? "" : ", ") + (a.shown().empty() ? "no account number" : a.shown());
        if (options.bank_account.empty()) {
            return refused(0, "the OFX holds statements of " + std::to_string(accounts.size()) + " bank accounts (" + listed +
                                  "): --bank-account ID says which");
        }
        const auto named = std::find_if(accounts.begin(), accounts.end(), [&](const BankAccount& a) { return names_account(options.bank_account, a); });
        if (named == accounts.end()) {
            return refused(0, "the OFX holds no statement of bank account " + collapse_blanks(options.bank_account) + "; it holds " + listed);
        }
        chosen = *named;
    }

    StatementRead read;
    Statement& s = read.statement;
    // QBO files carry INTU.BID as QFX files do and read the same: both are QFX here.
    s.format = parsed.qfx ? "QFX" : "OFX";
    FileLines lines(text);
    // Several statements of the one account (a download of several months) are read as one, in the file's order.
    std::vector<Found*> read_from;
    for (Found& f : parsed.found) {
        if (f.kind == Kind::bank && f.account == chosen) {
            read_from.push_back(&f);
            continue;
        }
        s.skipped.push_back(skipped_line(f.line, lines.at(f.line),
                                         std::string(kind_name(f.kind)) + " (" + account_named(f) + ", " + std::to_string(f.transactions) +
                                             " transactions), left out: the statement is of " +
                                             (chosen.shown().empty() ? "the bank account" : chosen.shown())));
    }
    const Found& first = *read_from.front();
    if (!chosen.id.empty()) {
        s.account = chosen;
        std::string said = chosen.shown() + (chosen.kind.empty() ? "" : " (" + chosen.kind + ")");
        if (accounts.size() > 1) said += ", as --bank-account says";
        s.inferences.push_back({"bank account", said, first.account_line});
    }
    if (read_from.size() > 1) {
        s.inferences.push_back({"statements", std::to_string(read_from.size()) + " statements of the account, read as one", read_from[1]->line});
    }

    for (Found* f : read_from) {
        std::optional<Date> start, end;
        if (auto e = read_date(f->start, "DTSTART", start)) return StatementRead{{}, e};
        if (auto e = read_date(f->end, "DTEND", end)) return StatementRead{{}, e};
        if (start && (!s.period_start || *start < *s.period_start)) s.period_start = start;
        if (end && (!s.period_end || *end > *s.period_end)) s.period_end = end;
        if (f->error) return StatementRead{{}, f->error};

        if (f->balance.given() && !f->balance.text.empty()) {
            const auto cents = ofx_amount(f->balance.text);
            if (!cents) return refused(f->balance.line, "BALAMT \"" + f->balance.text + "\" is not an amount in cents (like -1234.56)");
            if (!f->as_of.given() || f->as_of.text.empty()) return refused(f->ledger_line, "the ledger balance has no date (DTASOF)");
            const auto date = ofx_date(f->as_of.text);
            if (!date) return refused(f->as_of.line, "DTASOF \"" + f->as_of.text + "\" is not a date (YYYYMMDD)");
            // Of several statements, the latest balance closes.
            if (!s.closing || *date >= s.closing->date) s.closing = ClosingBalance{*cents, *date, f->ledger_line};
        }
        for (const SkippedLine& k : f->skipped) s.skipped.push_back(skipped_line(k.line, lines.at(k.line), k.reason));
        if (s.lines.empty()) {
            s.lines = std::move(f->lines);
        } else {
            s.lines.insert(s.lines.end(), std::make_move_iterator(f->lines.begin()), std::make_move_iterator(f->lines.end()));
        }
    }

    // A statement written inside another keeps the file's order too.
    if (read_from.size() > 1) {
        std::stable_sort(s.lines.begin(), s.lines.end(), [](const StatementLine& a, const StatementLine& b) { return a.line < b.line; });
    }

    // Lines after the </OFX>.
    const std::vector<std::string_view> after = split_lines(text.substr(normalized.end));
    for (std::size_t k = 0; k < after.size(); ++k) {
        if (holds_text(after[k])) s.skipped.push_back(skipped_line(normalized.end_line + static_cast<int>(k), after[k], "after the OFX's end (</OFX>)"));
    }
    std::stable_sort(s.skipped.begin(), s.skipped.end(), [](const SkippedLine& a, const SkippedLine& b) { return a.line < b.line; });
    return read;
}

}  // namespace statement
