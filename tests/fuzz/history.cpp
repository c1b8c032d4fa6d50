// An account's history log as a damaged disk or a hand's edit may leave it:
// it is read or refused, never crashes; what reading it gives (the change
// undo takes back, the lines applied before, the last ending balance, the
// cleared checks) comes from entries it holds; and the log with one entry
// more reads back with that entry last and the others as they were.
#include <cstdint>
#include <string>

#include "cli/history.h"
#include "platform/memory/memory.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const std::string folder = "C:\\DATA";

}  // namespace

namespace fuzz {

void one_input(std::span<const std::uint8_t> input) {
    platform::use_files(memory::layer);
    memory::reset();
    const std::string text(reinterpret_cast<const char*>(input.data()), input.size());
    memory::put(cli::history::log_file(folder, "1010"), text);
    cli::history::Log log;
    std::string error;
    if (!log.read(folder, "1010", error)) {
        FUZZ_CHECK(!error.empty());
        return;
    }
    for (const cli::history::Entry* e : {log.to_undo(), log.to_redo(), log.last_change()}) {
        if (e) FUZZ_CHECK(log.find(e->id) == e);
    }
    if (const cli::history::Entry* undo = log.to_undo()) FUZZ_CHECK(log.stands(*undo));
    for (const auto& e : log.entries()) {
        if (!e.statement) continue;
        // No object is in memory: an entry that names its lines cannot give them.
        std::string why;
        const auto applied = log.applied_lines(folder, e.statement->bank_account, "0000-00-00", "9999-99-99", why);
        FUZZ_CHECK(applied.has_value() || !why.empty());
        (void)log.last_ending(e.statement->bank_account);
    }
    (void)log.cleared_checks();

    cli::history::Entry added;
    added.id = log.next_id();
    added.kind = "apply";
    added.time = "2026-11-30T17:00:00+00:00";
    memory::put(cli::history::log_file(folder, "1010"), log.with(added));
    cli::history::Log again;
    FUZZ_CHECK(again.read(folder, "1010", error));
    FUZZ_CHECK(again.entries().size() == log.entries().size() + 1);
    FUZZ_CHECK(again.entries().back().id == added.id && again.entries().back().kind == "apply");
    for (std::size_t i = 0; i < log.entries().size(); ++i) FUZZ_CHECK(again.entries()[i].id == log.entries()[i].id);
}

}  // namespace fuzz
