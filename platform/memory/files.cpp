// The file layer over files held in memory.
#include "platform/memory/memory.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

#include "common/ascii.h"

namespace {

// Shared by the map, the handles and the holds. When held_alone is set, holders is 1: a lone
// holder gets in only at 0 and keeps later ones out.
struct File {
    std::string name;  // as first created, for listing
    std::string bytes;
    int holders = 0;  // handles and holds on the file
    bool held_alone = false;
};

enum class Access { read, write, both };

// A closed handle keeps its place in the table with open false and no file.
struct Handle {
    std::shared_ptr<File> file;
    Access access = Access::both;
    bool open = false;
};

// Keyed by what key_of makes of a name, so all spellings of one file meet in one entry.
std::map<std::string, std::shared_ptr<File>> all_files;
// Written by failures and cleared by reset(); a success leaves the last failure standing.
platform::FileError last_error;

// The disk layers' words for what goes wrong here.
constexpr const char* in_use_reason = "Resource temporarily unavailable";
// The text strerror gives for ENOENT on Linux; the others match EWOULDBLOCK, EBADF and EINVAL in
// the same way, so messages read alike over the POSIX layer.
constexpr const char* missing_reason = "No such file or directory";
constexpr const char* bad_handle_reason = "Bad file descriptor";
constexpr const char* bad_name_reason = "Invalid argument";

// Returns false so that an operation can record the reason and give up in one return statement.
bool fail(const char* reason, bool in_use = false) {
    last_error = platform::FileError{in_use, reason};
    return false;
}

platform::FileHandle fail_handle(const char* reason, bool in_use = false) {
    fail(reason, in_use);
    return platform::no_file;
}
// Places are not reused before reset(), so a closed handle stays invalid instead of naming a newer
// file. Opening a file may move the table, so a Handle pointer must not be kept across it.
std::vector<Handle> handles;  // a handle's value is its place here
// One entry per hold: a file held twice for sharing stands here twice and is given back twice.
std::vector<std::shared_ptr<File>> held_by_others;

// The name every spelling of a file comes to, or nothing when the name
// cannot name a file.
std::optional<std::string> key_of(const std::string& name) {
    // An embedded zero is refused because a C path would end there. Otherwise Data\BOOK.TXT..
    // becomes data/book.txt: slashes turned, case lowered, the last part's dots dropped.
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    std::string key = name;
    std::replace(key.begin(), key.end(), '\\', '/');
    key = common::ascii_lowered(key);
    const std::size_t slash = key.rfind('/');
    // Keeps the dot trimming inside the last part: a.\b. becomes a./b, with the folder's dot left
    // alone.
    const std::size_t leaf_start = slash == std::string::npos ? 0 : slash + 1;
    while (key.size() > leaf_start && key.back() == '.') key.pop_back();
    // Nothing is left of the last part, as with "data/", ".." or "data/...": no file can have that
    // name.
    if (key.size() == leaf_start) return std::nullopt;
    return key;
}

// Null stands for a missing file and for an impossible name alike; callers that must tell them
// apart ask key_of.
std::shared_ptr<File> find(const std::string& name) {
    const auto key = key_of(name);
    if (!key) return nullptr;
    const auto it = all_files.find(*key);
    return it == all_files.end() ? nullptr : it->second;
}

std::shared_ptr<File> find_or_create(const std::string& name) {
    const auto key = key_of(name);
    if (!key) return nullptr;
    // Puts an empty pointer in the map for a new key, which is filled at once: callers of find
    // take every entry to point at a file.
    auto& slot = all_files[*key];
    if (!slot) {
        slot = std::make_shared<File>();
        slot->name = name;
    }
    return slot;
}

// Two shared holders let in a third but not one who wants the file alone; a lone holder keeps out
// both kinds.
bool may_take(const File& file, bool alone) { return !file.held_alone && (!alone || file.holders == 0); }

// To be called only after may_take agrees: the assignment would otherwise overwrite a lone
// holder's mark.
void take(File& file, bool alone) {
    ++file.holders;
    file.held_alone = alone;
}

platform::FileHandle new_handle(std::shared_ptr<File> file, Access access) {
    handles.push_back(Handle{std::move(file), access, true});
    // The first handle is 0, so a handle is tested against no_file and not against zero.
    return static_cast<platform::FileHandle>(handles.size() - 1);
}

Handle* usable(platform::FileHandle file) {
    if (file < 0 || static_cast<std::size_t>(file) >= handles.size()) return nullptr;
    Handle& handle = handles[static_cast<std::size_t>(file)];
    return handle.open ? &handle : nullptr;
}

bool in_range(std::uint64_t offset, std::size_t count) {
    constexpr auto max_offset = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Subtracts instead of adding, so that the sum cannot wrap: at max_offset - 4 a count of 10 is
    // compared with 4 and refused.
    return offset <= max_offset && count <= max_offset - offset;
}

// Checks everything before it takes the file, so a refusal leaves the holders as they were.
platform::FileHandle open_as(const std::shared_ptr<File>& file, platform::Sharing sharing, Access access) {
    const bool alone = sharing == platform::Sharing::none;
    if (!file) return fail_handle(missing_reason);
    if (!may_take(*file, alone)) return fail_handle(in_use_reason, true);
    take(*file, alone);
    return new_handle(file, access);
}

}  // namespace

namespace memory {

// Handle numbers start again from 0, so a handle from before must not be used afterwards: it may
// name a new file.
void reset() {
    last_error = {};
    all_files.clear();
    handles.clear();
    held_by_others.clear();
}

// Pays no heed to holders: open handles see the new bytes at once. An existing file keeps its
// first name, and an impossible name is ignored.
void put(const std::string& name, std::string bytes) {
    if (const auto file = find_or_create(name)) file->bytes = std::move(bytes);
}

std::optional<std::string> contents(const std::string& name) {
    const auto file = find(name);
    if (!file) return std::nullopt;
    return file->bytes;
}

std::vector<std::pair<std::string, std::string>> files() {
    std::vector<std::pair<std::string, std::string>> listing;
    // The order is that of the keys: a.txt comes before B.txt, although a capital B sorts first in
    // bytes.
    for (const auto& [key, file] : all_files) listing.emplace_back(file->name, file->bytes);
    return listing;
}

// A refusal here leaves last_error alone, since the failure is not the program's.
bool hold(const std::string& name, platform::Sharing sharing) {
    const auto file = find(name);
    const bool alone = sharing == platform::Sharing::none;
    if (!file || !may_take(*file, alone)) return false;
    take(*file, alone);
    held_by_others.push_back(file);
    return true;
}

void release_held() {
    for (const auto& file : held_by_others) {
        // Gives back one holder per entry, so a file the program also has open for sharing stays
        // held by its handle.
        --file->holders;
        if (file->holders == 0) file->held_alone = false;
    }
    held_by_others.clear();
}

int open_handles() {
    return static_cast<int>(std::count_if(handles.begin(), handles.end(), [](const Handle& h) { return h.open; }));
}

}  // namespace memory

namespace platform::in_memory {

namespace {

FileError last_file_error() { return last_error; }

FileHandle open_file(const std::string& name, Sharing sharing) {
    const auto existing = find(name);
    if (existing && !may_take(*existing, sharing == Sharing::none)) return fail_handle(in_use_reason, true);
    // A missing file is made here, empty and under the name as spelled. An impossible name also
    // gets this far, since find knows no such file, and is refused below.
    const auto file = existing ? existing : find_or_create(name);
    if (!file) return fail_handle(bad_name_reason);
    return open_as(file, sharing, Access::both);
}

// Unlike open_file it makes nothing, and write_file refuses the handle it gives.
FileHandle open_existing_file(const std::string& name, Sharing sharing) { return open_as(find(name), sharing, Access::read); }

// Cut only once the file is ours, so a file someone holds keeps its bytes.
FileHandle create_empty_file(const std::string& name) {
    const auto existing = find(name);
    if (existing && !may_take(*existing, true)) return fail_handle(in_use_reason, true);
    const auto file = existing ? existing : find_or_create(name);
    if (!file) return fail_handle(bad_name_reason);
    // For writing only: read_file refuses this handle.
    const FileHandle handle = open_as(file, Sharing::none, Access::write);
    if (handle != no_file) file->bytes.clear();
    return handle;
}

// Folders are not modelled: the new name only has to be one no file has.
Temporary create_temporary_file(const std::string& beside, NameForm) {
    // Checked before the ending is added, which would make an impossible name look possible:
    // "data/" would become "data/.temporary-0".
    if (!key_of(beside)) return {fail_handle(bad_name_reason), {}};
    // Counts on across calls and across reset(): beside t.dat come t.dat.temporary-0, then
    // t.dat.temporary-1. Names already in use are skipped.
    static unsigned made = 0;
    std::string name;
    do {
        name = beside + ".temporary-" + std::to_string(made++);
    } while (find(name));
    return {open_as(find_or_create(name), Sharing::none, Access::write), name};
}

std::int64_t file_size(FileHandle file) {
    const Handle* handle = usable(file);
    if (!handle) {
        fail(bad_handle_reason);
        // Tells a bad handle from an empty file, whose size is 0.
        return -1;
    }
    return static_cast<std::int64_t>(handle->file->bytes.size());
}

bool read_file(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    const Handle* handle = usable(file);
    if (!handle || handle->access == Access::write) return fail(bad_handle_reason);
    if (!in_range(offset, count) || (buffer == nullptr && count > 0)) return fail(bad_name_reason);
    const std::string& bytes = handle->file->bytes;
    if (offset >= bytes.size()) return true;
    // A short read is a success: of 10 bytes, asking for 5 at offset 8 gets 2, and at offset 10 it
    // gets 0. Callers must look at got.
    got = std::min<std::size_t>(count, bytes.size() - static_cast<std::size_t>(offset));
    // A null buffer is allowed with a count of 0, and memcpy must not be given one even then.
    if (got > 0) std::memcpy(buffer, bytes.data() + offset, got);
    return true;
}

bool write_file(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count) {
    const Handle* handle = usable(file);
    if (!handle || handle->access == Access::read) return fail(bad_handle_reason);
    if (!in_range(offset, count) || (buffer == nullptr && count > 0)) return fail(bad_name_reason);
    std::string& bytes = handle->file->bytes;
    const std::uint64_t end = offset + count;
    // Refused here because resize would throw beyond max_size.
    if (end > bytes.max_size()) return fail("File too large");
    // A gap before the offset is filled with zeros: writing 2 bytes at 6 into a file of 4 gives 8
    // bytes, with bytes 4 and 5 zero.
    if (end > bytes.size()) bytes.resize(static_cast<std::size_t>(end), '\0');
    if (count > 0) std::memcpy(bytes.data() + offset, buffer, count);
    return true;
}

// Bytes are in place once written, so only the handle is checked.
bool flush_file(FileHandle file) { return usable(file) != nullptr || fail(bad_handle_reason); }

bool close_file(FileHandle file) {
    Handle* handle = usable(file);
    if (!handle) return fail(bad_handle_reason);
    File& f = *handle->file;
    --f.holders;
    // Without this a file once held alone would refuse everyone after its holder had gone.
    if (f.holders == 0) f.held_alone = false;
    // A second close of the same handle then fails as a bad handle instead of lowering the count
    // again.
    handle->open = false;
    handle->file.reset();
    return true;
}

bool file_exists(const std::string& name) { return find(name) != nullptr; }

// Neither end may be held: the disk layers refuse to replace a held file,
// and the host's refuses to move one away.
bool replace_file(const std::string& from, const std::string& to, NameForm) {
    const auto from_key = key_of(from);
    const auto to_key = key_of(to);
    if (!from_key || !to_key) return fail(bad_name_reason);
    const auto source = all_files.find(*from_key);
    if (source == all_files.end()) return fail(missing_reason);
    if (source->second->holders > 0) return fail(in_use_reason, true);
    // Two spellings of one file: nothing to move. Going on would erase the entry that target also
    // points to.
    if (*from_key == *to_key) return true;
    const auto target = all_files.find(*to_key);
    if (target != all_files.end() && target->second->holders > 0) return fail(in_use_reason, true);
    // Keeps the file alive while its old entry is erased; erasing from a map leaves target valid.
    std::shared_ptr<File> moved = source->second;
    all_files.erase(source);
    // The target keeps the name it was created with; a new one takes its own.
    if (target != all_files.end()) {
        // With Book.dat replaced by book.tmp, the listing still says Book.dat, now with the new
        // bytes.
        moved->name = target->second->name;
        target->second = std::move(moved);
    } else {
        moved->name = to;
        all_files.emplace(*to_key, std::move(moved));
    }
    return true;
}

bool delete_file(const std::string& name, NameForm) {
    const auto key = key_of(name);
    if (!key) return fail(bad_name_reason);
    const auto it = all_files.find(*key);
    if (it == all_files.end()) return fail(missing_reason);
    if (it->second->holders > 0) return fail(in_use_reason, true);
    all_files.erase(it);
    return true;
}

// Files in memory are named whole: a folder is part of a name, never made.
bool make_folder(const std::string& name) { return key_of(name) ? true : fail(bad_name_reason); }

FileHandle take_lock_file(const std::string& name) {
    const auto existing = find(name);
    // Any holder refuses the lock, a sharing one too. A lock file left behind that nobody holds is
    // simply taken over.
    if (existing && existing->holders > 0) return fail_handle(in_use_reason, true);
    const auto file = existing ? existing : find_or_create(name);
    if (!file) return fail_handle(bad_name_reason);
    return open_as(file, Sharing::none, Access::both);
}

void release_lock_file(FileHandle lock, const std::string& name) {
    // Closed first, because delete_file refuses a held file. A bad handle deletes nothing, so a
    // lock released twice cannot remove one taken since.
    if (close_file(lock)) in_memory::delete_file(name, NameForm::host);
}

}  // namespace

}  // namespace platform::in_memory

namespace memory {

// Nothing of it is remembered for an interrupt: an interrupt ends the
// process, and its memory with it.
constinit const platform::FileLayer layer{
    .last_file_error = platform::in_memory::last_file_error,
    .open_file = platform::in_memory::open_file,
    .open_existing_file = platform::in_memory::open_existing_file,
    .create_empty_file = platform::in_memory::create_empty_file,
    .create_temporary_file = platform::in_memory::create_temporary_file,
    .file_size = platform::in_memory::file_size,
    .read_file = platform::in_memory::read_file,
    .write_file = platform::in_memory::write_file,
    .flush_file = platform::in_memory::flush_file,
    .close_file = platform::in_memory::close_file,
    .file_exists = platform::in_memory::file_exists,
    .replace_file = platform::in_memory::replace_file,
    .delete_file = platform::in_memory::delete_file,
    .make_folder = platform::in_memory::make_folder,
    .take_lock_file = platform::in_memory::take_lock_file,
    .release_lock_file = platform::in_memory::release_lock_file,
};

}  // namespace memory
