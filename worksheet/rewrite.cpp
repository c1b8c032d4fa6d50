#include "worksheet/rewrite.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cstdint>
#include <vector>

#include "common/number_format.h"
#include "common/record_file.h"
#include "common/text.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "worksheet/account_hold.h"
#include "worksheet/lines.h"
#include "worksheet/records.h"
#include "worksheet/state.h"

namespace worksheet {

namespace {

struct Replacement {
    std::string fresh;  // written first, beside the file it replaces
    std::string final;
    int record_length;
};

// The new files' names cannot be those of any account's worksheet files:
// stems have at most 6 characters.
std::array<Replacement, 4> replacements(std::string_view data_directory, std::string_view stem) {
    const FileNames names = worksheet_file_names(data_directory, stem);
    const std::string base = std::string(data_directory);
    const std::string s(stem);
    return {{
        {base + "\\BA" + s + ".data-new", names.bank_data, data_record_length},
        {base + "\\BO" + s + ".data-new", names.book_data, data_record_length},
        {base + "\\BA" + s + ".index-new", names.bank_index, index_record_length},
        {base + "\\BO" + s + ".index-new", names.book_index, index_record_length},
    }};
}

// Present only while the four new files and the companions are complete and
// not yet all in place.
std::string ready_marker(std::string_view data_directory, std::string_view stem) {
    return std::string(data_directory) + "\\BA" + std::string(stem) + ".rewrite-ready";
}

// The companions of a rewrite begun, a name a line, written before any of
// them: an interrupted rewrite's are found by it, whether they are to go into
// place or away.
std::string companion_list(std::string_view data_directory, std::string_view stem) {
    return std::string(data_directory) + "\\BA" + std::string(stem) + ".rewrite-companions";
}

// The companions a list names; none when it cannot be read.
std::vector<std::string> listed_companions(const std::string& marker) {
    std::vector<std::string> names;
    const platform::FileHandle file = platform::open_existing_file(marker, platform::Sharing::read);
    if (file == platform::no_file) return names;
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    for (std::uint64_t at = 0; platform::read_file(file, at, buffer, sizeof buffer, got) && got > 0; at += got) text.append(buffer, got);
    platform::close_file(file);
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        if (end > from) names.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return names;
}

struct SideBytes {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> index;
};

SideBytes side_bytes(const Side& side) {
    const std::size_t most = std::min(side.lines.size(), static_cast<std::size_t>(max_entries));
    SideBytes bytes{std::vector<std::uint8_t>(most * data_record_length), std::vector<std::uint8_t>(most * index_record_length)};
    std::size_t j = 0;
    for (std::size_t i = 0; i < side.lines.size(); ++i) {
        const std::string& line = side.lines[i];
        const std::string_view key = line_key(line);
        if (cleaned_key(key).empty()) continue;  // a blank key is never written
        if (j == most) break;                    // record numbers are 16-bit
        encode_index_record(key, static_cast<int>(j + 1), std::span(bytes.index).subspan(j * index_record_length, index_record_length));
        const auto data = std::span(bytes.data).subspan(j * data_record_length, data_record_length);
        if (const StoredAmount* stored = side.lines.stored_amount(i)) {
            // The line shows this amount cut: the entry's own goes back, as
            // "#.00" where the field holds it, else the fields as they were.
            const std::string own = common::format_cents(stored->cents, common::amount_mask);
            if (own.size() <= amount_field_width) {
                encode_data_record(key, line_description(line), own, data);
            } else {
                encode_data_record(key, line_description(line), stored->amount_field, data, stored->second_field);
            }
        } else {
            encode_data_record(key, line_description(line), common::trim_blanks(line_amount_text(line)), data);
        }
        ++j;
    }
    bytes.data.resize(j * data_record_length);
    bytes.index.resize(j * index_record_length);
    return bytes;
}

std::optional<WriteFailure> failure(const std::string& file, bool completed_at_next_opening = false,
                                    platform::FileError error = platform::last_file_error()) {
    return WriteFailure{file, std::move(error), completed_at_next_opening};
}

// Every step checked to its end: made, written, on the disk, closed.
// Nothing when the file is whole on the disk, else why not.
std::optional<platform::FileError> write_whole_file(const std::string& name, int record_length, const std::vector<std::uint8_t>& bytes) {
    common::RecordFile file = common::create_empty_record_file(name, record_length);
    if (!common::is_open(file)) return platform::last_file_error();
    std::optional<platform::FileError> error;
    if (!common::write_records(file, 1, bytes) || !common::flush_record_file(file)) error = platform::last_file_error();
    // Closed in any case; the first failure is the one to tell of.
    if (!common::close_record_file(file) && !error) error = platform::last_file_error();
    return error;
}

void discard(const std::array<Replacement, 4>& files) {
    for (const auto& f : files) {
        if (platform::file_exists(f.fresh)) platform::delete_file(f.fresh);
    }
}

// Moves every new file still beside its old one into place; the marker goes
// only when all are in. A move that fails before any other has been made
// takes the new files away again (`undo_before_first`), so the old
// worksheet stands as it was; once one is made, the rest is the next
// opening's to finish.
void discard_companions(const std::vector<std::string>& companions) {
    for (const auto& name : companions) {
        if (platform::file_exists(companion_beside(name))) platform::delete_file(companion_beside(name));
    }
}

std::optional<WriteFailure> put_in_place(const std::array<Replacement, 4>& files, const std::vector<std::string>& companions,
                                         const std::string& marker, const std::string& list, bool undo_before_first) {
    bool moved_any = false;
    std::vector<Replacement> all(files.begin(), files.end());
    for (const auto& name : companions) all.push_back({companion_beside(name), name, 1});
    for (const auto& f : all) {
        if (!platform::file_exists(f.fresh)) continue;
        if (platform::replace_file(f.fresh, f.final)) {
            moved_any = true;
            continue;
        }
        auto failed = failure(f.final, true);
        if (undo_before_first && !moved_any && platform::delete_file(marker)) {
            discard(files);
            discard_companions(companions);
            if (platform::file_exists(list)) platform::delete_file(list);
            failed->completed_at_next_opening = false;
        }
        return failed;
    }
    if (!platform::delete_file(marker)) return failure(marker, true);
    // Gone last: a rewrite interrupted before finds its companions by it.
    if (platform::file_exists(list) && !platform::delete_file(list)) return failure(list, true);
    return std::nullopt;
}

}  // namespace

std::optional<WriteFailure> finish_interrupted_rewrite(std::string_view data_directory, std::string_view stem) {
    const auto files = replacements(data_directory, stem);
    const std::string marker = ready_marker(data_directory, stem);
    const std::string list = companion_list(data_directory, stem);
    const std::vector<std::string> companions = listed_companions(list);
    if (platform::file_exists(marker)) return put_in_place(files, companions, marker, list, false);
    for (const auto& f : files) {
        if (platform::file_exists(f.fresh) && !platform::delete_file(f.fresh)) return failure(f.fresh);
    }
    for (const auto& name : companions) {
        if (platform::file_exists(companion_beside(name)) && !platform::delete_file(companion_beside(name))) return failure(companion_beside(name));
    }
    if (platform::file_exists(list) && !platform::delete_file(list)) return failure(list);
    return std::nullopt;
}

FileNames files_to_read(std::string_view data_directory, std::string_view stem) {
    FileNames names = worksheet_file_names(data_directory, stem);
    if (!platform::file_exists(ready_marker(data_directory, stem))) return names;
    const auto files = replacements(data_directory, stem);
    std::string* const finals[] = {&names.bank_data, &names.book_data, &names.bank_index, &names.book_index};
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (platform::file_exists(files[i].fresh)) *finals[i] = files[i].fresh;
    }
    return names;
}

std::string companion_beside(const std::string& name) { return name + ".rewrite-new"; }

std::string companion_to_read(std::string_view data_directory, std::string_view stem, const std::string& name) {
    if (platform::file_exists(ready_marker(data_directory, stem)) && platform::file_exists(companion_beside(name))) return companion_beside(name);
    return name;
}

namespace {

std::optional<WriteFailure> write_new_worksheet(const Worksheet& ws, const WorksheetBytes& bytes, const std::vector<Companion>& companions) {
    const std::string stem(common::trim_blanks(ws.chosen_account));
    const auto files = replacements(ws.folder, stem);
    const std::string marker = ready_marker(ws.folder, stem);
    const std::array<const std::vector<std::uint8_t>*, 4> contents{&bytes.bank_data, &bytes.book_data, &bytes.bank_index, &bytes.book_index};

    // Begun, it runs to its end: an interrupt waits for it.
    const platform::InterruptsHeld interrupts_wait;
    std::vector<std::string> names;
    std::vector<std::uint8_t> listed;
    for (const auto& c : companions) {
        names.push_back(c.name);
        listed.insert(listed.end(), c.name.begin(), c.name.end());
        listed.push_back('\n');
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (auto error = write_whole_file(files[i].fresh, files[i].record_length, *contents[i])) {
            // The old worksheet stays as it was.
            discard(files);
            return failure(files[i].final, false, std::move(*error));
        }
    }
    const std::string list = companion_list(ws.folder, stem);
    const auto undo = [&] {
        discard(files);
        discard_companions(names);
        if (platform::file_exists(list)) platform::delete_file(list);
    };
    if (!companions.empty()) {
        if (auto error = write_whole_file(list, 1, listed)) {
            undo();
            return failure(list, false, std::move(*error));
        }
    }
    for (const auto& c : companions) {
        if (auto error = write_whole_file(companion_beside(c.name), 1, c.bytes)) {
            undo();
            return failure(c.name, false, std::move(*error));
        }
    }
    if (auto error = write_whole_file(marker, 1, {})) {
        if (platform::file_exists(marker)) platform::delete_file(marker);
        undo();
        return failure(marker, false, std::move(*error));
    }
    return put_in_place(files, names, marker, list, true);
}

}  // namespace

WorksheetBytes bytes_to_write() {
    const Worksheet& ws = state();
    SideBytes bank = side_bytes(ws.bank);
    SideBytes book = side_bytes(ws.book);
    return {std::move(bank.data), std::move(book.data), std::move(bank.index), std::move(book.index)};
}

std::optional<WorksheetBytes> bytes_as_opened() {
    const Worksheet& ws = state();
    WorksheetBytes bytes;
    bool read[4];
    bytes.bank_data = common::read_whole_file(ws.bank.data, read[0]);
    bytes.book_data = common::read_whole_file(ws.book.data, read[1]);
    bytes.bank_index = common::read_whole_file(ws.bank.index, read[2]);
    bytes.book_index = common::read_whole_file(ws.book.index, read[3]);
    for (const bool r : read) {
        if (!r) return std::nullopt;
    }
    return bytes;
}

namespace {

std::optional<WriteFailure> rewrite(const WorksheetBytes* exact, const std::vector<Companion>& companions) {
    Worksheet& ws = state();
    common::close_all_files();
    std::optional<WriteFailure> failed;
    if (!ws.no_worksheet && ws.may_write_back) failed = write_new_worksheet(ws, exact ? *exact : bytes_to_write(), companions);
    ws.no_worksheet = false;
    common::close_all_files();
    let_account_go();
    return failed;
}

}  // namespace

std::optional<WriteFailure> rewrite_worksheet(const std::vector<Companion>& companions) { return rewrite(nullptr, companions); }

std::optional<WriteFailure> rewrite_worksheet_as(const WorksheetBytes& bytes, const std::vector<Companion>& companions) {
    return rewrite(&bytes, companions);
}

}  // namespace worksheet
