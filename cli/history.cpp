/*
 * Keeps an account's history as a log of one JSON object a line, with larger contents stored
 * beside it in files named by their SHA-256. A change is recorded in two steps: begin_recording
 * takes the log and the worksheet before anything is altered, and finish_recording adds the after
 * state and returns the files the caller must commit along with the worksheet. Log reads the
 * entries back and replays them to learn which changes still stand, and undo, redo and the
 * matching queries rest on that replay. ReportRecord adds reports, under a hold of its own.
 */
#include "cli/history.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <algorithm>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <set>

#include "cli/company.h"
#include "cli/digest.h"
#include "cli/replacement_file.h"
#include "common/code_page.h"
#include "common/number_format.h"
#include "common/text.h"
#include "platform/files.h"
#include "worksheet/account_hold.h"
#include "worksheet/lines.h"
#include "worksheet/records.h"
#include "worksheet/side_order.h"
#include "worksheet/session.h"
#include "worksheet/state.h"

namespace cli::history {

namespace {

using nlohmann::json;

std::string amount_text(common::Cents c) { return common::format_cents(c, common::amount_mask); }

// Long lists (the checks a month cleared, the lines it applied) are kept as
// text of a field a TAB and a record a line, which reads far faster than as
// JSON objects; a field's own %, TAB and line ends are written %25, %09,
// %0A and %0D.
void put_field(std::string& out, std::string_view field) {
    for (const char c : field) {
        switch (c) {
        // The percent sign has to be escaped as well, since field_of takes each one as the start
        // of an escape: "5%" followed by a TAB is stored as "5%25%09".
        case '%': out += "%25"; break;
        case '\t': out += "%09"; break;
        case '\n': out += "%0A"; break;
        case '\r': out += "%0D"; break;
        default: out += c;
        }
    }
}

std::string field_of(std::string_view text) {
    // Most of the gain in reading is here: a field without a percent sign is copied in one go.
    if (text.find('%') == std::string_view::npos) return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both characters after the sign must exist; a shorter tail gives an empty code, which
            // matches nothing and is refused below like any unknown escape.
            const std::string_view code = i + 2 < text.size() ? text.substr(i + 1, 2) : std::string_view();
            const char c = code == "25" ? '%' : code == "09" ? '\t' : code == "0A" ? '\n' : code == "0D" ? '\r' : 0;
            if (c == 0) throw std::runtime_error("a field holds a % that escapes nothing");
            out += c;
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Hands `take` each record's fields, `fields` of them, as the text holds them (still escaped).
template <class Take>
void for_each_record(std::string_view text, std::size_t fields, Take take) {
    std::vector<std::string_view> record;
    for (std::size_t from = 0; from < text.size();) {
        // The end of the text also ends a record, so a last line without a line end is still read.
        const std::size_t end = std::min(text.find('\n', from), text.size());
        record.clear();
        for (std::size_t at = from;;) {
            // Capped at the record's end, because the search may find a TAB that belongs to a
            // later record.
            const std::size_t tab = std::min(text.find('\t', at), end);
            record.push_back(text.substr(at, tab - at));
            if (tab >= end) break;
            at = tab + 1;
        }
        // The count must match exactly, which lets the callers index the fields without a test. An
        // empty line counts as one empty field and is refused too.
        if (record.size() != fields) throw std::runtime_error("a record of " + std::to_string(record.size()) + " fields, not " + std::to_string(fields));
        // The views point into the caller's text and the vector is reused for the next record, so
        // `take` must copy whatever it wants to keep.
        take(record);
        from = end + 1;
    }
}

common::Cents cents_text(const std::string& text) {
    std::size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The whole text must be used: "12x" stops after two characters and is refused, and an empty
    // or overflowing text arrives here with zero used.
    if (used == 0 || used != text.size()) throw std::runtime_error("\"" + text + "\" is no amount in cents");
    return v;
}

// A whole number of the log, or `fallback` when the key is missing: a
// fraction or a figure past what `T` holds makes the log unreadable (a
// hand's edit, a damaged disk), never a value converted on a guess.
template <class T>
T whole_number(const json& j, const char* key, std::optional<T> fallback = std::nullopt) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        if (fallback) return *fallback;
        throw std::runtime_error(std::string("\"") + key + "\" is missing");
    }
    // The unsigned case is tested first because the library also reports unsigned numbers as
    // integers, and one past the signed range would be misread there. For an int, 3000000000 fails
    // the limit and ends at the throw below.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(u);
    } else if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        if (v >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) && v <= static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
            return static_cast<T>(v);
        }
    }
    throw std::runtime_error(std::string("\"") + key + "\" is not a whole number it can hold");
}

json snapshot_json(const Snapshot& s) {
    return {{"bank_data", s.bank_data}, {"bank_index", s.bank_index}, {"book_data", s.book_data}, {"book_index", s.book_index}};
}

Snapshot snapshot_from(const json& j) {
    if (!j.is_object()) return {};
    // Filled by position: both data hashes come first, then both indexes, which is not the order
    // of the keys in snapshot_json. snapshot_of and finish_recording fill theirs in this same
    // order.
    return {j.value("bank_data", ""), j.value("book_data", ""), j.value("bank_index", ""), j.value("book_index", "")};
}

// The difference is not stored; balances_from works it out again from the two sums.
json balances_json(const Balances& b) { return {{"bank_cents", b.bank}, {"book_cents", b.book}}; }

Balances balances_from(const json& j) {
    if (!j.is_object()) return {};
    return cli::balances_of(whole_number<common::Cents>(j, "bank_cents", 0), whole_number<common::Cents>(j, "book_cents", 0));
}

// Null means that the amount is not known, which must stay distinct from an amount of zero;
// cents_from reads a null and a missing key alike as none.
json optional_cents(const std::optional<common::Cents>& c) { return c ? json(*c) : json(nullptr); }

std::optional<common::Cents> cents_from(const json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    return whole_number<common::Cents>(j, key);
}

}  // namespace

// The counterpart of entry_from: a key renamed or added here has to be changed there as well.
// Parts that are empty are mostly left out, and entry_from gives them the same empty value on
// reading.
json entry_json(const Entry& e) {
    json j;
    j["id"] = e.id;
    j["time"] = e.time;
    j["kind"] = e.kind;
    j["command"] = e.command;
    if (e.statement) {
        const StatementInfo& s = *e.statement;
        j["statement"] = {{"file", s.file},
                          {"sha256", s.sha256},
                          {"format", s.format},
                          {"bank_account", s.bank_account},
                          {"period_start", s.period_start},
                          {"period_end", s.period_end},
                          {"opening_cents", optional_cents(s.opening)},
                          {"opening_date", s.opening_date},
                          {"closing_cents", optional_cents(s.closing)},
                          {"closing_date", s.closing_date}};
    }
    if (!e.plan_json.empty()) j["plan_json"] = e.plan_json;
    if (!e.plan_text.empty()) j["plan_text"] = e.plan_text;
    if (e.is_change()) {
        j["before"] = snapshot_json(e.before);
        j["after"] = snapshot_json(e.after);
    }
    j["balances_before"] = balances_json(e.balances_before);
    j["balances_after"] = balances_json(e.balances_after);
    j["ending_bank_cents"] = optional_cents(e.ending_bank);
    std::string cleared;
    for (const auto& c : e.cleared) {
        put_field(cleared, c.key);
        // One record a check, for example "1041", a TAB, "-8640" and a line end. Only the key can
        // hold characters that need escaping.
        cleared += '\t' + std::to_string(c.cents) + '\n';
    }
    j["cleared"] = std::move(cleared);
    // The applied lines themselves are in an object; the log keeps its hash and the range of
    // dates, so applied_lines can pass over an entry without opening the file.
    if (!e.lines_object.empty()) {
        j["lines"] = e.lines_object;
        j["lines_from"] = e.lines_from;
        j["lines_to"] = e.lines_to;
    }
    if (e.target) j["target"] = e.target;
    if (e.changed_outside) j["changed_outside"] = true;
    if (e.kind == "report") {
        j["report_date"] = e.report_date;
        j["report_text"] = e.report_text;
        j["report_pdf"] = e.report_pdf;
    }
    return j;
}

namespace {

// Throws when the number or the kind is missing, or when a value has the wrong type; Log::read
// catches it and names the line. Other keys may be absent and then give empty values.
Entry entry_from(const json& j) {
    Entry e;
    e.id = whole_number<int>(j, "id");
    e.time = j.value("time", "");
    e.kind = j.at("kind").get<std::string>();
    e.command = j.value("command", "");
    if (const auto s = j.find("statement"); s != j.end() && s->is_object()) {
        StatementInfo i;
        i.file = s->value("file", "");
        i.sha256 = s->value("sha256", "");
        i.format = s->value("format", "");
        i.bank_account = s->value("bank_account", "");
        i.period_start = s->value("period_start", "");
        i.period_end = s->value("period_end", "");
        i.opening = cents_from(*s, "opening_cents");
        i.opening_date = s->value("opening_date", "");
        i.closing = cents_from(*s, "closing_cents");
        i.closing_date = s->value("closing_date", "");
        e.statement = std::move(i);
    }
    e.plan_json = j.value("plan_json", "");
    e.plan_text = j.value("plan_text", "");
    if (const auto b = j.find("before"); b != j.end()) e.before = snapshot_from(*b);
    if (const auto a = j.find("after"); a != j.end()) e.after = snapshot_from(*a);
    if (const auto b = j.find("balances_before"); b != j.end()) e.balances_before = balances_from(*b);
    if (const auto b = j.find("balances_after"); b != j.end()) e.balances_after = balances_from(*b);
    e.ending_bank = cents_from(j, "ending_bank_cents");
    // The text is a temporary that lives until the call returns, and the fields are unescaped into
    // strings of their own before that.
    for_each_record(j.value("cleared", ""), 2, [&](const std::vector<std::string_view>& r) {
        e.cleared.push_back({field_of(r[0]), cents_text(field_of(r[1]))});
    });
    e.lines_object = j.value("lines", "");
    e.lines_from = j.value("lines_from", "");
    e.lines_to = j.value("lines_to", "");
    e.target = whole_number<int>(j, "target", 0);
    e.changed_outside = j.value("changed_outside", false);
    e.report_date = j.value("report_date", "");
    e.report_text = j.value("report_text", "");
    e.report_pdf = j.value("report_pdf", "");
    return e;
}

// A whole file's bytes by its host-form name; none when it is missing.
std::optional<std::string> read_file_bytes(const std::string& name, bool& failed) {
    failed = false;
    const platform::FileHandle f = platform::open_existing_file(name, platform::Sharing::read);
    if (f == platform::no_file) {
        // Tells two cases apart: a file that does not exist is no failure and gives nothing, while
        // one that exists but does not open sets the flag.
        failed = platform::file_exists(name);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    std::size_t got = 0;
    // Moves on by what was really read, so short reads are allowed; a read of zero bytes is the
    // end of the file.
    for (std::uint64_t at = 0;; at += got) {
        if (!platform::read_file(f, at, buffer, sizeof buffer, got)) {
            failed = true;
            platform::close_file(f);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(buffer, got);
    }
    platform::close_file(f);
    return bytes;
}

// Why a file could not be read, as the commands say it of the worksheet's.
std::string read_failure(const std::string& name) {
    const platform::FileError e = platform::last_file_error();
    return "cannot read " + shown_name(name) + ": " + (e.in_use ? std::string("it is in use by another program") : e.reason);
}

std::string text_of(std::string_view field) { return common::to_utf8(common::trim_blanks(field)); }

// Turns the raw bytes of one side into items by walking the index, so the items come in index
// order and a data record no index entry names is left out. Bytes past the last whole record on
// either side are ignored.
std::vector<Item> side_items(const std::vector<std::uint8_t>& data, const std::vector<std::uint8_t>& index) {
    std::vector<Item> items;
    const std::size_t records = data.size() / worksheet::data_record_length;
    for (std::size_t at = 0; at + worksheet::index_record_length <= index.size(); at += worksheet::index_record_length) {
        const worksheet::IndexRecord i = worksheet::decode_index_record(std::span(index).subspan(at, worksheet::index_record_length));
        // Record numbers count from 1: number 3 starts at twice the record length. A number
        // outside the data is passed over, as it would read beyond the buffer.
        if (i.record_number < 1 || static_cast<std::size_t>(i.record_number) > records) continue;
        const auto bytes = std::span(data).subspan(static_cast<std::size_t>(i.record_number - 1) * worksheet::data_record_length,
                                                   worksheet::data_record_length);
        const worksheet::DataRecord r = worksheet::decode_data_record(bytes);
        if (common::trim_blanks(r.key).empty()) continue;
        items.push_back({text_of(r.key), text_of(r.description), r.amount});
    }
    return items;
}

std::string item_text(const Item& i) {
    return i.key + (i.description.empty() ? "" : " " + i.description) + " " + amount_text(i.cents);
}

std::string local_date(const std::string& time) { return time.substr(0, 10); }

}  // namespace

std::string folder(const std::string& directory) { return directory + "\\ledgpair-history"; }
std::string log_file(const std::string& directory, const std::string& stem) { return folder(directory) + "\\" + stem + ".log"; }
std::string object_file(const std::string& directory, const std::string& hash) { return folder(directory) + "\\objects\\" + hash; }

Content content_of(const worksheet::WorksheetBytes& b) { return {side_items(b.bank_data, b.bank_index), side_items(b.book_data, b.book_index)}; }

// The ending balance is an ordinary item under its own key, so a plain sum of a side gives its
// adjusted balance: 16980.12 with an unpaid check of -212.40 makes 16767.72.
Balances balances_of(const Content& c) {
    common::Cents bank = 0, book = 0;
    for (const Item& i : c.bank) bank += i.cents;
    for (const Item& i : c.book) book += i.cents;
    return cli::balances_of(bank, book);
}

// Gives only what differs, bank side first and keys in sorted order within a side. A difference
// with only the old item is a deletion, with only the new one an addition, and with both a change.
std::vector<Difference> differences(const Content& from, const Content& to) {
    std::vector<Difference> out;
    const auto side = [&](const char* name, const std::vector<Item>& a, const std::vector<Item>& b) {
        // By key; a key held twice is paired in the order of the files.
        std::multimap<std::string, const Item*> old_items, new_items;
        // The maps hold pointers into the two lists, not copies; the differences themselves get
        // copies, so they stay valid after the contents are gone.
        for (const Item& i : a) old_items.emplace(i.key, &i);
        for (const Item& i : b) new_items.emplace(i.key, &i);
        std::set<std::string> keys;
        for (const auto& [k, _] : old_items) keys.insert(k);
        for (const auto& [k, _] : new_items) keys.insert(k);
        for (const std::string& k : keys) {
            auto [o, o_end] = old_items.equal_range(k);
            auto [n, n_end] = new_items.equal_range(k);
            for (; o != o_end || n != n_end;) {
                // When one side runs out, its pointer is null. With a key held twice before and
                // once after, the first two are compared and the second old item counts as
                // deleted.
                const Item* was = o != o_end ? (o++)->second : nullptr;
                const Item* now = n != n_end ? (n++)->second : nullptr;
                if (was && now && *was == *now) continue;
                Difference d{name, {}, {}};
                if (was) d.old_item = *was;
                if (now) d.new_item = *now;
                out.push_back(std::move(d));
            }
        }
    };
    side("bank", from.bank, to.bank);
    side("book", from.book, to.book);
    return out;
}

json differences_json(const std::vector<Difference>& ds) {
    const auto item = [](const std::optional<Item>& i) -> json {
        if (!i) return nullptr;
        return {{"key", i->key}, {"description", i->description}, {"cents", i->cents}};
    };
    json out = json::array();
    for (const Difference& d : ds) {
        // At least one of the two items is present, so the key can be taken from the old one when
        // there is no new one.
        out.push_back({{"side", d.side}, {"key", d.new_item ? d.new_item->key : d.old_item->key}, {"old", item(d.old_item)}, {"new", item(d.new_item)}});
    }
    return out;
}

std::string differences_text(const std::vector<Difference>& ds) {
    std::string out;
    for (const Difference& d : ds) {
        out += std::string("  ") + d.side + " ";
        if (d.old_item && d.new_item) {
            out += d.new_item->key + " changed: " + item_text(*d.old_item) + " -> " + item_text(*d.new_item);
        } else if (d.new_item) {
            out += item_text(*d.new_item) + " added";
        } else {
            out += item_text(*d.old_item) + " deleted";
        }
        out += "\n";
    }
    return out;
}

bool Log::read(const std::string& directory, const std::string& stem, std::string& error) {
    entries_.clear();
    text_.clear();
    const std::string name = worksheet::companion_to_read(directory, stem, log_file(directory, stem));
    bool failed = false;
    const auto bytes = read_file_bytes(name, failed);
    // No log yet is an empty history and a success; only a file that exists and cannot be read is
    // an error.
    if (!bytes) {
        if (failed) error = read_failure(name);
        return !failed;
    }
    // The text is kept as read beside the parsed entries, so that with() can add a line without
    // rewriting the older ones.
    text_ = *bytes;
    int number = 0;
    for (std::size_t from = 0; from < text_.size();) {
        const std::size_t end = std::min(text_.find('\n', from), text_.size());
        ++number;
        const std::string_view line(text_.data() + from, end - from);
        from = end + 1;
        if (common::trim_blanks(line).empty()) continue;
        try {
            Entry e = entry_from(json::parse(line));
            // Numbers must rise strictly from 1 or more. Undo and redo name entries by number, and
            // a repeated one would make find() answer with the wrong entry.
            if (e.id <= (entries_.empty() ? 0 : entries_.back().id)) throw std::runtime_error("the entries' numbers do not rise");
            entries_.push_back(std::move(e));
        } catch (const std::exception& x) {
            error = shown_name(name) + ":" + std::to_string(number) + ": the history cannot be read (" + x.what() + ")";
            // One bad line drops all the entries: replaying a history with a gap could let an
            // undone change appear to stand.
            entries_.clear();
            return false;
        }
    }
    return true;
}

std::optional<Log> read_log(const std::string& directory, const std::string& account) {
    std::string stem = account, error;
    Log log;
    if (!log.read(directory, worksheet::account_stem(stem), error)) {
        complain(error);
        return std::nullopt;
    }
    return log;
}

std::optional<Log> look_with_log(const std::string& directory, const std::string& account, double wait_seconds, worksheet::Session& session,
                                 int& status) {
    // The account is opened before the log is read. The status is exit_ok exactly when a log is
    // returned; failures to read the log have been told by then.
    status = open_account(directory, account, worksheet::Purpose::look, wait_seconds, session);
    if (status != exit_ok) return std::nullopt;
    auto log = read_log(directory, account);
    if (!log) status = exit_failure;
    return log;
}

// The pointer leads into this log's own entries and lasts only as long as they do.
const Entry* Log::find(int id) const {
    for (const Entry& e : entries_) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

const Entry* Log::last_change() const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->is_change()) return &*it;
    }
    return nullptr;
}

namespace {

// The changes that stand, oldest first, and the undos redo may take back,
// latest last: as an editor's undo and redo stacks.
struct Stacks {
    std::vector<const Entry*> done;
    std::vector<const Entry*> undone;  // the undo entries
};

// Replays the whole log to find where undo and redo stand. Say 1 and 2 are applied and entry 3
// undoes 2: done holds 1 and undone holds 3. A redo as entry 4 names 3, not 2, and puts 2 back on
// done through the target of entry 3.
Stacks stacks_of(const Log& log) {
    Stacks s;
    for (const Entry& e : log.entries()) {
        if (e.kind == "apply" || e.kind == "match") {
            s.done.push_back(&e);
            // A new change ends the chance to redo, as in an editor: the undone states no longer
            // follow from the present one.
            s.undone.clear();
        } else if (e.kind == "undo") {
            // Only the change on top can be taken off; an undo that names another entry leaves the
            // done stack as it is.
            if (!s.done.empty() && s.done.back()->id == e.target) s.done.pop_back();
            s.undone.push_back(&e);
        } else if (e.kind == "redo") {
            if (!s.undone.empty() && s.undone.back()->id == e.target) {
                if (const Entry* change = log.find(s.undone.back()->target)) s.done.push_back(change);
                s.undone.pop_back();
            }
        }
    }
    return s;
}

}  // namespace

const Entry* Log::to_undo() const {
    const Stacks s = stacks_of(*this);
    return s.done.empty() ? nullptr : s.done.back();
}

// Gives the undo entry, not the change it took back; the change is that entry's target.
const Entry* Log::to_redo() const {
    const Stacks s = stacks_of(*this);
    return s.undone.empty() ? nullptr : s.undone.back();
}

bool Log::stands(const Entry& change) const {
    for (const Entry* e : stacks_of(*this).done) {
        // Compares addresses, not contents, so the entry must be one of this log's own and not a
        // copy.
        if (e == &change) return true;
    }
    return false;
}

// Collects the statement lines already applied for a bank account by the changes that stand. Dates
// are compared as text, which works because YYYY-MM-DD sorts by day; an entry whose last line
// falls on `from` itself still counts. If one object cannot be read, the whole call fails rather
// than return an incomplete set.
std::optional<matching::AppliedLines> Log::applied_lines(const std::string& directory, const std::string& bank_account,
                                                         const std::string& from, const std::string& to, std::string& error) const {
    matching::AppliedLines out;
    for (const Entry* e : stacks_of(*this).done) {
        if (!e->statement || e->statement->bank_account != bank_account || e->lines_object.empty()) continue;
        // Lines of other days cannot be this statement's.
        if (e->lines_to < from || e->lines_from > to) continue;
        const auto bytes = get_object(directory, e->lines_object, error);
        if (!bytes) return std::nullopt;
        try {
            const std::uint32_t where = out.add_source({local_date(e->time), e->statement->file});
            // Each record ends with one line end, so counting them gives the number of lines about
            // to be added.
            out.reserve(static_cast<std::size_t>(std::count(bytes->begin(), bytes->end(), '\n')));
            // The fields are in the order finish_recording writes them: content, the bank's id,
            // line number, date, cents. The identity takes the id first, hence r[1] before r[0].
            for_each_record(*bytes, 5, [&](const std::vector<std::string_view>& r) { out.add({field_of(r[1]), field_of(r[0])}, where); });
        } catch (const std::exception& x) {
            error = shown_name(object_file(directory, e->lines_object)) + ": the lines entry " + std::to_string(e->id) + " applied cannot be read (" +
                    x.what() + ")";
            return std::nullopt;
        }
    }
    return out;
}

std::optional<matching::LastEnding> Log::last_ending(const std::string& bank_account) const {
    // The statement that closed last, not the one applied last: an older
    // statement applied later leaves the ending balance as the newer set it.
    std::optional<matching::LastEnding> last;
    for (const Entry* e : stacks_of(*this).done) {
        if (!e->statement || e->statement->bank_account != bank_account || !e->ending_bank) continue;
        // A statement without a closing date is placed by the end of its period; if that is not a
        // full date of ten characters either, the entry is passed over, as it cannot be ordered.
        const std::string& d = !e->statement->closing_date.empty() ? e->statement->closing_date : e->statement->period_end;
        if (d.size() != 10) continue;
        const statement::Date date{std::atoi(d.substr(0, 4).c_str()), std::atoi(d.substr(5, 2).c_str()), std::atoi(d.substr(8, 2).c_str())};
        // Only an earlier date is passed over, so of two statements closing on the same day the
        // one applied later wins.
        if (last && date < last->date) continue;
        last = matching::LastEnding{*e->ending_bank, date, e->statement->file};
    }
    return last;
}

ClearedChecks Log::cleared_checks() const {
    ClearedChecks out;
    // Only changes that stand are read, so the checks of an undone match do not count as cleared.
    // The day is that of the recording, not the bank's.
    for (const Entry* e : stacks_of(*this).done) {
        const std::string day = local_date(e->time);
        for (const ClearedCheck& c : e->cleared) out.emplace(c.key, std::make_pair(c.cents, day));
    }
    return out;
}

std::string Log::with(const Entry& entry) const {
    std::string out = text_;
    // Without this, a log whose last line lacks its line end would have the new entry joined to
    // the old one, and neither could be parsed.
    if (!out.empty() && out.back() != '\n') out += '\n';
    // Written without indentation, and line ends inside strings are escaped, so an entry stays on
    // one line. Bytes that are not valid UTF-8 are replaced instead of making the dump throw,
    // which matters for file names and typed commands.
    out += entry_json(entry).dump(-1, ' ', false, json::error_handler_t::replace);
    out += '\n';
    return out;
}

std::optional<std::string> get_object(const std::string& directory, const std::string& hash, std::string& error) {
    const std::string name = object_file(directory, hash);
    bool failed = false;
    auto bytes = read_file_bytes(name, failed);
    if (!bytes) {
        error = failed ? read_failure(name) : shown_name(name) + " is missing";
        return std::nullopt;
    }
    // The name is the hash of the content, so damage shows by hashing again. The bytes are not
    // handed out when the two differ.
    if (sha256_hex(*bytes) != hash) {
        error = shown_name(name) + " is damaged: its bytes are no longer those it was kept with";
        return std::nullopt;
    }
    return bytes;
}

namespace {

// A view without a copy; the bytes must outlive it.
std::string_view as_text(const std::vector<std::uint8_t>& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

std::vector<std::uint8_t> as_bytes(const std::string& text) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
    return {first, first + text.size()};
}

}  // namespace

// Only computes the hashes and stores nothing, which makes it a cheap way to tell whether a
// worksheet still equals a recorded one.
Snapshot snapshot_of(const worksheet::WorksheetBytes& b) {
    return {sha256_hex(as_text(b.bank_data)), sha256_hex(as_text(b.book_data)), sha256_hex(as_text(b.bank_index)),
            sha256_hex(as_text(b.book_index))};
}

// All four files or nothing: a worksheet put together from some of them could have an index that
// does not fit its data.
std::optional<worksheet::WorksheetBytes> get_snapshot(const std::string& directory, const Snapshot& s, std::string& error) {
    worksheet::WorksheetBytes b;
    for (auto [bytes, hash] : {std::pair{&b.bank_data, &s.bank_data}, {&b.book_data, &s.book_data}, {&b.bank_index, &s.bank_index},
                               {&b.book_index, &s.book_index}}) {
        const auto got = get_object(directory, *hash, error);
        if (!got) return std::nullopt;
        *bytes = as_bytes(*got);
    }
    return b;
}

std::string now_text() {
    // LEDGPAIR_NOW stands in for the clock, so that a scenario's history reads alike on every run.
    if (const char* fixed = std::getenv("LEDGPAIR_NOW"); fixed && *fixed) return fixed;
    const std::time_t t = std::time(nullptr);
    std::tm local{}, utc{};
#ifdef _WIN32
    localtime_s(&local, &t);
    gmtime_s(&utc, &t);
#else
    localtime_r(&t, &local);
    gmtime_r(&t, &utc);
#endif
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    // The offset from the two clocks' fields (Windows' %z names the zone instead).
    int days = local.tm_yday - utc.tm_yday;
    // Across New Year the days of the year cannot be subtracted: 1 January against 31 December
    // would give about -364 instead of 1. The two clocks are never more than a day apart, so the
    // year alone settles it.
    if (local.tm_year != utc.tm_year) days = local.tm_year > utc.tm_year ? 1 : -1;
    // With 01:30 local on the day after 20:00 UTC this is 1440 - 1140 + 30 = 330 minutes, printed
    // as +05:30.
    const int minutes = days * 24 * 60 + (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
    const int whole = minutes < 0 ? -minutes : minutes;
    char offset[16];
    // The sign is printed apart from the size, so -210 minutes becomes -03:30 and not a minus on
    // both parts.
    std::snprintf(offset, sizeof offset, "%c%02d:%02d", minutes < 0 ? '-' : '+', whole / 60, whole % 60);
    return std::string(text) + offset;
}

// Must be called with the account open and before the first change to the worksheet, because the
// bytes and balances taken here become the entry's before state. Each failure is told here, and
// the caller must then change nothing.
std::optional<Recording> begin_recording(const std::string& directory, const std::string& account) {
    Recording r;
    r.directory = directory;
    r.stem = std::string(common::trim_blanks(worksheet::state().chosen_account));
    std::string error;
    if (!r.log.read(directory, r.stem, error)) {
        complain(error + "; nothing was changed");
        return std::nullopt;
    }
    auto before = worksheet::bytes_as_opened();
    if (!before) {
        complain("cannot read account " + account + "'s worksheet files: " + platform::last_file_error().reason + "; nothing was changed");
        return std::nullopt;
    }
    r.before = std::move(*before);
    // As loaded, before anything is changed: the sums the window shows.
    r.balances_before = balances();
    // Needs both the log and the before bytes, so it comes last.
    r.since = since_last(directory, r.log, r.before);
    return r;
}

// Finds what altered the worksheet since the last recorded change. Equal hashes settle it without
// reading an object. If the recorded state cannot be fetched, the reason goes into `unreadable`
// and the differences stay empty. `last` points into the log given, which must outlive the result.
SinceLast since_last(const std::string& directory, const Log& log, const worksheet::WorksheetBytes& now) {
    SinceLast since;
    since.last = log.last_change();
    if (!since.last || snapshot_of(now) == since.last->after) return since;
    const auto recorded = get_snapshot(directory, since.last->after, since.unreadable);
    if (recorded) since.differences = differences(content_of(*recorded), content_of(now));
    return since;
}

// Queues the bytes for writing and returns their hash; nothing reaches the disk here. Content
// already stored or already queued is not added again, so a file the change did not touch costs
// nothing more.
std::string Recording::keep(std::string_view bytes) {
    const std::string hash = sha256_hex(bytes);
    const std::string name = object_file(directory, hash);
    if (platform::file_exists(name)) return hash;
    for (const auto& o : objects) {
        if (o.name == name) return hash;
    }
    const auto* first = reinterpret_cast<const std::uint8_t*>(bytes.data());
    objects.push_back({name, std::vector<std::uint8_t>(first, first + bytes.size())});
    return hash;
}

std::optional<std::vector<worksheet::Companion>> finish_recording(Recording& r, Entry& entry, const worksheet::WorksheetBytes& after,
                                                                 bool after_in_memory) {
    const auto keep_all = [&](const worksheet::WorksheetBytes& b) {
        return Snapshot{r.keep(as_text(b.bank_data)), r.keep(as_text(b.book_data)), r.keep(as_text(b.bank_index)), r.keep(as_text(b.book_index))};
    };
    // Number, snapshots and balances are set here whatever the caller put in them, while a time or
    // command already filled in is kept.
    entry.id = r.log.next_id();
    if (entry.time.empty()) entry.time = now_text();
    if (entry.command.empty()) entry.command = command_line();
    entry.before = keep_all(r.before);
    entry.after = keep_all(after);
    entry.balances_before = r.balances_before;
    entry.changed_outside = !r.since.differences.empty();
    if (after_in_memory) {
        // The worksheet in memory is what the files get: its own sums, no decoding.
        entry.balances_after = balances();
        const worksheet::Side& bank = worksheet::state().bank;
        // Without an ending balance on the bank side the field stays empty, which last_ending
        // takes as a change that has none to offer.
        if (const auto at = worksheet::find_key(bank, worksheet::padded_key(worksheet::ending_key))) {
            entry.ending_bank = worksheet::entry_amount(bank.lines, *at);
        }
    } else {
        // Here the worksheet in memory is not the one being recorded, so balances and ending
        // balance must be decoded from the bytes given.
        const Content content = content_of(after);
        entry.balances_after = balances_of(content);
        for (const Item& i : content.bank) {
            if (i.key == "~~~~~~") entry.ending_bank = i.cents;
        }
    }
    // The parent folder comes first, as the objects folder is made inside it.
    for (const std::string& f : {folder(r.directory), folder(r.directory) + "\\objects"}) {
        if (!platform::make_folder(f)) {
            complain("cannot write " + shown_name(f) + ": " + platform::last_file_error().reason + "; nothing was changed");
            return std::nullopt;
        }
    }
    if (!entry.lines.empty()) {
        // A line a record: what it says, the bank's id, its line of the file, its date and amount.
        std::string lines;
        // Starts from the first line's date and widens below, since the lines need not be in date
        // order; the ISO form lets min and max compare text.
        entry.lines_from = entry.lines_to = entry.lines.front().date;
        for (const auto& l : entry.lines) {
            put_field(lines, l.identity.content);
            lines += '\t';
            put_field(lines, l.identity.bank_id);
            lines += '\t' + std::to_string(l.line) + '\t' + l.date + '\t' + std::to_string(l.cents) + '\n';
            entry.lines_from = std::min(entry.lines_from, l.date);
            entry.lines_to = std::max(entry.lines_to, l.date);
        }
        entry.lines_object = r.keep(lines);
    }
    // Copied only after the last keep(), or the lines object would be missing from the list. The
    // log follows the objects that it names.
    std::vector<worksheet::Companion> companions = r.objects;
    const std::string log = r.log.with(entry);
    companions.push_back({log_file(r.directory, r.stem), as_bytes(log)});
    return companions;
}

// What prepare() holds until put_in_place(). The destructor gives the account back, so each early
// return in between frees it once the record goes.
struct ReportRecord::Parts {
    ~Parts() {
        if (held) worksheet::let_account_go();
    }
    bool held = false;
    std::vector<std::unique_ptr<ReplacementFile>> files;  // the new objects, then the log
    std::vector<std::string> names;
};

// Defined here and not in the class because the unique pointer can only destroy Parts where that
// type is complete.
ReportRecord::ReportRecord() = default;
ReportRecord::~ReportRecord() = default;

// First half of recording a report: holds the account, writes the new contents out under
// ReplacementFile and leaves the old files standing. An empty return means success, and
// put_in_place() must follow; otherwise the text is the reason.
std::string ReportRecord::prepare(const std::string& directory, const std::string& account, const std::string& date, std::string_view text,
                                  std::string_view pdf, const Balances& balances, double wait_seconds) {
    parts_ = std::make_unique<Parts>();
    // Held as a change holds it, an interrupted rewrite finished first (its
    // log would otherwise come over this one): the log is never written
    // under another program's rewrite. The worksheet itself is not read again.
    const auto wait_ms = static_cast<unsigned>(std::max(0.0, wait_seconds) * 1000);
    std::string number = account;
    const std::string stem = worksheet::account_stem(number);
    const worksheet::HoldOutcome hold = worksheet::hold_account(directory, stem, wait_ms);
    if (hold.hold != worksheet::Hold::held) {
        return "cannot write the history of account " + account + ": " +
               (hold.hold == worksheet::Hold::in_use ? std::string("the account is in use by another program") : hold.error.reason);
    }
    parts_->held = true;
    if (const auto failed = worksheet::finish_interrupted_rewrite(directory, stem)) {
        return "cannot write " + shown_name(failed->file) + ": " + failed->error.reason;
    }
    // Read only once the account is held; read earlier, it could lack an entry another program was
    // just adding, and writing it back would lose that entry and use its number twice.
    Log log;
    std::string error;
    if (!log.read(directory, stem, error)) return error;
    Entry e;
    e.id = log.next_id();
    e.time = now_text();
    e.kind = "report";
    e.command = command_line();
    e.report_date = date;
    // A report alters nothing, so before and after are the same.
    e.balances_before = e.balances_after = balances;
    // Holds views of the text, the PDF and the log text, all of which last until the loop below
    // has written them.
    std::vector<std::pair<std::string, std::string_view>> writes;
    const auto keep = [&](std::string_view bytes) {
        const std::string hash = sha256_hex(bytes);
        if (!platform::file_exists(object_file(directory, hash))) writes.emplace_back(object_file(directory, hash), bytes);
        return hash;
    };
    e.report_text = keep(text);
    if (!pdf.empty()) e.report_pdf = keep(pdf);
    const std::string log_text = log.with(e);
    // Added last so that put_in_place() reaches it last: a failure midway can leave an object no
    // entry names, but not an entry whose object is absent.
    writes.emplace_back(log_file(directory, stem), log_text);
    for (const std::string& f : {folder(directory), folder(directory) + "\\objects"}) {
        if (!platform::make_folder(f)) return "cannot write " + shown_name(f) + ": " + platform::last_file_error().reason;
    }
    for (const auto& [name, bytes] : writes) {
        auto file = std::make_unique<ReplacementFile>(name, platform::NameForm::host);
        std::string reason = file->open();
        if (reason.empty()) reason = file->write_out(bytes);
        if (!reason.empty()) return "cannot write " + shown_name(name) + ": " + reason;
        parts_->files.push_back(std::move(file));
        parts_->names.push_back(name);
    }
    return "";
}

std::string ReportRecord::put_in_place() {
    for (std::size_t i = 0; i < parts_->files.size(); ++i) {
        if (const std::string reason = parts_->files[i]->put_in_place(); !reason.empty()) {
            return "cannot write " + shown_name(parts_->names[i]) + ": " + reason + "; the report is written, but its history does not record it";
        }
    }
    worksheet::let_account_go();
    // Cleared so that the destructor does not let the account go a second time. On a failure above
    // the hold stays until this record is destroyed.
    parts_->held = false;
    return "";
}

namespace {
std::string typed_command;
}

// Must run before anything is recorded, or entries would carry an empty command. The program's
// path is replaced by its plain name, and arguments are joined by blanks without quotes, so one
// that holds a blank cannot be told from two.
void remember_command_line(int argc, char** argv) {
    typed_command = "ledgpair";
    for (int i = 1; i < argc; ++i) typed_command += std::string(" ") + argv[i];
}

const std::string& command_line() { return typed_command; }

}  // namespace cli::history
