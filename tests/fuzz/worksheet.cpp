// Worksheet files: whatever the four files hold, opening the account only to
// look changes no file and shows what opening it to work shows; leaving it
// writes whole records that load back to the same lines and balances (less
// any line with a blank key, which is never written), and a second rewrite
// writes the same bytes. A worksheet that could not be read
// whole (a file another program holds) is left exactly as it was.
//
// With a write fault (tests/fuzz/write_fault.h) armed over the first
// rewrite, the rewrite fails exactly when the fault strikes, with the
// fault's reason, and leaves the files exactly as they were, or, only for a
// replace failing after another file was moved, says the next opening
// completes it, and opening the account again shows what was written.
//
// An input is the bank data, bank index, book data and book index files, cut
// at the part marker. An empty part is a missing file, or an empty one when
// the input's length is even; an input whose length is 3 modulo 4 has one of
// the files held by another program while the account is opened, and one
// whose length is a multiple of 3 is first opened only to look.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/record_file.h"
#include "platform/memory/memory.h"
#include "tests/fuzz/fresh_worksheet.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/write_fault.h"
#include "worksheet/balances.h"
#include "worksheet/lines.h"
#include "worksheet/load.h"
#include "worksheet/records.h"
#include "worksheet/rewrite.h"
#include "worksheet/account_hold.h"
#include "worksheet/open_account.h"
#include "worksheet/state.h"

namespace {

const std::string data_directory = "C:";
const std::string account_number = "1010";

using Listing = std::vector<std::pair<std::string, std::string>>;

// In the order of the input's parts: each side's data file, then its index.
std::array<std::string, 4> worksheet_files() {
    const worksheet::FileNames names = worksheet::worksheet_file_names(data_directory, account_number);
    return {names.bank_data, names.bank_index, names.book_data, names.book_index};
}

struct Shown {
    std::vector<std::string> bank, book;
    common::Cents bank_balance = 0, book_balance = 0;
    bool operator==(const Shown&) const = default;
};

std::vector<std::string> lines_of(const worksheet::Side& side) { return {side.lines.begin(), side.lines.end()}; }

// Opens the account afresh, as the main window does once it is chosen.
Shown load(common::Access access) {
    common::close_all_files();
    worksheet::reset_state();
    worksheet::Worksheet& ws = worksheet::state();
    ws.chosen_account = account_number;
    worksheet::load_worksheet(data_directory, ws.chosen_account, access);
    // Each side's running sum is what its lines count for, cut amounts too.
    FUZZ_CHECK(ws.bank.lines_sum == worksheet::sum_of_lines(ws.bank));
    FUZZ_CHECK(ws.book.lines_sum == worksheet::sum_of_lines(ws.book));
    return {lines_of(ws.bank), lines_of(ws.book), ws.bank.balance, ws.book.balance};
}

// What a rewrite keeps of the lines: a line whose key is blank is never written.
std::vector<std::string> written(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const auto& line : lines) {
        if (!worksheet::cleaned_key(worksheet::line_key(line)).empty()) kept.push_back(line);
    }
    return kept;
}

std::uint32_t little_endian_16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8);
}

// The four files and nothing else, each whole records, every index record
// naming a data record of its side.
void check_whole_worksheet(const Listing& listing) {
    const auto files = worksheet_files();
    FUZZ_CHECK(listing.size() == files.size());
    for (std::size_t side = 0; side < 2; ++side) {
        const auto data = memory::contents(files[2 * side]);
        const auto index = memory::contents(files[2 * side + 1]);
        FUZZ_CHECK(data && index);
        FUZZ_CHECK(data->size() % worksheet::data_record_length == 0);
        FUZZ_CHECK(index->size() % worksheet::index_record_length == 0);
        const std::size_t records = data->size() / worksheet::data_record_length;
        FUZZ_CHECK(index->size() / worksheet::index_record_length == records);
        for (std::size_t at = 0; at < index->size(); at += worksheet::index_record_length) {
            const std::uint32_t number = little_endian_16(*index, at + 6);
            FUZZ_CHECK(number >= 1 && number <= records);
        }
    }
}

// Without the lock file the opening holds the account by.
Listing without_lock(Listing listing) {
    std::erase_if(listing, [](const auto& file) { return file.first.ends_with(".lock"); });
    return listing;
}

// One input's run; every file and the worksheet are forgotten after it.
void run(std::span<const std::uint8_t> input) {
    const fuzz::WriteFault fault = fuzz::take_write_fault(input);
    const auto parts = fuzz::split_input(input, 4);
    const auto files = worksheet_files();
    const bool empty_parts_exist = input.size() % 2 == 0;
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (!parts[k].empty() || empty_parts_exist) memory::put(files[k], std::string(parts[k]));
    }
    std::optional<std::size_t> held;
    if (input.size() % 4 == 3) {
        held = input.size() / 4 % files.size();
        memory::put(files[*held], std::string(parts[*held]));  // only a file that is there can be held
        FUZZ_CHECK(memory::hold(files[*held], platform::Sharing::none));
    }
    const Listing given = memory::files();

    // Only looking: nothing is created or changed, and what is shown is
    // what opening the account to work on it shows.
    std::optional<Shown> looked;
    if (input.size() % 3 == 0) {
        looked = load(common::Access::read_only);
        worksheet::leave_account_unwritten();
        FUZZ_CHECK(memory::files() == given);
        FUZZ_CHECK(memory::open_handles() == 0);
    }

    const Shown first = load(common::Access::read_write);
    if (looked) FUZZ_CHECK(first == *looked);
    const bool read_whole = worksheet::state().may_write_back;
    FUZZ_CHECK(read_whole == !held);
    // Held while open; what the opening made besides the lock (files that
    // were missing, empty) is what a worksheet not read whole keeps.
    FUZZ_CHECK(worksheet::holding_account());
    const Listing loaded = without_lock(memory::files());

    std::optional<worksheet::WriteFailure> failed;
    {
        const fuzz::ArmedFault armed(fault);
        failed = worksheet::rewrite_worksheet();
        // A worksheet not read whole is not written: a failing close of a
        // file it only read is all that can strike.
        FUZZ_CHECK(failed.has_value() == (armed.struck() && read_whole));
        if (failed) FUZZ_CHECK(failed->error.reason == armed.reason());
    }
    FUZZ_CHECK(!worksheet::holding_account());
    FUZZ_CHECK(memory::open_handles() == 0);
    if (!read_whole) {
        FUZZ_CHECK(memory::files() == loaded);
        return;
    }
    Listing rewritten = memory::files();
    if (!failed) {
        check_whole_worksheet(rewritten);
    } else if (!failed->completed_at_next_opening) {
        FUZZ_CHECK(memory::files() == loaded);
        return;
    } else {
        // A replace failed after another of the new files was in place.
        FUZZ_CHECK(fault.kind == fuzz::WriteFault::replace && fault.after > 0);
    }

    const Shown second = load(common::Access::read_write);
    if (failed) {
        // The opening put the rest in place: the new worksheet, whole.
        rewritten = without_lock(memory::files());
        check_whole_worksheet(rewritten);
    }
    FUZZ_CHECK(second.bank == written(first.bank));
    FUZZ_CHECK(second.book == written(first.book));
    // With no line left out, the balances are the same sums.
    if (second.bank.size() == first.bank.size()) FUZZ_CHECK(second.bank_balance == first.bank_balance);
    if (second.book.size() == first.book.size()) FUZZ_CHECK(second.book_balance == first.book_balance);

    FUZZ_CHECK(!worksheet::rewrite_worksheet());
    FUZZ_CHECK(memory::open_handles() == 0);
    FUZZ_CHECK(memory::files() == rewritten);
}

}  // namespace

namespace fuzz {

void one_input(std::span<const std::uint8_t> input) {
    const FreshWorksheet fresh;
    run(input);
}

}  // namespace fuzz
