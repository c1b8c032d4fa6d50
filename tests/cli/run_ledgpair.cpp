/*
 * Runs a program as a child process with its input, output and error tied to files in a temporary
 * folder, and hands back its exit code and both texts. Started forks and executes, wait() collects
 * the child and reads the files, and run() joins the two. The fixture writes a small company with
 * a worksheet for account 1010. Snapshots are sorted pairs of path and bytes, so tests can compare
 * two states of a folder with == or put one back with restore().
 */
#include <cstdlib>
#include "tests/cli/run_ledgpair.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace cli_testing {

using namespace testing_support;

namespace {

// A file that cannot be opened reads as empty text, not as an error.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes slurp_bytes(const std::string& path) {
    const std::string text = slurp(path);
    return Bytes(text.begin(), text.end());
}

}  // namespace

Started::Started(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                 const std::vector<std::pair<std::string, std::string>>& environment)
    : io_(std::make_unique<TempDir>()) {
    // The temporary stream is closed at the end of this statement, so the input is wholly in the
    // file before the child opens it.
    std::ofstream(io_->file("in"), std::ios::binary) << input;
    pid_ = fork();
    if (pid_ == 0) {
        const int in = open(io_->file("in").c_str(), O_RDONLY);
        // Files, unlike pipes, do not fill up: a child that writes a lot never blocks waiting for
        // the test to read.
        const int out = open(io_->file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(io_->file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(program.c_str(), argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and buffered output copied
        // from the test process; 127 is the shell's code for a command not found.
        _exit(127);
    }
}

Started::~Started() {
    if (pid_ > 0) wait();
}

Outcome Started::wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    // Marks the child as collected, so the destructor does not wait for it again.
    pid_ = -1;
    // An exit with 3 gives 3, and an end by SIGKILL gives -9.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
    return Outcome{code, slurp(io_->file("out")), slurp(io_->file("err"))};
}

void Started::signal(int signal_number) const { kill(pid_, signal_number); }

Outcome run(const std::string& program, const std::vector<std::string>& args, const std::string& input,
            const std::vector<std::pair<std::string, std::string>>& environment) {
    // The temporary Started lives until the whole expression is done, so its folder is still there
    // while wait() reads the output.
    return Started(program, args, input, environment).wait();
}

Outcome ledgpair(const std::vector<std::string>& args, const std::string& input) { return run(LEDGPAIR_EXE, args, input); }

// Balances are in cents: 250000 - 1525 = 248475, the cash account's 2484.75.
const demo::Ledger company = {
    {{"1010", "Cash in bank", {250000, 0, -1525, 0}}, {"1020", "Payroll account"}, {"1030", "***DELETED***"}, {"4000", "Sales"}},
    {{"CD", "1003", "Office chairs", "4000", 80.00}, {"CD", "1004", "Desk lamp", "4000", 19.99}, {"CD", "1004", "Desk lamp", "1010", -19.99}},
};

void CliTest::SetUp() {
    // The history's entries carry the time: one fixed time makes each run's files alike.
    ::setenv("LEDGPAIR_NOW", "2026-11-30T17:00:00+00:00", 1);
    ::setenv("SOURCE_DATE_EPOCH", "1796058000", 1);  // and cairo dates each PDF so
    ASSERT_TRUE(demo::write_ledger(dir.path(), company));
    // 1000.00 - 125.00 = 875.00, the book side's figure, so the two sides start out equal.
    write_side(dir, "BA", "1010", {{"~~~~~~", "", "1000.00"}, {"1001", "Rent", "-125.00"}});
    write_side(dir, "BO", "1010", {{"~~~~~~", "", "875.00"}});
}

std::vector<Bytes> CliTest::worksheet_files(const TempDir& d, const std::string& stem) const {
    return {d.read("BA" + stem), d.read("BA" + stem + ".IDX"), d.read("BO" + stem), d.read("BO" + stem + ".IDX")};
}

// Every file under the folder, its history's too, by its path inside it.
Snapshot snapshot_of(const std::string& folder) {
    Snapshot files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        files.emplace_back(std::filesystem::relative(entry.path(), folder).string(), Bytes(slurp_bytes(entry.path().string())));
    }
    // Directory iteration has no set order; without the sort, equal folders could give unequal
    // snapshots.
    std::sort(files.begin(), files.end());
    return files;
}

// An empty snapshot simply empties the folder. Folders that held no files do not come back, since
// a snapshot lists files only.
void restore(const std::string& folder, const Snapshot& files) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    for (const auto& [name, bytes] : files) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

Snapshot without_history(Snapshot files) {
    std::erase_if(files, [](const auto& f) { return f.first.starts_with("ledgpair-history/"); });
    return files;
}

Bytes history_log(const Snapshot& files) {
    for (const auto& [name, bytes] : files) {
        if (name == "ledgpair-history/1010.log") return bytes;
    }
    return {};
}

// Pairs the files by position, which relies on both snapshots being sorted. The PDF start and end
// are looked for in `a` alone; of `b` only names and sizes count.
bool same_pdfs(const Snapshot& a, const Snapshot& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string text(a[i].second.begin(), a[i].second.end());
        if (a[i].first != b[i].first || a[i].second.size() != b[i].second.size() || !text.starts_with("%PDF-") ||
            !text.ends_with("%%EOF\n")) {
            return false;
        }
    }
    return true;
}

std::vector<std::pair<std::string, Bytes>> CliTest::snapshot() const { return snapshot_of(dir.path()); }

}  // namespace cli_testing
