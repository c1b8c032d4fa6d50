// CSV as banks export it, parsed by libcsv. What the file leaves unsaid is
// found from the whole of it and stated: the separator, the header row under
// any lines above it, the columns by their names (English, German, French,
// Dutch, Spanish), the decimal mark, the sign rule and the date order. Every
// line that is no transaction is listed with its reason.
#include <csv.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "common/ascii.h"
#include "common/code_page.h"
#include "common/number_format.h"
#include "statement/formats.h"

namespace statement {

namespace {

struct Record {
    int line = 0;  // where it starts: a quoted field may run over several lines
    std::size_t from = 0, to = 0;  // its text in the file, line end aside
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

// A tab separates fields, so only a blank pads one.
int is_padding(unsigned char c) { return c == ' '; }

// ---- The separator.

struct Separator {
    char c;
    const char* name;
};
constexpr std::array<Separator, 4> separators = {{{',', "comma"}, {';', "semicolon"}, {'\t', "tab"}, {'|', "pipe"}}};

// The separator that gives the most of the first records one count of fields
// (the header row and the rows under it, whatever is above them); of two as
// good, the one giving more fields. None when no line holds any.
std::optional<Separator> find_separator(std::string_view text) {
    constexpr std::size_t sample = 200;
    std::vector<std::array<int, separators.size()>> counts;
    std::array<int, separators.size()> current{};
    bool quoted = false;
    bool text_seen = false;
    for (std::size_t i = 0; i < text.size() && counts.size() < sample; ++i) {
        const char ch = text[i];
        if (ch == '"') {
            quoted = !quoted;
            text_seen = true;
        } else if (quoted) {
            continue;
        } else if (ch == '\n' || ch == '\r') {
            if (text_seen) counts.push_back(current);
            current = {};
            text_seen = false;
        } else {
            bool separates = false;
            for (std::size_t k = 0; k < separators.size(); ++k) {
                if (ch == separators[k].c) {
                    ++current[k];
                    separates = true;
                }
            }
            if (!separates && ch != ' ') text_seen = true;
        }
    }
    if (text_seen && counts.size() < sample) counts.push_back(current);
    std::optional<Separator> best;
    std::size_t best_rows = 0;
    int best_width = 0;
    for (std::size_t k = 0; k < separators.size(); ++k) {
        std::map<int, std::size_t> widths;
        for (const auto& c : counts) {
            if (c[k] > 0) ++widths[c[k]];
        }
        for (const auto& [width, rows] : widths) {
            if (rows > best_rows || (rows == best_rows && width > best_width)) {
                best = separators[k];
                best_rows = rows;
                best_width = width;
            }
        }
    }
    return best;
}

// ---- Column names.

// "É" as "e", "ß" as "ss", "°" as "o": names compare whether the bank wrote the accents or not.
std::string without_accents(std::string_view text) {
    // U+00C0 to U+00FF, one letter each; '*' is no letter (the signs of times and division).
    static constexpr std::string_view base = "aaaaaaaceeeeiiiidnooooo*ouuuuyts"
                                             "aaaaaaaceeeeiiiidnooooo*ouuuuyty";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (b == 0xC3 && next >= 0x80 && next <= 0xBF && base[next - 0x80] != '*') {
            const unsigned code = 0xC0 + next - 0x80;
            if (code == 0xC6 || code == 0xE6) out += "ae";
            else if (code == 0xDF) out += "ss";
            else out += base[next - 0x80];
            ++i;
        } else if (b == 0xC2 && (next == 0xB0 || next == 0xBA)) {
            out += 'o';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A name or a word as compared: accents off, ASCII case folded, blanks
// collapsed, a trailing "." or ":" and a currency in brackets dropped
// ("Check No." is "check no", "Betrag (EUR)" is "betrag", "Libellé" is "libelle").
std::string header_name(std::string_view text) {
    std::string name = common::ascii_lowered(without_accents(collapse_blanks(text)));
    const auto drop_marks = [&] {
        while (!name.empty() && (name.back() == '.' || name.back() == ':')) name.pop_back();
        name = collapse_blanks(name);
    };
    drop_marks();
    if (const auto open = name.rfind('('); open != std::string::npos && name.back() == ')' && open > 0 && name.size() - open - 2 <= 3) {
        name.erase(open);
        drop_marks();
    }
    return name;
}

enum class Role { date, describes, memo, check, reference, amount, debit, credit, type, balance, status };

struct Named {
    std::string_view name;  // as header_name() leaves it
    Role role;
    int rank = 0;  // of dates: the booking date before the others
};

// Of two dates a bank gives, the booking date is the statement's.
constexpr int booked = 0, plain_date = 1, transacted = 2, valued = 3, other_date = 4;

constexpr Named column_names[] = {
    {"post date", Role::date, booked}, {"posted date", Role::date, booked}, {"posting date", Role::date, booked},
    {"booking date", Role::date, booked}, {"buchungstag", Role::date, booked}, {"buchungsdatum", Role::date, booked},
    {"date d'operation", Role::date, booked}, {"date operation", Role::date, booked}, {"date de l'operation", Role::date, booked},
    {"date comptable", Role::date, booked}, {"boekdatum", Role::date, booked}, {"boekingsdatum", Role::date, booked},
    {"fecha operacion", Role::date, booked}, {"fecha de operacion", Role::date, booked}, {"f. operacion", Role::date, booked},
    {"date", Role::date, plain_date}, {"datum", Role::date, plain_date}, {"fecha", Role::date, plain_date},
    {"transaction date", Role::date, transacted}, {"trans date", Role::date, transacted}, {"trans. date", Role::date, transacted},
    {"value date", Role::date, valued}, {"valuta", Role::date, valued}, {"valutadatum", Role::date, valued},
    {"wertstellung", Role::date, valued}, {"date de valeur", Role::date, valued}, {"rentedatum", Role::date, valued},
    {"fecha valor", Role::date, valued}, {"date valeur", Role::date, valued}, {"fecha de valor", Role::date, valued}, {"f. valor", Role::date, valued},

    {"description", Role::describes}, {"transaction description", Role::describes}, {"payee", Role::describes},
    {"details", Role::describes}, {"transaction details", Role::describes}, {"narrative", Role::describes}, {"name", Role::describes},
    {"verwendungszweck", Role::describes}, {"beschreibung", Role::describes}, {"empfanger", Role::describes},
    {"auftraggeber/empfanger", Role::describes}, {"auftraggeber / empfanger", Role::describes},
    {"beguenstigter/zahlungspflichtiger", Role::describes}, {"zahlungsempfanger", Role::describes}, {"libelle", Role::describes},
    {"libelle de l'operation", Role::describes}, {"naam / omschrijving", Role::describes}, {"naam/omschrijving", Role::describes},
    {"omschrijving", Role::describes}, {"naam tegenpartij", Role::describes}, {"naam", Role::describes}, {"concepto", Role::describes}, {"descripcion", Role::describes},
    {"memo", Role::memo}, {"notes", Role::memo}, {"buchungstext", Role::memo}, {"mededelingen", Role::memo}, {"omschrijving-1", Role::memo}, {"omschrijving-2", Role::memo},
    {"additional information", Role::memo}, {"observaciones", Role::memo},

    {"check", Role::check}, {"check #", Role::check}, {"check no", Role::check}, {"check number", Role::check},
    {"checknumber", Role::check}, {"check or slip #", Role::check}, {"chk #", Role::check}, {"chk no", Role::check},
    {"cheque", Role::check}, {"cheque no", Role::check}, {"cheque number", Role::check}, {"cheque #", Role::check},
    {"scheck", Role::check}, {"schecknummer", Role::check}, {"scheck-nr", Role::check}, {"no de cheque", Role::check},
    {"numero de cheque", Role::check}, {"numero cheque", Role::check}, {"chequenummer", Role::check},
    {"num", Role::reference}, {"number", Role::reference}, {"serial number", Role::reference}, {"reference", Role::reference},
    {"ref", Role::reference}, {"reference number", Role::reference},

    {"amount", Role::amount}, {"transaction amount", Role::amount}, {"value", Role::amount}, {"betrag", Role::amount},
    {"umsatz", Role::amount}, {"montant", Role::amount}, {"bedrag", Role::amount}, {"importe", Role::amount},

    {"debit", Role::debit}, {"debits", Role::debit}, {"withdrawal", Role::debit}, {"withdrawals", Role::debit},
    {"withdrawal(s)", Role::debit}, {"withdrawal amount", Role::debit}, {"debit amount", Role::debit}, {"money out", Role::debit},
    {"paid out", Role::debit}, {"out", Role::debit}, {"soll", Role::debit}, {"lastschrift", Role::debit},
    {"debit euros", Role::debit}, {"af", Role::debit}, {"cargo", Role::debit}, {"cargos", Role::debit}, {"debe", Role::debit},
    {"credit", Role::credit}, {"credits", Role::credit}, {"deposit", Role::credit}, {"deposits", Role::credit},
    {"deposit(s)", Role::credit}, {"deposit amount", Role::credit}, {"credit amount", Role::credit}, {"money in", Role::credit},
    {"paid in", Role::credit}, {"in", Role::credit}, {"haben", Role::credit}, {"gutschrift", Role::credit},
    {"credit euros", Role::credit}, {"bij", Role::credit}, {"abono", Role::credit}, {"abonos", Role::credit}, {"haber", Role::credit},

    {"type", Role::type}, {"transaction type", Role::type}, {"debit/credit", Role::type}, {"credit/debit", Role::type},
    {"dr/cr", Role::type}, {"cr/dr", Role::type}, {"credit/debit indicator", Role::type}, {"debit/credit indicator", Role::type},
    {"soll/haben", Role::type}, {"s/h", Role::type}, {"af bij", Role::type}, {"af/bij", Role::type},

    {"balance", Role::balance}, {"running bal", Role::balance}, {"running balance", Role::balance},
    {"current balance", Role::balance}, {"ending balance", Role::balance}, {"available balance", Role::balance},
    {"ledger balance", Role::balance}, {"saldo", Role::balance}, {"kontostand", Role::balance}, {"solde", Role::balance},
    {"saldo na boeking", Role::balance}, {"saldo na mutatie", Role::balance}, {"saldo na trn", Role::balance},

    {"status", Role::status}, {"transaction status", Role::status}, {"buchungsstatus", Role::status},
};

std::optional<Named> named_column(std::string_view name) {
    for (const Named& n : column_names) {
        if (n.name == name) return n;
    }
    // Banks that give several dates name them: "Effective Date".
    if (name.ends_with(" date")) return Named{name, Role::date, other_date};
    return std::nullopt;
}

constexpr std::size_t none = static_cast<std::size_t>(-1);

struct Columns {
    std::size_t date = none, check = none, amount = none, debit = none, credit = none, type = none, balance = none, status = none;
    std::vector<std::size_t> other_dates;  // dates not taken (the value date)
    bool check_is_reference = false;       // "Ref", "Num": a check number only when it is figures
    std::vector<std::size_t> describing;   // the first of these that holds text describes, in the file's order
    std::vector<std::size_t> memos;        // then these
};

Columns columns_named(const std::vector<std::string>& names) {
    Columns c;
    int date_rank = other_date + 1;
    std::size_t reference = none;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto n = named_column(names[i]);
        if (!n) continue;
        const auto first = [&](std::size_t& column) {
            if (column == none) column = i;
        };
        switch (n->role) {
        case Role::date:
            if (n->rank < date_rank) {
                if (c.date != none) c.other_dates.push_back(c.date);
                c.date = i;
                date_rank = n->rank;
            } else {
                c.other_dates.push_back(i);
            }
            break;
        case Role::describes: c.describing.push_back(i); break;
        case Role::memo: c.memos.push_back(i); break;
        case Role::check: first(c.check); break;
        case Role::reference: first(reference); break;
        case Role::amount: first(c.amount); break;
        case Role::debit: first(c.debit); break;
        case Role::credit: first(c.credit); break;
        case Role::type: first(c.type); break;
        case Role::balance: first(c.balance); break;
        case Role::status: first(c.status); break;
        }
    }
    std::sort(c.other_dates.begin(), c.other_dates.end());
    if (c.check == none && reference != none) {
        c.check = reference;
        c.check_is_reference = true;
    }
    return c;
}

// The columns --columns gives, or why they cannot be.
std::optional<std::string> columns_given(const std::vector<std::string>& roles, Columns& c) {
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const std::string& role = roles[i];
        const auto first = [&](std::size_t& column) {
            if (column == none) column = i;
        };
        if (role == "date") first(c.date);
        else if (role == "description") c.describing.push_back(i);
        else if (role == "memo") c.memos.push_back(i);
        else if (role == "amount") first(c.amount);
        else if (role == "debit") first(c.debit);
        else if (role == "credit") first(c.credit);
        else if (role == "balance") first(c.balance);
        else if (role == "check") first(c.check);
        else if (role == "type") first(c.type);
        else if (role != "skip") {
            return "--columns: \"" + role + "\" is no column's role (date, description, amount, debit, credit, balance, check, type, memo, skip)";
        }
    }
    if (c.date == none) return "--columns names no date column";
    if (c.amount == none && (c.debit == none || c.credit == none)) return "--columns names no amount column (amount, or debit and credit)";
    return std::nullopt;
}

// ---- What a field holds.

bool reads_as_amount(std::string_view text) { return read_statement_amount(text, '.') || read_statement_amount(text, ','); }

// The mark before an amount's cents ("-12,50", "1.234,56 €", "12.50 CR"); 0 when it shows none ("1,234", "12").
char decimal_mark_shown(std::string_view text) {
    const auto last = text.find_last_of("0123456789");
    if (last == std::string_view::npos) return 0;
    std::size_t start = last;
    while (start > 0 && common::is_ascii_digit(text[start - 1])) --start;
    if (start == 0 || last + 1 - start > 2) return 0;
    const char mark = text[start - 1];
    return mark == '.' || mark == ',' ? mark : 0;
}

// Whether an amount is written with its sign: a minus or plus, brackets, CR or DR.
bool written_signed(std::string_view text) {
    const std::string t = collapse_blanks(text);
    if (t.find_first_of("-+(") != std::string::npos) return true;
    if (t.size() < 2) return false;
    const std::string tail = common::ascii_uppered(t.substr(t.size() - 2));
    const bool letter_before = t.size() > 2 && common::is_ascii_alphanumeric(t[t.size() - 3]) && !common::is_ascii_digit(t[t.size() - 3]);
    return (tail == "CR" || tail == "DR") && !letter_before;
}

// What a type column says of the money: -1 out, +1 in, 0 neither.
int type_sign(std::string_view value) {
    const std::string v = header_name(value);
    for (const std::string_view out : {"debit", "dr", "d", "withdrawal", "s", "af", "soll", "debe", "cargo"}) {
        if (v == out) return -1;
    }
    for (const std::string_view in : {"credit", "cr", "c", "deposit", "h", "bij", "haben", "haber", "abono"}) {
        if (v == in) return 1;
    }
    return 0;
}

bool says_pending(std::string_view value) {
    // Most lines say a date or "Posted": no need to fold them.
    if (value.size() > 20 || value.find_first_of("0123456789") != std::string_view::npos) return false;
    const std::string v = header_name(value);
    for (const std::string_view p : {"pending", "vorgemerkt", "en attente", "pendiente", "in behandeling", "not yet posted"}) {
        if (v == p) return true;
    }
    return false;
}

// Whether a line's date column holds no date, good or bad: "", "Total",
// "Kontostand am 30.11.2026"; "2026-13-01" and "30.11.2O26" are dates that cannot be read.
bool holds_no_date(std::string_view text) {
    if (text.find_first_of("0123456789") == std::string_view::npos) return true;
    std::size_t letters = 0;
    for (const char ch : text) {
        letters = common::is_ascii_alphanumeric(ch) && !common::is_ascii_digit(ch) ? letters + 1 : 0;
        // A word longer than a month's short name ("Sept"), unless it is the month's whole name.
        if (letters > 4) return date_orders(text) == 0;
    }
    return false;
}

// Whether a line's words are of a balance or a total, not of a transaction.
bool names_a_balance(const Record& rec) {
    for (const auto& f : rec.fields) {
        const std::string v = header_name(f);
        for (const std::string_view word : {"balance", "saldo", "solde", "kontostand", "total", "summe", "brought forward", "carried forward"}) {
            if (v.find(word) != std::string::npos) return true;
        }
    }
    return false;
}

// Whether a balance line is of the balance the statement opens with, not a closing one or a total.
bool names_an_opening(const Record& rec) {
    for (const auto& f : rec.fields) {
        const std::string v = header_name(f);
        for (const std::string_view words : {"opening balance", "beginning balance", "starting balance", "brought forward", "anfangssaldo",
                                             "alter kontostand", "startsaldo", "beginsaldo", "solde initial", "solde precedent", "ancien solde",
                                             "saldo inicial", "saldo anterior"}) {
            if (v.find(words) != std::string::npos) return true;
        }
    }
    return false;
}

// A transaction as the running balance sees it: its amount, and the balance the bank wrote beside it, if any.
struct Move {
    common::Cents amount;
    std::optional<common::Cents> balance;
};

// The balance before the first of `moves` (in the order the bank booked them): the first one's balance less its
// amount, when every balance given is the one before it plus the amounts since. Balances that do not run that way
// (available balances, a column filled in later) say nothing of where the statement opened, so then none; none too
// when the first move gives no balance.
std::optional<common::Cents> balance_before(const std::vector<Move>& moves) {
    if (moves.empty() || !moves.front().balance) return std::nullopt;
    common::Cents opening = 0;
    if (!common::subtract_cents(*moves.front().balance, moves.front().amount, opening)) return std::nullopt;
    common::Cents running = opening;
    for (const Move& m : moves) {
        if (!common::add_cents(running, m.amount, running)) return std::nullopt;
        if (m.balance && *m.balance != running) return std::nullopt;
    }
    return opening;
}

// ---- The lines above the header row.

// The account number a heading gives: "Account Number: 12345678", "Konto;DE12 3456 ...", "IBAN;...".
struct Heading {
    std::string label;  // as header_name() leaves it
    std::string value;
};

std::optional<Heading> heading_of(const Record& rec) {
    std::size_t first = 0;
    while (first < rec.fields.size() && !holds_text(rec.fields[first])) ++first;
    if (first == rec.fields.size()) return std::nullopt;
    const std::string& field = rec.fields[first];
    for (std::size_t next = first + 1; next < rec.fields.size(); ++next) {
        if (holds_text(rec.fields[next])) return Heading{header_name(field), collapse_blanks(rec.fields[next])};
    }
    const auto colon = field.find(':');
    if (colon == std::string::npos) return std::nullopt;
    return Heading{header_name(field.substr(0, colon)), collapse_blanks(field.substr(colon + 1))};
}

bool names_an_account(std::string_view label) {
    for (const std::string_view l : {"account", "account number", "account no", "account #", "acct", "acct no", "acct #", "konto",
                                     "kontonummer", "konto-nr", "iban", "numero de compte", "no de compte", "compte", "rekening",
                                     "rekeningnummer", "cuenta", "numero de cuenta", "no de cuenta"}) {
        if (label == l) return true;
    }
    return false;
}

bool names_a_bank(std::string_view label) {
    for (const std::string_view l : {"sort code", "routing number", "blz", "bankleitzahl", "bic", "swift", "bic/swift"}) {
        if (label == l) return true;
    }
    return false;
}

// An IBAN is one word, however it is grouped for reading.
std::string account_id(std::string_view value) {
    std::string id = collapse_blanks(value);
    std::string joined;
    for (const char ch : id) {
        if (ch != ' ') joined += ch;
    }
    const auto upper = [](char ch) { return ch >= 'A' && ch <= 'Z'; };
    const bool iban = joined.size() >= 15 && joined.size() <= 34 && upper(joined[0]) && upper(joined[1]) && common::is_ascii_digit(joined[2]) &&
                      common::is_ascii_digit(joined[3]) &&
                      std::all_of(joined.begin(), joined.end(), [](char ch) { return common::is_ascii_alphanumeric(ch); });
    return iban ? joined : id;
}

// A header row names a date or an amount (or two columns at least) and holds no figure a line would.
bool is_header_row(const Record& rec) {
    int known = 0;
    bool key = false;
    for (const auto& f : rec.fields) {
        if (!holds_text(f)) continue;
        if (date_orders(f) != 0 || reads_as_amount(f)) return false;
        const auto n = named_column(header_name(f));
        if (!n) continue;
        ++known;
        key = key || n->role == Role::date || n->role == Role::amount || n->role == Role::debit || n->role == Role::credit;
    }
    return known >= 2 || (known == 1 && key);
}

// A transaction: a date in one field and an amount in another.
bool is_data_row(const Record& rec) {
    for (std::size_t i = 0; i < rec.fields.size(); ++i) {
        if (date_orders(rec.fields[i]) == 0) continue;
        for (std::size_t j = 0; j < rec.fields.size(); ++j) {
            if (j != i && holds_text(rec.fields[j]) && reads_as_amount(rec.fields[j])) return true;
        }
        return false;
    }
    return false;
}


enum class Kind { transaction, pending, short_line, long_line, dateless };

}  // namespace

StatementRead read_csv_statement(std::string_view text, const ReadOptions& options) {
    const std::optional<Separator> separator = find_separator(text);
    const char delimiter = separator ? separator->c : ',';
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0) return refused(0, "out of memory");
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    if (delimiter == '\t') csv_set_space_func(&parser, is_padding);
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
            r.current.from = from;
            open_record = true;
        }
        if (csv_parse(&parser, piece.data(), piece.size(), take_field, take_record, &r) != piece.size()) {
            failed_on = r.line;
            break;
        }
        if (r.records.size() != records_before) {
            open_record = false;
            std::size_t to = from + size;
            while (to > from && (text[to - 1] == '\n' || text[to - 1] == '\r')) --to;
            r.records.back().to = to;
        }
        from += size;
    }
    const int start_of_open = r.current.line;
    const std::size_t records_before = r.records.size();
    if (failed_on == 0 && csv_fini(&parser, take_field, take_record, &r) != 0) failed_on = start_of_open != 0 ? start_of_open : r.line;
    if (r.records.size() != records_before) r.records.back().to = text.size();
    csv_free(&parser);
    if (failed_on != 0) {
        return refused(failed_on, "not CSV as it should be: a quote inside a field that is not quoted, or a quoted field not closed");
    }

    // Lines that hold nothing (",,,") say nothing.
    std::erase_if(r.records, [](const Record& rec) {
        return std::all_of(rec.fields.begin(), rec.fields.end(), [](const std::string& f) { return !holds_text(f); });
    });
    if (r.records.empty()) return refused(1, "the file holds no text, only separators");
    for (const auto& rec : r.records) {
        for (const auto& f : rec.fields) {
            if (!common::is_utf8(f)) return refused(rec.line, "the line is not UTF-8 text");
        }
    }
    auto& records = r.records;

    // The header row, under whatever the bank wrote above it; or, without
    // one, the first transaction.
    const bool given = !options.columns.empty();
    // A heading may look like a transaction ("Opening balance;01.11.2026;1.234,56"): the header row is looked for below it.
    constexpr std::size_t header_within = 100;
    std::size_t header = none, first_data = none;
    for (std::size_t k = 0; k < records.size() && k < header_within && header == none; ++k) {
        if (is_header_row(records[k])) header = k;
        else if (first_data == none && is_data_row(records[k])) first_data = k;
    }
    if (!given && header == none) {
        if (first_data != none) {
            return refused(records[first_data].line,
                           "the file has no header row naming its columns: --columns date,description,amount,balance says what each column is");
        }
        return refused(records.front().line, "not a statement this reads: no row names the columns (a date and an amount), "
                                             "and no line is a transaction (OFX, QIF !Type:Bank, or CSV with a header row)");
    }
    const std::size_t above = header != none ? header : first_data != none ? first_data : 0;
    const std::size_t start = header != none ? header + 1 : above;

    StatementRead read;
    Statement& s = read.statement;
    s.format = "CSV";
    const int table_line = start < records.size() ? records[start].line : records[above].line;
    if (separator) s.inferences.push_back({"separator", separator->name, header != none ? records[header].line : table_line});

    std::string bank;
    for (std::size_t k = 0; k < above; ++k) {
        const Record& rec = records[k];
        s.skipped.push_back(skipped_line(rec.line, text.substr(rec.from, rec.to - rec.from),
                                         header != none ? "a heading above the header row" : "a heading above the first transaction"));
        const auto h = heading_of(rec);
        if (!h || h->value.empty()) continue;
        if (!s.account && names_an_account(h->label)) {
            s.account = BankAccount{account_id(h->value), "", ""};
            s.inferences.push_back({"bank account", s.account->id + " (from the heading above the transactions)", rec.line});
        } else if (names_a_bank(h->label) && bank.empty()) {
            // A sort code or routing number goes with the account number, above it or below.
            bank = h->value;
        }
    }
    if (s.account && !bank.empty()) s.account->bank = bank;

    // The columns, by their names or as --columns says.
    Columns c;
    std::vector<std::string> shown;  // each column as messages name it
    std::size_t width = 0;
    if (given) {
        if (const auto bad = columns_given(options.columns, c)) return refused(0, *bad);
        width = options.columns.size();
        for (std::size_t i = 0; i < width; ++i) shown.push_back("column " + std::to_string(i + 1));
        if (header != none) s.skipped.push_back(skipped_line(records[header].line, text.substr(records[header].from, records[header].to - records[header].from),
                                                             "the header row (--columns names the columns)"));
        if (start < records.size()) {
            Record& first = records[start];
            while (first.fields.size() > width && !holds_text(first.fields.back())) first.fields.pop_back();
            if (first.fields.size() != width) {
                return refused(first.line, "--columns names " + std::to_string(width) + " columns, the line has " +
                                               std::to_string(first.fields.size()) + " fields");
            }
        }
    } else {
        Record& names_row = records[header];
        while (!names_row.fields.empty() && !holds_text(names_row.fields.back())) names_row.fields.pop_back();
        std::vector<std::string> names;
        for (const auto& f : names_row.fields) {
            names.push_back(header_name(f));
            shown.push_back(collapse_blanks(f));
        }
        width = names.size();
        c = columns_named(names);
        if (c.date == none) return refused(names_row.line, "no date column in the header row (date)");
        if (c.amount == none && (c.debit == none || c.credit == none)) {
            return refused(names_row.line, "no amount column in the header row (amount, or debit and credit)");
        }
    }
    const int columns_line = given ? 0 : records[header].line;
    const std::string width_said = given ? "--columns names " + std::to_string(width) : "the header row " + std::to_string(width);

    // What each line is: a transaction, a pending one, or a line of a
    // summary; only after the last transaction may a line be short or
    // without a date.
    std::vector<Kind> kinds(records.size(), Kind::transaction);
    std::size_t first_transaction = none, last_transaction = none;
    for (std::size_t k = start; k < records.size(); ++k) {
        Record& rec = records[k];
        while (rec.fields.size() > width && !holds_text(rec.fields.back())) rec.fields.pop_back();
        const auto says = [&](std::size_t column) { return column != none && column < rec.fields.size() && says_pending(rec.fields[column]); };
        Kind& kind = kinds[k];
        if (says(c.status) || says(c.date)) kind = Kind::pending;
        else if (rec.fields.size() < width) kind = Kind::short_line;
        else if (rec.fields.size() > width) kind = Kind::long_line;
        else if (holds_no_date(rec.fields[c.date])) kind = Kind::dateless;
        if (kind == Kind::transaction || kind == Kind::long_line) {
            if (first_transaction == none) first_transaction = k;
            last_transaction = k;
        }
    }
    for (std::size_t k = start; k < records.size(); ++k) {
        const Record& rec = records[k];
        const Kind kind = kinds[k];
        const bool inside = last_transaction != none && k < last_transaction;
        if (kind == Kind::long_line || (kind == Kind::short_line && (inside || (last_transaction == none && is_data_row(rec))))) {
            return refused(rec.line, "the line has " + std::to_string(rec.fields.size()) + " fields, " + width_said);
        }
        if (kind == Kind::dateless && inside && !(k < first_transaction && names_a_balance(rec))) {
            return refused(rec.line, "the line has no date (" + shown[c.date] + " \"" + collapse_blanks(rec.fields[c.date]) +
                                         "\"), and transactions follow it");
        }
    }

    // The decimal mark, the sign rule and the date order, from every transaction at once.
    const auto field = [&](const Record& rec, std::size_t column) { return column == none ? std::string() : collapse_blanks(rec.fields[column]); };
    const std::size_t amount_columns[] = {c.amount, c.debit, c.credit, c.balance};
    bool point_shown = false;
    int comma_line = 0;
    DateOrderFinder finder;
    bool all_unsigned = true;
    std::size_t typed = 0, untyped = none;
    for (std::size_t k = start; k < records.size(); ++k) {
        if (kinds[k] != Kind::transaction) continue;
        const Record& rec = records[k];
        for (const std::size_t column : amount_columns) {
            if (column == none) continue;
            const char mark = decimal_mark_shown(rec.fields[column]);
            if (mark == '.') point_shown = true;
            if (mark == ',' && comma_line == 0) comma_line = rec.line;
        }
        // Lines of one day write one date: the same text says nothing more.
        if (k == start || rec.fields[c.date] != records[k - 1].fields[c.date] || kinds[k - 1] != Kind::transaction) {
            finder.add(rec.fields[c.date], rec.line);
        }
        if (c.type != none && c.amount != none) {
            const std::string& amount = rec.fields[c.amount];
            if (holds_text(amount) && written_signed(amount)) all_unsigned = false;
            if (type_sign(rec.fields[c.type]) != 0) ++typed;
            else if (untyped == none) untyped = k;
        }
    }
    const char decimal_mark = !point_shown && comma_line != 0 ? ',' : '.';

    std::string columns_said = "date = " + shown[c.date];
    for (std::size_t k = 0; k < c.other_dates.size(); ++k) columns_said += (k == 0 ? " (not " : ", ") + shown[c.other_dates[k]];
    if (!c.other_dates.empty()) columns_said += ")";
    for (std::size_t k = 0; k < c.describing.size(); ++k) columns_said += (k == 0 ? ", description = " : ", ") + shown[c.describing[k]];
    for (std::size_t k = 0; k < c.memos.size(); ++k) {
        columns_said += (k == 0 ? (c.describing.empty() ? ", description = " : ", memo = ") : ", ") + shown[c.memos[k]];
    }
    if (c.check != none) columns_said += ", check = " + shown[c.check] + (c.check_is_reference ? " (when figures)" : "");
    if (c.amount != none) columns_said += ", amount = " + shown[c.amount];
    else columns_said += ", debit = " + shown[c.debit] + ", credit = " + shown[c.credit];
    if (c.type != none) columns_said += ", type = " + shown[c.type];
    if (c.balance != none) columns_said += ", balance = " + shown[c.balance];
    if (c.status != none) columns_said += ", status = " + shown[c.status];
    s.inferences.push_back({"columns", columns_said + (given ? " (--columns)" : ""), columns_line});

    // Amounts without a sign are signed by a type column that says debit or
    // credit on every line; one that says it on some lines only cannot be trusted.
    bool typed_sign = false;
    if (c.amount == none) {
        s.inferences.push_back({"sign", shown[c.debit] + " column is money out, " + shown[c.credit] + " column money in", columns_line});
    } else if (c.type != none && all_unsigned && typed > 0) {
        if (untyped != none) {
            return refused(records[untyped].line, "the amounts carry no sign and " + shown[c.type] + " says debit or credit on other lines, but here \"" +
                                                      collapse_blanks(records[untyped].fields[c.type]) + "\": which is money out cannot be told");
        }
        typed_sign = true;
        s.inferences.push_back({"sign", "amounts written without a sign; " + shown[c.type] +
                                            " says which are money out (debit, DR, D, S, Af) and which money in (credit, CR, C, H, Bij)",
                                columns_line});
    }
    if (decimal_mark == ',') s.inferences.push_back({"decimal mark", "comma", comma_line});

    std::optional<DateOrder> order;
    if (auto refusal = settle_date_order(finder, options, order, s.inferences)) return {{}, std::move(refusal)};

    const std::string amount_example = decimal_mark == ',' ? "(like -1.234,56, (12,50) or 12,50 €)" : "(like -1,234.56, (12.50) or $12.50)";
    struct BalanceSeen {
        common::Cents amount;
        Date date;
        int line;
    };
    std::vector<BalanceSeen> balances;
    std::vector<Move> moves;  // one for each of s.lines
    // "Opening balance" lines, and their dates when they give one.
    std::vector<std::pair<const Record*, std::optional<Date>>> openings_said;
    s.lines.reserve(records.size() - start);
    std::string last_date_text;
    std::optional<Date> last_date;
    for (std::size_t k = start; k < records.size(); ++k) {
        const Record& rec = records[k];
        switch (kinds[k]) {
        case Kind::transaction: break;
        case Kind::pending: s.skipped.push_back(skipped_line(rec.line, text.substr(rec.from, rec.to - rec.from), "a pending line")); continue;
        case Kind::long_line:
        case Kind::short_line:
        case Kind::dateless: {
            const bool above_transactions = first_transaction != none && k < first_transaction;
            s.skipped.push_back(skipped_line(rec.line, text.substr(rec.from, rec.to - rec.from),
                                             above_transactions ? "a balance line, not a transaction" : "a summary after the last transaction"));
            if (above_transactions && names_an_opening(rec)) openings_said.push_back({&rec, std::nullopt});
            continue;
        }
        }
        StatementLine l;
        l.line = rec.line;
        const std::string date = field(rec, c.date);
        if (date != last_date_text || !last_date) {
            last_date = order ? read_statement_date(date, *order) : std::nullopt;
            last_date_text = date;
        }
        const auto when = last_date;
        if (!when) {
            return refused(rec.line, "date \"" + date + "\" is not a date" + (order ? std::string(" in the order ") + date_order_name(*order) : "") +
                                         " (2026-11-30, 11/30/2026, 30.11.2026, 30-Nov-26)");
        }
        l.date = *when;

        auto amount_of = [&](std::size_t column, std::optional<common::Cents>& out) -> std::optional<StatementError> {
            const std::string value = field(rec, column);
            if (value.empty()) return std::nullopt;
            out = read_statement_amount(value, decimal_mark);
            if (!out) return StatementError{rec.line, shown[column] + " \"" + value + "\" is not an amount " + amount_example};
            return std::nullopt;
        };
        std::optional<common::Cents> amount, debit, credit;
        if (c.amount != none) {
            if (auto e = amount_of(c.amount, amount)) return refused(e->line, e->reason);
            if (amount && typed_sign && type_sign(rec.fields[c.type]) < 0) amount = -*amount;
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
        if (!amount) {
            // "Opening balance" on a line of its own, dated.
            if (names_a_balance(rec)) {
                s.skipped.push_back(skipped_line(rec.line, text.substr(rec.from, rec.to - rec.from), "a balance line, not a transaction"));
                if (names_an_opening(rec)) openings_said.push_back({&rec, l.date});
                continue;
            }
            return refused(rec.line, "the line has no amount");
        }
        l.amount = *amount;

        for (const auto* texts : {&c.describing, &c.memos}) {
            for (const std::size_t column : *texts) {
                const std::string value = field(rec, column);
                if (value.empty()) continue;
                if (l.description.empty()) {
                    l.description = value;
                } else {
                    l.memo += (l.memo.empty() ? "" : " ") + value;
                }
            }
        }
        const std::string check = field(rec, c.check);
        if (!c.check_is_reference || all_digits(check)) l.check = check_number(check);
        if (c.check_is_reference && l.check.empty() && !check.empty()) l.memo += (l.memo.empty() ? "" : " ") + check;
        if (l.check.empty()) l.check = check_in_description(l.description);
        // A charge that names a check is the charge, never the check.
        if (!l.check.empty() && is_fee_naming_a_check(l.description)) l.check.clear();
        l.type = field(rec, c.type);

        const std::string balance = field(rec, c.balance);
        moves.push_back({l.amount, std::nullopt});
        if (!balance.empty()) {
            const auto b = read_statement_amount(balance, decimal_mark);
            if (!b) return refused(rec.line, shown[c.balance] + " \"" + balance + "\" is not an amount " + amount_example);
            balances.push_back({*b, l.date, rec.line});
            moves.back().balance = *b;
        }
        s.lines.push_back(std::move(l));
    }
    // Files run oldest first or newest first.
    const bool newest_first = s.lines.size() > 1 && s.lines.front().date > s.lines.back().date;
    if (!balances.empty()) {
        // The last day's balance; of several lines on that day, the one the bank wrote last.
        const BalanceSeen* closing = nullptr;
        for (const auto& b : balances) {
            if (!closing || b.date > closing->date || (b.date == closing->date && !newest_first)) closing = &b;
        }
        s.closing = ClosingBalance{closing->amount, closing->date, closing->line};
    }

    // The lines in the order the bank booked them: by date, and on one day as the bank wrote them.
    std::vector<std::size_t> booking_order(s.lines.size());
    for (std::size_t k = 0; k < booking_order.size(); ++k) booking_order[k] = newest_first ? booking_order.size() - 1 - k : k;
    std::stable_sort(booking_order.begin(), booking_order.end(), [&](std::size_t a, std::size_t b) { return s.lines[a].date < s.lines[b].date; });

    // The opening balance is the bank's own word when one "Opening balance" line gives it as a figure, dated (if at all)
    // no later than the first transaction; several such lines, or one without a figure, leave it to the balances.
    if (openings_said.size() == 1) {
        const auto& [rec, dated] = openings_said.front();
        std::optional<common::Cents> figure;
        for (const std::size_t column : {c.balance, c.amount}) {
            if (column == none || column >= rec->fields.size() || !holds_text(rec->fields[column])) continue;
            figure = read_statement_amount(collapse_blanks(rec->fields[column]), decimal_mark);
            break;
        }
        // An undated line is the balance as the first day began.
        const std::optional<Date> when = dated ? dated : booking_order.empty() ? std::nullopt : std::optional<Date>(s.lines[booking_order.front()].date);
        if (figure && when && (booking_order.empty() || *when <= s.lines[booking_order.front()].date)) {
            s.opening = Balance{*figure, *when, rec->line};
            s.inferences.push_back(
                {"opening balance", common::format_cents(*figure, common::amount_mask) + " (the file's opening balance line)", rec->line});
        }
    }
    if (!s.opening && c.balance != none && !booking_order.empty()) {
        std::vector<Move> in_order;
        in_order.reserve(booking_order.size());
        for (const std::size_t k : booking_order) in_order.push_back(moves[k]);
        if (const auto before = balance_before(in_order)) {
            // Dated the day of the first transaction: the balance as that day began.
            const StatementLine& first = s.lines[booking_order.front()];
            s.opening = Balance{*before, first.date, first.line};
            s.inferences.push_back({"opening balance",
                                    common::format_cents(*before, common::amount_mask) + " (the balance of line " + std::to_string(first.line) +
                                        " less its amount)",
                                    first.line});
        }
    }
    return read;
}

}  // namespace statement
