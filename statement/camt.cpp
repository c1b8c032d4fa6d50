// CAMT.053, the ISO 20022 bank-to-customer statement, read with libxml2.
// The file is parsed (no network, no DTD, no entities: a bank's statement
// has none) into a light tree of this reader's own, from which each entry is
// read and cut away as it closes, so that a year's entries never stand in
// memory at once. The tree is walked by the elements' local names, so that
// every version's namespace (camt.053.001.02 to .13) reads alike. A file may
// hold several statements (one a day, say) of one account or more: one
// account's are read as one statement, in the file's order.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>

#include "common/ascii.h"
#include "common/number_format.h"
#include "statement/formats.h"

namespace statement {

namespace {

// The document as this reader keeps it: elements by local name, each with
// its own text and the line its start tag ends on (libxml2's tree is
// heavier, and its lines stop at 65535, short of a year's statement).
struct Element {
    std::string name;
    std::string text;  // the character data right inside it, CDATA too
    int line = 0;
    Element* parent = nullptr;
    std::vector<std::unique_ptr<Element>> children;
};
using Node = const Element*;

// libxml2 2.12 made the error it hands over const.
#if LIBXML_VERSION >= 21200
using XmlError = const xmlError*;
#else
using XmlError = xmlError*;
#endif

// ---- The tree, by local names.

bool is(Node n, std::string_view name) { return n != nullptr && n->name == name; }

Node child(Node parent, std::string_view name) {
    if (parent == nullptr) return nullptr;
    for (const auto& c : parent->children) {
        if (c->name == name) return c.get();
    }
    return nullptr;
}

// The element a path of local names leads to below `parent`, the first of each name.
Node at(Node parent, std::initializer_list<std::string_view> path) {
    for (const std::string_view name : path) parent = child(parent, name);
    return parent;
}

std::vector<Node> children(Node parent, std::string_view name) {
    std::vector<Node> found;
    if (parent == nullptr) return found;
    for (const auto& c : parent->children) {
        if (c->name == name) found.push_back(c.get());
    }
    return found;
}

// The text right inside an element, blanks collapsed.
std::string text_of(Node n) { return n == nullptr ? std::string() : collapse_blanks(n->text); }

int line_of(Node n) { return n == nullptr ? 0 : n->line; }

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// ---- Values.

// An ISO amount: figures and a decimal point, no sign, no grouping; more
// decimals than cents only when they are zeros.
std::optional<common::Cents> camt_amount(std::string_view text) {
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    std::string_view decimals = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() && decimals.empty()) return std::nullopt;
    if ((!whole.empty() && !all_digits(whole)) || (!decimals.empty() && !all_digits(decimals))) return std::nullopt;
    while (decimals.size() > 2 && decimals.back() == '0') decimals.remove_suffix(1);
    if (decimals.size() > 2) return std::nullopt;
    return read_statement_amount(std::string(whole) + (decimals.empty() ? "" : "." + std::string(decimals)));
}

// An ISODate "2026-11-30", or an ISODateTime "2026-11-30T10:15:00+01:00":
// the day as the bank wrote it, its time and zone aside.
std::optional<Date> camt_date(std::string_view text) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (!all_digits(text.substr(0, 4)) || !all_digits(text.substr(5, 2)) || !all_digits(text.substr(8, 2))) return std::nullopt;
    const std::string_view rest = text.substr(10);
    const bool time = rest.size() >= 3 && rest[0] == 'T' && common::is_ascii_digit(rest[1]);
    const bool zone = rest == "Z" || (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':');
    if (!rest.empty() && !time && !zone) return std::nullopt;
    const auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (const char c : text.substr(from, count)) value = value * 10 + (c - '0');
        return value;
    };
    return make_date(number(0, 4), number(5, 2), number(8, 2));
}

// A date given as Dt or DtTm inside `holder` (BookgDt, ValDt, a balance's Dt).
struct DateField {
    Node node = nullptr;  // the Dt or DtTm
    std::string text;
};
DateField date_field(Node holder) {
    Node n = child(holder, "Dt");
    if (n == nullptr) n = child(holder, "DtTm");
    return {n, text_of(n)};
}

std::string amount_text(common::Cents cents) { return common::format_cents(cents, common::amount_mask); }

// The account type codes as the plan words them; others as written.
std::string kind_named(std::string_view code) {
    struct Kind {
        std::string_view code, kind;
    };
    static constexpr Kind kinds[] = {{"CACC", "checking"}, {"TRAN", "checking"},  {"SVGS", "savings"}, {"LLSV", "savings"},
                                     {"ODFT", "overdraft"}, {"LOAN", "loan"},     {"MOMA", "money market"}, {"SLRY", "salary"},
                                     {"CARD", "card"},      {"OTHR", "other"}};
    for (const Kind& k : kinds) {
        if (common::equal_ignoring_case(code, k.code)) return std::string(k.kind);
    }
    return common::ascii_lowered(code);
}

// A reference the bank gives when it has none.
std::string reference(Node n) {
    std::string text = text_of(n);
    return common::equal_ignoring_case(text, "NONREF") ? std::string() : text;
}

// ---- The statements.

struct Account {
    BankAccount account;
    std::string scheme;  // "IBAN", or "" for another id
    std::string currency;
    int line = 0;
};

// The same account: one id, no two banks, no two currencies (a bank writes
// each currency's statement of one IBAN apart); a Stmt that leaves one out
// says nothing against it.
bool same_account(const Account& a, const Account& b) {
    const auto agree = [](const std::string& x, const std::string& y) { return x.empty() || y.empty() || x == y; };
    return a.account.id == b.account.id && agree(a.account.bank, b.account.bank) && agree(a.currency, b.currency);
}

std::string account_shown(const Account& a, bool with_currency) {
    return a.account.shown() + (with_currency && !a.currency.empty() ? " " + a.currency : "");
}

// An id as a user types it: blanks inside an IBAN, either case.
std::string id_typed(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ') out += common::ascii_upper(c);
    }
    return out;
}

// One Stmt, read.
struct Part {
    Node stmt = nullptr;
    Account account;
    std::optional<Balance> opening, closing;
    std::optional<Date> from, to;
    // Its entries as they closed: their lines, those left out and what they
    // inferred, or the first that could not be read. Whether the Stmt is of
    // the account read is known only once the file is.
    Statement entries;
    std::optional<StatementError> entry_error;
    std::size_t entry_count = 0;
};

class Reader {
public:
    explicit Reader(Statement& statement) : s_(&statement) {}

    // Where read_entry puts what it reads.
    void into(Statement& statement) { s_ = &statement; }

    std::optional<StatementError> error;

    bool read_account(Node stmt, Account& a) {
        Node acct = child(stmt, "Acct");
        if (acct == nullptr) return fail(line_of(stmt), "a statement (Stmt) without its account (Acct)");
        a.line = line_of(acct);
        Node iban = at(acct, {"Id", "IBAN"});
        Node other = at(acct, {"Id", "Othr", "Id"});
        a.account.id = iban != nullptr ? text_of(iban) : text_of(other);
        a.scheme = iban != nullptr ? "IBAN" : "";
        if (a.account.id.empty()) return fail(a.line, "the statement's account has no IBAN or other id (Acct/Id)");
        Node agent = at(acct, {"Svcr", "FinInstnId"});
        a.account.bank = text_of(child(agent, "BICFI"));
        if (a.account.bank.empty()) a.account.bank = text_of(child(agent, "BIC"));
        const std::string code = text_of(at(acct, {"Tp", "Cd"}));
        const std::string proprietary = text_of(at(acct, {"Tp", "Prtry"}));
        a.account.kind = !code.empty() ? kind_named(code) : common::ascii_lowered(proprietary);
        a.currency = text_of(child(acct, "Ccy"));
        return true;
    }

    bool read_period(Node stmt, Part& part) {
        Node period = child(stmt, "FrToDt");
        if (period == nullptr) return true;
        for (const auto& [name, date] : {std::pair{"FrDtTm", &part.from}, std::pair{"ToDtTm", &part.to}}) {
            Node n = child(period, name);
            if (n == nullptr) continue;
            *date = camt_date(text_of(n));
            if (!*date) return fail(line_of(n), std::string(name) + " " + quoted(text_of(n)) + " is not a date (2026-11-30T00:00:00)");
        }
        return true;
    }

    // OPBD (or PRCD, the day before's closing) opens, CLBD closes; the
    // available and interim balances say nothing of the booked entries.
    bool read_balance(Node bal, Part& part) {
        const std::string code = text_of(at(bal, {"Tp", "CdOrPrtry", "Cd"}));
        const bool opening = code == "OPBD" || code == "PRCD";
        const bool closing = code == "CLBD";
        if (!opening && !closing) return true;
        std::optional<Balance>& target = opening ? part.opening : part.closing;
        // An OPBD beside a PRCD says the same; the first is kept.
        if (target) return true;
        const int line = line_of(bal);
        common::Cents amount = 0;
        if (!signed_amount(bal, line, "a balance (Bal " + code + ")", amount)) return false;
        const DateField date = date_field(child(bal, "Dt"));
        if (date.node == nullptr) return fail(line, "the " + code + " balance has no date (Dt/Dt or Dt/DtTm)");
        const auto day = camt_date(date.text);
        if (!day) return fail(line_of(date.node), "the " + code + " balance's date " + quoted(date.text) + " is not a date (2026-11-30)");
        target = Balance{amount, *day, line};
        return true;
    }

    bool read_entry(Node ntry) {
        const int line = line_of(ntry);
        common::Cents amount = 0;
        if (!signed_amount(ntry, line, "an entry (Ntry)", amount)) return false;
        const bool debit = text_of(child(ntry, "CdtDbtInd")) == "DBIT";

        // Sts is a code in versions up to .07, a choice of Cd or Prtry after.
        Node sts = child(ntry, "Sts");
        std::string status = sts == nullptr ? "" : child(sts, "Cd") != nullptr ? text_of(child(sts, "Cd"))
                                               : child(sts, "Prtry") != nullptr ? text_of(child(sts, "Prtry"))
                                                                                : text_of(sts);
        status = common::ascii_uppered(status);
        if (sts == nullptr) once({"entry status", "booked, as no Sts says otherwise", line});
        if (!status.empty() && status != "BOOK" && status != "PDNG" && status != "INFO" && status != "FUTR") {
            return fail(line_of(sts), "entry status " + quoted(status) + " is none of BOOK, PDNG, INFO, FUTR");
        }

        std::vector<Node> transactions;
        for (Node details : children(ntry, "NtryDtls")) {
            for (Node tx : children(details, "TxDtls")) transactions.push_back(tx);
        }
        Node first = transactions.empty() ? nullptr : transactions.front();
        std::size_t count = transactions.size();
        for (Node details : children(ntry, "NtryDtls")) {
            const std::string batch = text_of(at(details, {"Btch", "NbOfTxs"}));
            if (all_digits(batch) && batch.size() < 9) count = std::max<std::size_t>(count, std::stoul(batch));
        }

        std::string remittance;
        for (Node ustrd : children(child(first, "RmtInf"), "Ustrd")) remittance += " " + text_of(ustrd);
        remittance = collapse_blanks(remittance);
        const std::string additional = text_of(child(ntry, "AddtlNtryInf"));
        // The other party: the creditor of money out, the debtor of money in;
        // a reversal names the parties of the payment it takes back.
        const std::string reversed = text_of(child(ntry, "RvslInd"));
        const bool reversal = common::equal_ignoring_case(reversed, "true") || reversed == "1";
        Node party = at(first, {"RltdPties", debit != reversal ? "Cdtr" : "Dbtr"});
        std::string counterparty = text_of(child(party, "Nm"));
        if (counterparty.empty()) counterparty = text_of(at(party, {"Pty", "Nm"}));

        StatementLine l;
        l.line = line;
        l.amount = amount;
        l.description = !remittance.empty() ? remittance : !additional.empty() ? additional : counterparty;
        std::string memo;
        for (const std::string& more : {counterparty, additional}) {
            if (!more.empty() && more != l.description) memo += (memo.empty() ? "" : " / ") + more;
        }
        if (reversal) memo += std::string(memo.empty() ? "" : " / ") + "reversal";
        l.memo = memo;
        if (count > 1) l.description = collapse_blanks(l.description + " (" + std::to_string(count) + " transactions)");
        l.type = transaction_code(child(ntry, "BkTxCd"));
        if (l.type.empty()) l.type = transaction_code(child(first, "BkTxCd"));
        l.bank_id = reference(child(ntry, "AcctSvcrRef"));
        if (l.bank_id.empty()) l.bank_id = reference(child(ntry, "NtryRef"));

        Node booked = child(ntry, "BookgDt");
        const DateField date = date_field(booked != nullptr ? booked : child(ntry, "ValDt"));
        if (status == "PDNG" || status == "INFO" || status == "FUTR") {
            const char* what = status == "PDNG" ? "a pending entry" : status == "INFO" ? "an entry for information only" : "an entry booked later";
            const std::string summary = status + " " + date.text + " " + amount_text(amount) + " " + l.description;
            s_->skipped.push_back(skipped_line(line, summary, std::string(what) + " (Sts " + status + "), not booked"));
            return true;
        }
        if (date.node == nullptr) return fail(line, "an entry (Ntry) without its date (BookgDt or ValDt)");
        const auto day = camt_date(date.text);
        if (!day) return fail(line_of(date.node), std::string(booked != nullptr ? "BookgDt " : "ValDt ") + quoted(date.text) + " is not a date (2026-11-30)");
        if (booked == nullptr) once({"date", "the value date (ValDt) where an entry has no booking date", line});
        l.date = *day;

        // A batch is many payments under one booking: no one check is it.
        if (count <= 1) {
            l.check = check_number(text_of(at(first, {"Refs", "ChqNb"})));
            if (l.check.empty()) l.check = check_in_description(l.description);
            if (is_fee_naming_a_check(l.description)) l.check.clear();
        }
        s_->lines.push_back(std::move(l));
        return true;
    }

private:
    Statement* s_;

    // An inference said once, at the first entry that makes it.
    void once(Inference inference) {
        const auto& made = s_->inferences;
        if (std::none_of(made.begin(), made.end(), [&](const Inference& i) { return i.what == inference.what; })) {
            s_->inferences.push_back(std::move(inference));
        }
    }

    bool fail(int line, std::string reason) {
        error = StatementError{line, std::move(reason)};
        return false;
    }

    // Amt with its CdtDbtInd: DBIT is money out.
    bool signed_amount(Node holder, int line, std::string_view what, common::Cents& amount) {
        Node amt = child(holder, "Amt");
        Node indicator = child(holder, "CdtDbtInd");
        if (amt == nullptr) return fail(line, std::string(what) + " without its amount (Amt)");
        if (indicator == nullptr) return fail(line, std::string(what) + " without its CdtDbtInd (CRDT or DBIT)");
        const std::string text = text_of(amt);
        const auto cents = camt_amount(text);
        if (!cents) return fail(line_of(amt), "Amt " + quoted(text) + " is not an amount in cents (like 1234.56)");
        const std::string direction = text_of(indicator);
        if (direction != "CRDT" && direction != "DBIT") {
            return fail(line_of(indicator), "CdtDbtInd " + quoted(direction) + " is neither CRDT nor DBIT");
        }
        amount = direction == "DBIT" ? -*cents : *cents;
        return true;
    }

    // "PMNT/ICDT/ESCT" from the ISO domain, family and sub-family, else the bank's own code.
    static std::string transaction_code(Node code) {
        if (code == nullptr) return {};
        Node domain = child(code, "Domn");
        if (domain != nullptr) {
            std::string text = text_of(child(domain, "Cd"));
            for (const char* part : {"Cd", "SubFmlyCd"}) {
                const std::string more = text_of(at(domain, {"Fmly", part}));
                if (!more.empty()) text += "/" + more;
            }
            if (!text.empty()) return text;
        }
        return text_of(at(code, {"Prtry", "Cd"}));
    }
};

// ---- libxml2.

// What the parse hands on: its first error, and each entry of a statement
// as it closes, read into its Stmt's part.
struct ParseState {
    std::optional<StatementError> first;
    Reader* reader = nullptr;
    std::vector<Part>* parts = nullptr;
    Element top;              // holds the root element
    Element* open = &top;     // the element the parse is inside
    std::string root_namespace;
    // The elements of entries read, made again for the next: a year's
    // entries cost no allocation each.
    std::vector<std::unique_ptr<Element>> spare;

    std::unique_ptr<Element> made() {
        if (spare.empty()) return std::make_unique<Element>();
        std::unique_ptr<Element> e = std::move(spare.back());
        spare.pop_back();
        return e;
    }
    void recycle(std::unique_ptr<Element> e) {
        for (auto& c : e->children) recycle(std::move(c));
        e->children.clear();
        e->name.clear();
        e->text.clear();
        spare.push_back(std::move(e));
    }
};

// The parser's own handler, so that nothing reaches stderr and no global is set.
void collect_error(void* data, XmlError error) {
    const auto* context = static_cast<xmlParserCtxtPtr>(data);
    auto* errors = context == nullptr ? nullptr : static_cast<ParseState*>(context->_private);
    if (errors == nullptr || error == nullptr || error->level < XML_ERR_ERROR || errors->first) return;
    errors->first = StatementError{error->line > 0 ? error->line : 0, collapse_blanks(error->message == nullptr ? "" : error->message)};
}

// Each element as it opens, with the line its start tag ends on.
void start_element(void* data, const xmlChar* name, const xmlChar*, const xmlChar* uri, int, const xmlChar**, int, int, const xmlChar**) {
    const auto* context = static_cast<xmlParserCtxtPtr>(data);
    auto* state = static_cast<ParseState*>(context->_private);
    std::unique_ptr<Element> element = state->made();
    element->name = reinterpret_cast<const char*>(name);
    element->line = context->input != nullptr && context->input->line > 0 ? context->input->line : 0;
    element->parent = state->open;
    if (state->open == &state->top && state->top.children.empty() && uri != nullptr) state->root_namespace = reinterpret_cast<const char*>(uri);
    state->open->children.push_back(std::move(element));
    state->open = state->open->children.back().get();
}

void take_text(void* data, const xmlChar* text, int size) {
    const auto* context = static_cast<xmlParserCtxtPtr>(data);
    auto* state = static_cast<ParseState*>(context->_private);
    if (state->open != &state->top && size > 0) state->open->text.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

// An element as it closes; a statement's entry is read then and dropped.
void end_element(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
    const auto* context = static_cast<xmlParserCtxtPtr>(data);
    auto* state = static_cast<ParseState*>(context->_private);
    Element* node = state->open;
    if (node == &state->top) return;
    state->open = node->parent;
    Element* stmt = node->parent;
    if (node->name != "Ntry" || !is(stmt, "Stmt") || !is(stmt->parent, "BkToCstmrStmt")) return;
    std::vector<Part>& parts = *state->parts;
    // The first part is made beforehand, its room for lines reserved.
    if (parts.empty() || (parts.back().stmt != nullptr && parts.back().stmt != stmt)) parts.emplace_back();
    parts.back().stmt = stmt;
    Part& part = parts.back();
    ++part.entry_count;
    if (!part.entry_error) {
        state->reader->into(part.entries);
        if (!state->reader->read_entry(node)) part.entry_error = state->reader->error;
    }
    state->recycle(std::move(stmt->children.back()));
    stmt->children.pop_back();
}

struct FreeContext {
    void operator()(xmlParserCtxtPtr c) const { xmlFreeParserCtxt(c); }
};
struct FreeDocument {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using Document = std::unique_ptr<xmlDoc, FreeDocument>;

// The parsed document, its statements' entries read into `parts` and cut
// away, or why it is not XML. libxml2's own document is only what it makes
// of a DTD, comments and the like.
bool parse(std::string_view text, ParseState& state, std::optional<StatementError>& error) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        error = StatementError{0, "the file is too large for a CAMT statement"};
        return false;
    }
    const std::unique_ptr<xmlParserCtxt, FreeContext> context(xmlNewParserCtxt());
    if (!context) {
        error = StatementError{0, "no memory to parse the CAMT file"};
        return false;
    }
    context->_private = &state;
    context->sax->serror = collect_error;
    context->sax->startElementNs = start_element;
    context->sax->endElementNs = end_element;
    context->sax->characters = take_text;
    context->sax->cdataBlock = take_text;
    context->sax->ignorableWhitespace = take_text;
    // The text is UTF-8 whatever its declaration says; nothing is fetched,
    // no DTD is loaded and no entity expanded.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;
    Document doc(xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", options));
    if (!doc || !context->wellFormed || state.first) {
        const int lines = static_cast<int>(split_lines(text).size());
        StatementError e = state.first.value_or(StatementError{0, "libxml2 cannot read it"});
        e.line = std::min(e.line, lines);
        e.reason = "the CAMT file is not well-formed XML: " + e.reason;
        error = std::move(e);
        return false;
    }
    if (doc->intSubset != nullptr) {
        const auto at = text.find("<!DOCTYPE");
        const int line = at == std::string_view::npos ? 0 : static_cast<int>(split_lines(text.substr(0, at + 1)).size());
        error = StatementError{line, "the CAMT file declares a DTD (<!DOCTYPE>), which no bank's statement has"};
        return false;
    }
    return true;
}

// What an ISO 20022 message that is no statement is.
std::string message_kind(Node message, std::string_view name_space) {
    if (is(message, "BkToCstmrAcctRpt") || name_space.find("camt.052") != std::string_view::npos) {
        return "the file is a CAMT.052 account report (the day's entries so far), not a statement: the bank's CAMT.053 is the statement";
    }
    if (is(message, "BkToCstmrDbtCdtNtfctn") || name_space.find("camt.054") != std::string_view::npos) {
        return "the file is a CAMT.054 debit/credit notification, not a statement";
    }
    std::string id(name_space.substr(name_space.rfind(':') == std::string_view::npos ? 0 : name_space.rfind(':') + 1));
    return "the file is an ISO 20022 message " + (id.empty() ? std::string() : id + " ") +
           (message == nullptr ? std::string() : "(" + message->name + ") ") +
           "but no bank-to-customer statement (CAMT.053)";
}

}  // namespace

StatementRead read_camt_statement(std::string_view text, const ReadOptions& options) {
    StatementRead read;
    Statement& s = read.statement;
    s.format = "CAMT.053";
    Reader reader(s);
    std::vector<Part> read_parts;
    // Room for every entry, counted by their tags: a year's lines are not moved as they come.
    std::size_t tags = 0;
    for (auto at = text.find("<Ntry>"); at != std::string_view::npos; at = text.find("<Ntry>", at + 6)) ++tags;
    read_parts.reserve(1);
    read_parts.emplace_back();
    read_parts.back().entries.lines.reserve(tags);
    std::optional<StatementError> parse_error;
    ParseState state;
    state.reader = &reader;
    state.parts = &read_parts;
    if (!parse(text, state, parse_error)) return {{}, parse_error};
    if (read_parts.front().stmt == nullptr) read_parts.clear();  // no entry closed in a statement

    Node root = state.top.children.empty() ? nullptr : state.top.children.front().get();
    if (!is(root, "Document")) {
        return refused(line_of(root), "the XML's root is <" + (root == nullptr ? std::string() : root->name) + ">, not the <Document> of a CAMT statement");
    }
    const std::string_view name_space = state.root_namespace;
    Node message = root->children.empty() ? nullptr : root->children.front().get();
    const bool statement_space = name_space.empty() || name_space.find("camt.053") != std::string_view::npos;
    if (!is(message, "BkToCstmrStmt") || !statement_space) return refused(line_of(message != nullptr ? message : root), message_kind(message, name_space));

    // Every Stmt's account first: the one asked for is read, the others listed.
    std::vector<Part> parts;
    auto entries_read = read_parts.begin();
    for (Node stmt : children(message, "Stmt")) {
        Part part;
        if (entries_read != read_parts.end() && entries_read->stmt == stmt) part = std::move(*entries_read++);
        part.stmt = stmt;
        if (!reader.read_account(stmt, part.account)) return {{}, reader.error};
        parts.push_back(std::move(part));
    }
    if (parts.empty()) return refused(line_of(message), "the CAMT file holds no statement (no Stmt in its BkToCstmrStmt)");
    std::vector<const Account*> accounts;
    for (const Part& p : parts) {
        const bool known = std::any_of(accounts.begin(), accounts.end(), [&](const Account* a) { return same_account(*a, p.account); });
        if (!known) accounts.push_back(&p.account);
    }
    const Account* chosen = accounts.front();
    if (accounts.size() > 1) {
        // Two currencies of one IBAN are told apart by their currency.
        const auto shown_with_currency = [&](const Account& a) {
            return std::count_if(accounts.begin(), accounts.end(), [&](const Account* b) { return b->account.id == a.account.id; }) > 1;
        };
        std::string found;
        std::vector<const Account*> named;
        for (const Account* a : accounts) {
            found += (found.empty() ? "" : ", ") + account_shown(*a, shown_with_currency(*a));
            const std::string asked = id_typed(options.bank_account);
            if (!asked.empty() && (asked == id_typed(a->account.id) || asked == id_typed(a->account.shown()))) named.push_back(a);
        }
        const std::string listed = std::to_string(accounts.size()) + " accounts (" + found + ")";
        if (options.bank_account.empty()) return refused(0, "the CAMT file holds statements of " + listed + ": --bank-account ID says which");
        if (named.empty()) return refused(0, "no account " + options.bank_account + " in the CAMT file; it holds statements of " + listed);
        if (named.size() > 1) {
            return refused(0, "account " + options.bank_account + " has statements in " + std::to_string(named.size()) +
                                  " currencies in the CAMT file; match reads one currency's");
        }
        chosen = named.front();
    }
    const Account account = *chosen;
    s.account = account.account;
    std::string said = (account.scheme.empty() ? "" : account.scheme + " ") + account.account.id;
    if (!account.currency.empty()) said += ", " + account.currency;
    if (!account.account.bank.empty()) said += ", at " + account.account.bank;
    if (accounts.size() > 1) said += " (--bank-account)";
    s.inferences.push_back({"bank account", said, account.line});

    // The chosen account's statements in the file's order: entries one after
    // the other, the first's opening and the last's closing.
    const Part* previous = nullptr;
    int joined = 0, first_line = 0;
    for (Part& part : parts) {
        if (!same_account(part.account, account)) {
            s.skipped.push_back(skipped_line(line_of(part.stmt), "Stmt of account " + account_shown(part.account, true),
                                             std::to_string(part.entry_count) + " entries of another account, not the statement's"));
            continue;
        }
        if (!reader.read_period(part.stmt, part)) return {{}, reader.error};
        for (const auto& n : part.stmt->children) {
            if (is(n.get(), "Bal") && !reader.read_balance(n.get(), part)) return {{}, reader.error};
        }
        if (part.entry_error) return {{}, part.entry_error};
        Statement& entries = part.entries;
        s.lines.insert(s.lines.end(), std::make_move_iterator(entries.lines.begin()), std::make_move_iterator(entries.lines.end()));
        s.skipped.insert(s.skipped.end(), entries.skipped.begin(), entries.skipped.end());
        for (Inference& i : entries.inferences) {
            const bool made = std::any_of(s.inferences.begin(), s.inferences.end(), [&](const Inference& m) { return m.what == i.what; });
            if (!made) s.inferences.push_back(std::move(i));
        }
        // A day's statement left out between two would leave its entries out unseen.
        if (previous != nullptr && previous->closing && part.opening && previous->closing->amount != part.opening->amount) {
            return refused(part.opening->line, "this statement opens at " + amount_text(part.opening->amount) + " but the one before closed at " +
                                                   amount_text(previous->closing->amount) + " (line " + std::to_string(previous->closing->line) +
                                                   "): a statement between them is missing, or they are out of order");
        }
        if (previous == nullptr) s.opening = part.opening;
        s.closing = part.closing;
        if (part.from && (!s.period_start || *part.from < *s.period_start)) s.period_start = part.from;
        if (part.to && (!s.period_end || *part.to > *s.period_end)) s.period_end = part.to;
        if (previous == nullptr) first_line = line_of(part.stmt);
        previous = &part;
        ++joined;
    }
    if (joined > 1) {
        s.inferences.push_back({"statements", std::to_string(joined) + " statements (Stmt) of the account read as one", first_line});
    }
    return read;
}

}  // namespace statement
