// The history the command line keeps of each cash account, in a folder of
// its own in the data directory (the window never reads it):
//
//   DIR/ledgpair-history/<stem>.log    one JSON object a line, an entry a change
//   DIR/ledgpair-history/objects/<h>   what the entries keep, named by the
//                                      SHA-256 of its bytes: each worksheet
//                                      file before and after, plans, reports
//
// Every change the command line makes (apply, match --apply, undo, redo)
// is an entry with the worksheet before and after it; every report written
// is one too. A change's entry goes in with the worksheet as a companion of
// its rewrite (worksheet/rewrite.h): a kill at any moment leaves both as
// they were or both new. Objects are written before, each whole under its
// name: one no entry names is only a few bytes too many.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/balances.h"
#include "cli/operations.h"
#include "common/amount.h"
#include "matching/applied.h"
#include "worksheet/rewrite.h"
#include "worksheet/session.h"

namespace cli::history {

// The host-form names.
std::string folder(const std::string& directory);
std::string log_file(const std::string& directory, const std::string& stem);
std::string object_file(const std::string& directory, const std::string& hash);

// The four worksheet files as kept: the hash of each.
struct Snapshot {
    std::string bank_data, book_data, bank_index, book_index;
    bool operator==(const Snapshot&) const = default;
    bool empty() const { return bank_data.empty(); }
};

struct StatementInfo {
    std::string file;
    std::string sha256;
    std::string format;
    std::string bank_account;  // as BankAccount::shown() gives it; empty when the file names none
    std::string period_start, period_end;  // ISO dates, empty when the file gives none
    std::optional<common::Cents> opening, closing;
    std::string opening_date, closing_date;
};

// A statement line applied, as it is known again.
struct AppliedLine {
    matching::LineIdentity identity;
    int line = 0;
    std::string date;
    common::Cents cents = 0;
};

// A check a reconciliation cleared: its key and the amount it had on the bank side.
using ClearedCheck = cli::ClearedCheck;

struct Entry {
    int id = 0;
    std::string time;     // local, ISO 8601 with its offset
    std::string kind;     // "apply", "match", "undo", "redo", "report"
    std::string command;  // as the user gave it
    std::optional<StatementInfo> statement;
    std::string plan_json, plan_text;  // object hashes, match only
    Snapshot before, after;            // a change's
    Balances balances_before, balances_after;
    std::optional<common::Cents> ending_bank;  // the ending balance per bank it left, when any
    std::vector<ClearedCheck> cleared;
    // The statement lines it applied: kept as an object of their own, so
    // that the log stays small, with the first and last of their dates.
    std::vector<AppliedLine> lines;  // as recorded; not read back with the log
    std::string lines_object, lines_from, lines_to;
    int target = 0;                // undo: the change undone; redo: the undo taken back
    bool changed_outside = false;  // the worksheet it began from was not the last one recorded
    std::string report_date, report_text, report_pdf;  // report: its date and object hashes

    bool is_change() const { return kind != "report"; }
};

// An entry as the log keeps it.
nlohmann::json entry_json(const Entry& entry);

// An entry of the worksheet as a snapshot holds it.
struct Item {
    std::string key, description;  // UTF-8, blanks at the ends dropped
    common::Cents cents = 0;
    bool operator==(const Item&) const = default;
};
struct Content {
    std::vector<Item> bank, book;  // in the index's order
    bool operator==(const Content&) const = default;
};
Content content_of(const worksheet::WorksheetBytes& bytes);
Balances balances_of(const Content& c);

// One entry added, deleted or changed between two worksheets.
struct Difference {
    const char* side;  // "bank" or "book"
    std::optional<Item> old_item, new_item;
};
std::vector<Difference> differences(const Content& from, const Content& to);
// As JSON: each with its side, key, and old and new entry (key,
// description, cents; null where there is none).
nlohmann::json differences_json(const std::vector<Difference>& d);
// "bank 1041 Harbor Office Supply -86.40 deleted", one a line.
std::string differences_text(const std::vector<Difference>& d);

class Log;
// The account's log (`account` as the user gave it); none, with the reason
// said, when it cannot be read.
std::optional<Log> read_log(const std::string& directory, const std::string& account);

// Opens the account to look at (into `session`) and reads its log; none,
// with the reason said and `status` the exit status, when either cannot be.
std::optional<Log> look_with_log(const std::string& directory, const std::string& account, double wait_seconds, worksheet::Session& session,
                                 int& status);

class Log {
public:
    // The account's log as it stands (the new one of a rewrite interrupted
    // after it was complete). No file is an empty history. False, with the
    // reason, when it cannot be read.
    bool read(const std::string& directory, const std::string& stem, std::string& error);

    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(int id) const;
    // The latest change: its `after` is the worksheet last recorded.
    const Entry* last_change() const;
    // The change undo takes back, and the undo redo takes back.
    const Entry* to_undo() const;
    const Entry* to_redo() const;
    // Whether a change stands (was not undone, or was redone).
    bool stands(const Entry& change) const;

    // What the changes that stand recorded of a bank account's statements:
    // the lines they applied of the days from `from` to `to` (ISO dates),
    // read from their objects in `directory`; none, with the reason, when an
    // object cannot be read.
    std::optional<matching::AppliedLines> applied_lines(const std::string& directory, const std::string& bank_account,
                                                        const std::string& from, const std::string& to, std::string& error) const;
    std::optional<matching::LastEnding> last_ending(const std::string& bank_account) const;
    // The checks cleared by changes that stand, by key: the amount and the day.
    ClearedChecks cleared_checks() const;

    int next_id() const { return entries_.empty() ? 1 : entries_.back().id + 1; }
    // The log's bytes with `entry` added at its end.
    std::string with(const Entry& entry) const;

private:
    std::vector<Entry> entries_;
    std::string text_;
};

// An object's bytes, checked against its name; none with the reason.
std::optional<std::string> get_object(const std::string& directory, const std::string& hash, std::string& error);

std::optional<worksheet::WorksheetBytes> get_snapshot(const std::string& directory, const Snapshot& s, std::string& error);

Snapshot snapshot_of(const worksheet::WorksheetBytes& bytes);  // the hashes alone

// Now, local, as entries keep it: "2026-11-30T17:02:11+01:00".
std::string now_text();

// The worksheet `now` against the last one the log recorded.
struct SinceLast {
    const Entry* last = nullptr;          // none: the log records no change yet
    std::vector<Difference> differences;  // by key; none when alike
    std::string unreadable;               // why the recorded worksheet cannot be read, if it cannot
    bool changed() const { return !differences.empty() || !unreadable.empty(); }
};
// Decodes the worksheets only when their files' bytes differ.
SinceLast since_last(const std::string& directory, const Log& log, const worksheet::WorksheetBytes& now);

// A change about to be made on an account opened to change, begun before
// anything of it is made in memory: the log and the worksheet as opened.
struct Recording {
    std::string directory, stem;
    Log log;
    worksheet::WorksheetBytes before;
    Balances balances_before;
    // What changed since the last entry (by the window, say).
    SinceLast since;
    // The objects the entry keeps that are not kept yet: they go in with the
    // worksheet, as the log does, so that a change that fails leaves none.
    std::vector<worksheet::Companion> objects;
    // Keeps `bytes` with the entry; its hash.
    std::string keep(std::string_view bytes);
};
// After the session opened; none, with the reason said, when the history or
// the worksheet cannot be read.
std::optional<Recording> begin_recording(const std::string& directory, const std::string& account);

// Fills in the entry's before and after (and id, time, balances) and gives
// the commit's companions: the objects not kept yet, then the log; none,
// with the reason said, when the history's folder cannot be made.
// `after_in_memory`: `after` is what the worksheet in memory writes (its
// balances are then taken from memory rather than decoded).
std::optional<std::vector<worksheet::Companion>> finish_recording(Recording& r, Entry& entry, const worksheet::WorksheetBytes& after,
                                                                 bool after_in_memory = true);

// A report's entry (its text, and its PDF when one was drawn, with the
// balances it shows): written beside its place before the report moves, put
// in place after it, the account held meanwhile.
class ReportRecord {
public:
    ReportRecord();
    ~ReportRecord();
    // Empty when the entry is written beside its place, else what to say
    // (nothing is changed then).
    std::string prepare(const std::string& directory, const std::string& account, const std::string& date, std::string_view text,
                        std::string_view pdf, const Balances& balances, double wait_seconds);
    // Empty when in place, else what to say.
    std::string put_in_place();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The command as typed, for the entries: "match --apply DIR 1010 nov.ofx".
void remember_command_line(int argc, char** argv);
const std::string& command_line();

}  // namespace cli::history
